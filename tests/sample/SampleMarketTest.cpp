// The betting market of one-year samples of several seeds against the published figures of JRA's:
// the win pool pays back its 80%, the favourite wins about a third of its races and returns about
// 0.78 of the stake, long shots return less than favourites, and every payout agrees with the
// odds announced before the race. A figure of one year strays from the published one by chance:
// each bound is the published figure, how near the sample promises to come to it, and four
// standard errors of that year's own scatter, so that no seed's luck decides the outcome.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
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
  int starters = 0;  // also those that started and did not finish
  std::vector<MarketRunner> runners;
  std::map<int, long long> win, place;  // horse number -> yen per 100
  // Yen per 100 paid on all winning combinations of each combination bet, by bet name.
  std::map<std::string, long long> combinations;
};

std::map<std::string, MarketRace> MarketRaces(const SampleFolder& sample) {
  std::map<std::string, MarketRace> races;
  for (const std::string& se : sample.Records("SE", '7')) {
    if (Started(se)) ++races[Cut(se, 12, 16)].starters;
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
      const int block = sample::o1::kPlaceBlock + sample::o1::kPlaceStride * (runner.horse - 1);
      runner.placeLow = Number(o1, block + 2, 4);
      runner.placeHigh = Number(o1, block + 6, 4);
    }
  }
  for (const std::string& hr : sample.Records("HR", '2')) {
    auto race = races.find(Cut(hr, 12, 16));
    if (race == races.end()) continue;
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
      long long paid = 0;
      for (int i = 0; i < bet.count; ++i) {
        const int at = bet.pos + bet.stride * i;
        if (Cut(hr, at, 2) == "  ") continue;
        paid += std::stoll(Cut(hr, at + bet.combinationLen, 9));
      }
      race->second.combinations[name] = paid;
    }
  }
  return races;
}

// Returns of equal stakes, in stakes: their mean and the standard error of that mean.
struct Returns {
  long long bets = 0;
  double sum = 0, squares = 0;
  void Add(double value) {
    ++bets;
    sum += value;
    squares += value * value;
  }
  double Mean() const { return bets ? sum / double(bets) : 0; }
  double Error() const {
    if (bets < 2) return 0;
    const double mean = Mean();
    return std::sqrt(std::max(0.0, squares / double(bets) - mean * mean) / double(bets));
  }
};

struct Bets {
  Returns returned, wins;
  long long winningOdds = 0;
  void Back(const MarketRace& race, const MarketRunner& runner) {
    const auto paid = race.win.find(runner.horse);
    const bool won = paid != race.win.end();
    returned.Add(won ? double(paid->second) / 100 : 0);
    wins.Add(won ? 100 : 0);
    if (won) winningOdds += runner.odds;
  }
};

// Published figure `published` (a band when `high` is given), `near` how far the sample may stray
// from it, and `error` the standard error of the sample's figure.
void ExpectNearPublished(double figure, double error, double published, double near,
                         const char* what, double high = -1) {
  if (high < 0) high = published;
  EXPECT_GE(figure, published - near - 4 * error) << what;
  EXPECT_LE(figure, high + near + 4 * error) << what;
}

constexpr uint64_t kSeeds[] = {1, 2, 3, 24, 25};

// The races of a one-year sample of `seed`, generated once per test program.
const std::map<std::string, MarketRace>& SeedRaces(uint64_t seed) {
  static std::map<uint64_t, std::map<std::string, MarketRace>> bySeed;
  auto found = bySeed.find(seed);
  if (found == bySeed.end()) {
    SampleOptions options;
    options.firstYear = 2024;
    options.years = 1;
    options.seed = seed;
    const SampleFolder sample(options);
    found = bySeed.emplace(seed, MarketRaces(sample)).first;
  }
  return found->second;
}

class SampleMarket : public ::testing::TestWithParam<uint64_t> {
 protected:
  static const std::map<std::string, MarketRace>& Races() { return SeedRaces(GetParam()); }
};

TEST_P(SampleMarket, PricesTheChancesAsJraPoolsDo) {
  Bets all, favourite;
  double poolReturn = 0;
  int races = 0;
  for (const auto& [key, race] : Races()) {
    if (race.win.empty()) continue;
    ++races;
    double shares = 0;
    for (const MarketRunner& runner : race.runners) shares += 1.0 / runner.odds;
    for (const MarketRunner& runner : race.runners) {
      all.Back(race, runner);
      if (runner.popularity == 1) favourite.Back(race, runner);
      const auto paid = race.win.find(runner.horse);
      if (paid != race.win.end()) poolReturn += (1.0 / runner.odds) / shares * paid->second / 100;
    }
  }
  ASSERT_GT(races, 2000);
  std::printf(
      "seed %llu, %d races: pool return %.3f, every starter %.3f, favourite wins %.1f%% at %.2f "
      "returning %.3f (error %.3f)\n",
      static_cast<unsigned long long>(GetParam()), races, poolReturn / races, all.returned.Mean(),
      favourite.wins.Mean(), double(favourite.winningOdds) / favourite.wins.sum * 100 / 10,
      favourite.returned.Mean(), favourite.returned.Error());
  // The pool keeps its 20% of every race; only the cut to 10 yen and the top-up to 100 yen move
  // what a race pays back, and both by little.
  EXPECT_NEAR(poolReturn / races, 0.80, 0.03);
  // The favourite: wins 32-33% of its races, returns about 0.78.
  ExpectNearPublished(favourite.wins.Mean(), favourite.wins.Error(), 32, 3, "favourite wins", 33);
  ExpectNearPublished(favourite.returned.Mean(), favourite.returned.Error(), 0.78, 0.05,
                      "favourite returns");
  // Backing every starter cannot beat the pool's rate.
  EXPECT_LT(all.returned.Mean(), 0.80 + 4 * all.returned.Error());
}

// Long shots draw more money than their chances earn, so they return less than favourites. A
// year has too few long-shot winners to show it beyond chance; the seeds together do.
TEST(SampleMarketSeeds, LongShotsReturnLessThanFavourites) {
  Bets favourite, longShots;
  for (uint64_t seed : kSeeds) {
    for (const auto& [key, race] : SeedRaces(seed)) {
      if (race.win.empty()) continue;
      for (const MarketRunner& runner : race.runners) {
        if (runner.popularity == 1) favourite.Back(race, runner);
        if (runner.odds >= 1000) longShots.Back(race, runner);
      }
    }
  }
  std::printf("long shots (100x or more) win %.2f%% returning %.3f (error %.3f)\n",
              longShots.wins.Mean(), longShots.returned.Mean(), longShots.returned.Error());
  const double error = std::hypot(favourite.returned.Error(), longShots.returned.Error());
  EXPECT_LT(longShots.returned.Mean() + 4 * error, favourite.returned.Mean());
}

// Backing every combination of a pool costs 100 yen a ticket and returns what the winning tickets
// pay: about the pool's rate when the pool prices the chances of the race, less where long shots
// draw more money than their chances earn.
TEST_P(SampleMarket, CombinationPoolsPayBackTheirRates) {
  const std::map<std::string, std::pair<double, long long (*)(long long)>> pools = {
      {"quinella", {0.775, [](long long n) { return n * (n - 1) / 2; }}},
      {"quinella place", {0.775, [](long long n) { return n * (n - 1) / 2; }}},
      {"exacta", {0.75, [](long long n) { return n * (n - 1); }}},
      {"trio", {0.75, [](long long n) { return n * (n - 1) * (n - 2) / 6; }}},
      {"trifecta", {0.725, [](long long n) { return n * (n - 1) * (n - 2); }}}};
  for (const auto& [name, pool] : pools) {
    std::vector<std::pair<double, double>> stakedAndReturned;
    double staked = 0, returned = 0;
    for (const auto& [key, race] : Races()) {
      const auto paid = race.combinations.find(name);
      if (paid == race.combinations.end() || paid->second == 0) continue;
      stakedAndReturned.emplace_back(
          100.0 * double(pool.second(static_cast<long long>(race.runners.size()))),
          double(paid->second));
      staked += stakedAndReturned.back().first;
      returned += stakedAndReturned.back().second;
    }
    ASSERT_GT(staked, 0) << name;
    const double flat = returned / staked;
    // The standard error of a ratio of sums, from each race's departure from it.
    double scatter = 0;
    for (const auto& [stake, paid] : stakedAndReturned) {
      scatter += (paid - flat * stake) * (paid - flat * stake);
    }
    const double error = std::sqrt(scatter) / staked;
    std::printf("%s: every combination returns %.3f (error %.3f)\n", name.c_str(), flat, error);
    EXPECT_LE(flat, pool.first + 0.05 + 4 * error) << name;
    EXPECT_GE(flat, pool.first - 0.25 - 4 * error) << name;
  }
}

// A single winner is paid its final odds; winners of a dead heat share the pool and get less.
// Place payouts lie between the announced low and high place odds while the usual number of
// places is paid (3 from eight starters, 2 from five to seven); a dead heat for the last place
// shares the pool among one place more, which may pay less than the low odds, never more than
// the high ones. Every payout is at least 100 yen.
TEST_P(SampleMarket, PayoutsFollowTheAnnouncedOdds) {
  int deadHeatsForAPlace = 0;
  for (const auto& [key, race] : Races()) {
    const size_t places = race.starters >= 8 ? 3 : race.starters >= 5 ? 2 : 0;
    const bool deadHeat = race.place.size() > places;
    deadHeatsForAPlace += deadHeat ? 1 : 0;
    for (const MarketRunner& runner : race.runners) {
      SCOPED_TRACE(key + " horse " + std::to_string(runner.horse));
      const auto win = race.win.find(runner.horse);
      if (win != race.win.end() && race.win.size() == 1) {
        EXPECT_NEAR(win->second, runner.odds * 10LL, 10);
      } else if (win != race.win.end()) {
        EXPECT_LE(win->second, runner.odds * 10LL + 10);
      }
      const auto place = race.place.find(runner.horse);
      if (place == race.place.end()) continue;
      if (!deadHeat) {
        EXPECT_GE(place->second, runner.placeLow * 10LL);
      }
      if (runner.placeHigh < 9999) {
        EXPECT_LE(place->second, runner.placeHigh * 10LL);
      }
    }
    for (const auto& paid : race.win) EXPECT_GE(paid.second, 100) << key;
    for (const auto& paid : race.place) EXPECT_GE(paid.second, 100) << key;
  }
  std::printf("seed %llu: %d dead heats for a place\n", static_cast<unsigned long long>(GetParam()),
              deadHeatsForAPlace);
}

INSTANTIATE_TEST_SUITE_P(Seeds, SampleMarket, ::testing::ValuesIn(kSeeds));

}  // namespace
}  // namespace kv::test
