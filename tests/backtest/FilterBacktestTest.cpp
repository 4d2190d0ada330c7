// Backtesting the user filters on a hand-made store whose picks, hits and payouts are known
// (FilterBacktestFixture.h).

#include <gtest/gtest.h>

#include <filesystem>

#include "backtest/Backtest.h"
#include "backtest/FilterBacktestFixture.h"
#include "base/Progress.h"
#include "platform/KvError.h"
#include "selection/FilterFile.h"

namespace kv {
namespace {

namespace fs = std::filesystem;
using backtest_test::BuildFilterRaces;
using backtest_test::FilterRacesLines;
using backtest_test::FixtureStore;

BacktestReport RunFilter(const FixtureStore& store, int category, std::vector<BetRule> rules,
                         fs::path filterFile = {}) {
  BacktestOptions options;
  options.DataDir = store.DataDir();
  options.FromYear = 2019;
  options.ToYear = 2019;
  options.Score.Filter = category;
  options.Rules = std::move(rules);
  options.FilterFile = std::move(filterFile);
  NoProgress quiet;
  return RunBacktest(options, quiet);
}

struct Expected {
  int Races, Bets, Hits, Refunds, NoPayoutRaces;
  long long Return;
};

void ExpectStats(const BetStats& stats, const Expected& expected, const std::string& what) {
  EXPECT_EQ(stats.Races, expected.Races) << what;
  EXPECT_EQ(stats.Bets, expected.Bets) << what;
  EXPECT_EQ(stats.Hits, expected.Hits) << what;
  EXPECT_EQ(stats.Refunds, expected.Refunds) << what;
  EXPECT_EQ(stats.NoPayoutRaces, expected.NoPayoutRaces) << what;
  EXPECT_EQ(stats.Stake, 100LL * expected.Bets) << what;
  EXPECT_EQ(stats.Return, expected.Return) << what;
}

TEST(FilterBacktest, EachCategoryBetsItsPicksInHorseNumberOrderAndSkipsRacesWithoutOne) {
  FixtureStore store;
  BuildFilterRaces(store);
  WriteFilterLines(store.File("Filter.txt"), FilterRacesLines());
  const std::vector<BetRule> rules = {
      BetRule::WinEveryPick, BetRule::PlaceEveryPick, BetRule::QuinellaTop2,  BetRule::ExactaTop2,
      BetRule::TrioBox3,     BetRule::WinTop,         BetRule::WinEveryRunner};
  struct Case {
    int Category;
    std::vector<Expected> PerRule;  // in the order of `rules`
  };
  const std::vector<Case> cases = {
      // A picks 3-6, 3-5 (5 is refunded) and 3-4 (no payouts): place pays on 4 in race 1; the
      // trio of 3, 4, 5 is bought in race 1 only, race 3 has too few picks for it.
      {1,
       {{2, 6, 0, 1, 1, 0},
        {2, 6, 1, 1, 1, 300},
        {2, 2, 0, 0, 1, 0},
        {2, 2, 0, 0, 1, 0},
        {1, 1, 0, 1, 0, 0},
        {2, 2, 0, 0, 1, 0},
        {2, 12, 2, 1, 1, 380 + 210}}},
      // B picks nobody: nothing is bet, not even every runner or the race without payouts.
      {2, std::vector<Expected>(7, {0, 0, 0, 0, 0, 0})},
      // C picks 1 and 2 everywhere, once each although two filters pick them; 1→2 is the
      // exacta in horse-number order, which race 2 pays and race 1 (2→1) does not.
      {3,
       {{2, 4, 2, 0, 1, 380 + 210},
        {2, 4, 4, 0, 1, 120 + 140 + 110 + 160},
        {2, 2, 2, 0, 1, 520 + 600},
        {2, 2, 1, 0, 1, 900},
        {0, 0, 0, 0, 0, 0},
        {2, 2, 1, 0, 1, 210},
        {2, 12, 2, 1, 1, 380 + 210}}},
  };
  for (int pass = 0; pass < 2; ++pass) {  // figures computed, then read from the cache
    for (const Case& c : cases) {
      const BacktestReport report = RunFilter(store, c.Category, rules);
      EXPECT_EQ(report.ScoreName, "フィルター " + std::string(1, "ABC"[c.Category - 1]));
      EXPECT_EQ(report.Races, 3);
      EXPECT_EQ(report.ComputedYears, pass == 0 && c.Category == 1 ? 1 : 0);
      for (size_t r = 0; r < rules.size(); ++r) {
        ExpectStats(report.Rules.at(r).Total, c.PerRule[r],
                    std::string(report.ScoreName) + " " + std::string(InfoOf(rules[r]).Id) +
                        " pass " + std::to_string(pass));
      }
    }
  }
  const BacktestReport c = RunFilter(store, 3, {BetRule::WinEveryPick});
  EXPECT_EQ(c.Rules[0].Curve, (std::vector<double>{180, 190}));
  const auto& classes = c.Rules[0].Splits[static_cast<int>(Split::Class)];
  ASSERT_EQ(classes.size(), 1u);
  EXPECT_EQ(classes.begin()->second.Return, 590);
}

TEST(FilterBacktest, AFilterFileGivenInsteadOfTheStoresIsFollowedAndAMissingOneStopsTheRun) {
  FixtureStore store;
  BuildFilterRaces(store);
  const fs::path mine = store.DataDir() / "trial.txt";
  WriteFilterLines(mine, {FilterRacesLines()[3]});                      // C: 枠番 1 only
  EXPECT_THROW(RunFilter(store, 3, {BetRule::WinEveryPick}), KvError);  // no Data/Filter.txt
  EXPECT_EQ(RunFilter(store, 3, {BetRule::WinEveryPick}, mine).Rules[0].Total.Bets, 4);
  WriteFilterLines(store.File("Filter.txt"), {FilterRacesLines()[0]});  // A only
  EXPECT_EQ(RunFilter(store, 3, {BetRule::WinEveryPick}).Rules[0].Total.Bets, 0);
  EXPECT_EQ(RunFilter(store, 3, {BetRule::WinEveryPick}, mine).Rules[0].Total.Bets, 4);
  EXPECT_THROW(RunFilter(store, 3, {BetRule::WinEveryPick}, store.DataDir() / "none.txt"), KvError);
}

TEST(FilterBacktest, CategoriesAndTheirNames) {
  for (const auto& [text, category] : std::vector<std::pair<std::string, int>>{
           {"A", 1}, {"b", 2}, {"C", 3}, {"D", 0}, {"", 0}, {"AB", 0}, {"1", 0}}) {
    EXPECT_EQ(ParseFilterCategory(text).value_or(0), category) << text;
  }
  ScoreSpec spec;
  spec.Filter = 2;
  EXPECT_EQ(ScoreName(spec), "フィルター B");
}

}  // namespace
}  // namespace kv
