// The betting market of a one-year sample against the published figures of JRA's: the win pool
// pays back its 80%, the favourite wins about a third of its races at odds near 2.4, long shots
// return less than favourites, and every payout agrees with the odds announced before the race.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "sample/RecordFields.h"
#include "sample/SampleReader.h"

namespace kv::test {
namespace {

// One horse of a race as the betting sees it. MarketRaces fills it in two passes: number, finish,
// win odds and popularity come from the SE record, the place range from the O1 record. The place
// odds are tenths too, and stay 0 when no O1 record matches the race.
struct MarketRunner {
  int horse = 0;
  int finish = 0;
  int odds = 0;  // tenths
  int popularity = 0;
  int placeLow = 0, placeHigh = 0;
};

struct MarketRace {
  std::vector<MarketRunner> runners;
  std::map<int, long long> win, place;  // horse number -> yen per 100
  // Yen per 100 paid on all winning combinations of each combination bet, by bet name.
  std::map<std::string, long long> combinations;
};

// Joins three record types on the 16-byte race key at position 12. The SE loop has to run first
// because it alone creates races; O1 and HR records with a key it did not create are skipped.
std::map<std::string, MarketRace> MarketRaces(const SampleFolder& sample) {
  std::map<std::string, MarketRace> races;
  for (const std::string& se : sample.Records("SE", '7')) {
    // Runners with another abnormality code are left out, so runners.size() is smaller than the
    // field when a horse dropped out. The ticket counts of the combination pools are computed from
    // this size.
    if (Number(se, sample::se::kAbnormality.pos, 1) != 0) continue;
    MarketRunner runner;
    runner.horse = Number(se, sample::se::kHorseNo.pos, 2);
    runner.finish = Number(se, sample::se::kFinish.pos, 2);
    runner.odds = Number(se, sample::se::kWinOdds.pos, 4);
    runner.popularity = Number(se, sample::se::kPopularity.pos, 2);
    races[Cut(se, 12, 16)].runners.push_back(runner);
  }
  for (const std::string& o1 : sample.Records("O1", '4')) {
    auto race = races.find(Cut(o1, 12, 16));
    if (race == races.end()) continue;
    for (MarketRunner& runner : race->second.runners) {
      // Place odds stand at a fixed stride by horse number, so horse 3 is two strides after horse
      // 1. The low and high odds follow the first two bytes of the slot, four digits each.
      const int block = sample::o1::kPlaceBlock + sample::o1::kPlaceStride * (runner.horse - 1);
      runner.placeLow = Number(o1, block + 2, 4);
      runner.placeHigh = Number(o1, block + 6, 4);
    }
  }
  for (const std::string& hr : sample.Records("HR", '2')) {
    auto race = races.find(Cut(hr, 12, 16));
    if (race == races.end()) continue;
    // Reads a bet on a single horse: two digits for the horse, then nine for the yen. Unused slots
    // are blank and have to be skipped before the number is parsed.
    const auto read = [&](const sample::hr::Bet& bet, std::map<int, long long>& paid) {
      for (int i = 0; i < bet.count; ++i) {
        const int at = bet.pos + bet.stride * i;
        if (Cut(hr, at, 2) == "  ") continue;
        paid[Number(hr, at, 2)] = std::stoll(Cut(hr, at + 2, 9));
      }
    };
    read(sample::hr::kWin, race->second.win);
    read(sample::hr::kPlace, race->second.place);
    const std::pair<const char*, sample::hr::Bet> combinationBets[] = {
        {"quinella", sample::hr::kQuinella},
        {"quinella place", sample::hr::kQuinellaPlace},
        {"exacta", sample::hr::kExacta},
        {"trio", sample::hr::kTrio},
        {"trifecta", sample::hr::kTrifecta}};
    for (const auto& [name, bet] : combinationBets) {
      // The test compares the pool's whole payout with the cost of covering all combinations, so
      // the winning slots are added up. The yen start after the combination, whose width differs
      // by bet.
      long long paid = 0;
      for (int i = 0; i < bet.count; ++i) {
        const int at = bet.pos + bet.stride * i;
        if (Cut(hr, at, 2) == "  ") continue;
        paid += std::stoll(Cut(hr, at + bet.combinationLen, 9));
      }
      // A bet without a filled slot is stored as 0, which the pool test treats as not held.
      race->second.combinations[name] = paid;
    }
  }
  return races;
}

// Running account of 100-yen win tickets. Back books one ticket and, if the horse is among the
// paid winners, its payout and odds; the two rates are worked out from the sums.
struct Bets {
  long long staked = 0, returned = 0, wins = 0, winningOdds = 0;
  void Back(const MarketRace& race, const MarketRunner& runner) {
    staked += 100;
    const auto paid = race.win.find(runner.horse);
    if (paid == race.win.end()) return;
    returned += paid->second;
    ++wins;
    winningOdds += runner.odds;
  }
  // Yen returned per yen staked, or 0 when nothing was backed, which avoids a division by zero.
  double Return() const { return staked ? double(returned) / double(staked) : 0; }
  // Winning tickets in percent. The number of tickets is staked / 100, hence the factor 10000: 3
  // wins in 10 tickets give 3 * 10000 / 1000 = 30.
  double WinRate() const { return staked ? double(wins) * 10000 / double(staked) : 0; }
};

class SampleMarket : public ::testing::Test {
 protected:
  // Both statics are built on the first call and shared by the tests, so the year is generated
  // once. The sample has to be declared first, since the races are read from it.
  static const std::map<std::string, MarketRace>& Races() {
    static const SampleFolder sample = [] {
      SampleOptions options;
      options.firstYear = 2024;
      options.years = 1;
      options.seed = 23;
      return SampleFolder(options);
    }();
    static const std::map<std::string, MarketRace> races = MarketRaces(sample);
    return races;
  }
};

TEST_F(SampleMarket, PricesTheChancesAsJraPoolsDo) {
  Bets all, favourite, longShots;
  double poolReturn = 0;
  int races = 0;
  for (const auto& [key, race] : Races()) {
    // A race without a win payout would add nothing to the return but still count in the average.
    if (race.win.empty()) continue;
    ++races;
    double shares = 0;
    // Inverse odds are proportional to the money on each horse, whatever the pool keeps. Odds of
    // 16, 32 and 32 tenths give shares of 1/2, 1/4 and 1/4.
    for (const MarketRunner& runner : race.runners) shares += 1.0 / runner.odds;
    for (const MarketRunner& runner : race.runners) {
      all.Back(race, runner);
      if (runner.popularity == 1) favourite.Back(race, runner);
      if (runner.odds >= 1000) longShots.Back(race, runner);
      const auto paid = race.win.find(runner.horse);
      // What the pool returns when the stake is spread by these shares: 1/2 on a winner paying 160
      // yen gives 0.5 * 160 / 100 = 0.8. In a dead heat the paid winners add up.
      if (paid != race.win.end()) poolReturn += (1.0 / runner.odds) / shares * paid->second / 100;
    }
  }
  ASSERT_GT(races, 2000);
  std::printf(
      "%d races: pool return %.3f, every starter %.3f, favourite wins %.1f%% at %.2f "
      "returning %.3f, long shots (100x or more) win %.2f%% returning %.3f\n",
      races, poolReturn / races, all.Return(), favourite.WinRate(),
      double(favourite.winningOdds) / double(favourite.wins) / 10, favourite.Return(),
      longShots.WinRate(), longShots.Return());
  EXPECT_NEAR(poolReturn / races, 0.80, 0.03);
  EXPECT_GE(favourite.Return(), 0.70);
  EXPECT_LE(favourite.Return(), 0.85);
  EXPECT_GE(favourite.WinRate(), 29.0);
  EXPECT_LE(favourite.WinRate(), 36.0);
  EXPECT_LT(longShots.Return(), favourite.Return() - 0.1);
  // Equal stakes put far more on long shots than the public does, so this return must fall below
  // the pool's.
  EXPECT_LT(all.Return(), 0.80);
}

// Backing every combination of a pool costs 100 yen a ticket and returns what the winning tickets
// pay: about the pool's rate when the pool prices the chances of the race, less where long shots
// draw more money than their chances earn.
TEST_F(SampleMarket, CombinationPoolsPayBackTheirRates) {
  // The payback rate of each pool and the number of tickets that cover n runners. For n = 10 that
  // is 45 quinellas, 90 exactas, 120 trios and 720 trifectas.
  const std::map<std::string, std::pair<double, long long (*)(long long)>> pools = {
      {"quinella", {0.775, [](long long n) { return n * (n - 1) / 2; }}},
      {"quinella place", {0.775, [](long long n) { return n * (n - 1) / 2; }}},
      {"exacta", {0.75, [](long long n) { return n * (n - 1); }}},
      {"trio", {0.75, [](long long n) { return n * (n - 1) * (n - 2) / 6; }}},
      {"trifecta", {0.725, [](long long n) { return n * (n - 1) * (n - 2); }}}};
  for (const auto& [name, pool] : pools) {
    long long staked = 0, returned = 0;
    for (const auto& [key, race] : Races()) {
      const auto paid = race.combinations.find(name);
      // Skipping the race leaves out its stake as well, so a bet that was not paid does not count
      // as lost.
      if (paid == race.combinations.end() || paid->second == 0) continue;
      staked += 100 * pool.second(static_cast<long long>(race.runners.size()));
      returned += paid->second;
    }
    const double flat = double(returned) / double(staked);
    std::printf("%s: every combination returns %.3f\n", name.c_str(), flat);
    // The margin is narrow above the rate and wide below it: the trifecta may return from 0.475 to
    // 0.775.
    EXPECT_LE(flat, pool.first + 0.05) << name;
    EXPECT_GE(flat, pool.first - 0.25) << name;
  }
}

TEST_F(SampleMarket, PayoutsFollowTheAnnouncedOdds) {
  for (const auto& [key, race] : Races()) {
    for (const MarketRunner& runner : race.runners) {
      const auto win = race.win.find(runner.horse);
      // A dead heat splits the pool, so the odds give the payout only for a single winner. Tenths
      // times 10 are yen per 100: 24 becomes 240.
      if (win != race.win.end() && race.win.size() == 1) {
        EXPECT_NEAR(win->second, runner.odds * 10LL, 10) << key << " horse " << runner.horse;
      }
      const auto place = race.place.find(runner.horse);
      if (place == race.place.end()) continue;
      // A place payout depends on which other horses are placed, so it is held to the announced
      // range and not to one value.
      EXPECT_GE(place->second, runner.placeLow * 10LL) << key << " horse " << runner.horse;
      EXPECT_LE(place->second, runner.placeHigh * 10LL) << key << " horse " << runner.horse;
    }
    for (const auto& paid : race.win) EXPECT_GE(paid.second, 100) << key;
    for (const auto& paid : race.place) EXPECT_GE(paid.second, 100) << key;
  }
}

}  // namespace
}  // namespace kv::test
