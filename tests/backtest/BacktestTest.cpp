/*
 * Checks the backtest at two levels. The store tests run RunBacktest on the four hand-made races
 * and look at totals, the yearly figure cache, cancelling and unreadable files. The others feed
 * figures and payouts made in memory straight to the steps behind it: a score spec is parsed, the
 * runners are ranked by it, each rule buys tickets from that ranking, the tickets are settled
 * against the payouts, and the report becomes rows of text or CSV. The expected sums follow from a
 * stake of 100 yen a ticket.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "backtest/Backtest.h"
#include "backtest/BacktestFixture.h"
#include "backtest/BacktestTable.h"
#include "figures/FigureFile.h"
#include "figures/FiguresEngine.h"
#include "platform/FileIo.h"
#include "platform/KvError.h"
#include "reftimes/ReferenceLists.h"

namespace kv {
namespace {

namespace fs = std::filesystem;
using backtest_test::BuildFourRaces;
using backtest_test::FixtureStore;
using test::PayoutBuilder;

// Runs the given rules over 2019 alone, the year of the fixture's races; the ranking and thread
// settings keep their defaults. Rule reports come back in the order of `rules`.
BacktestReport RunOn(const FixtureStore& store, std::vector<BetRule> rules) {
  BacktestOptions options;
  options.DataDir = store.DataDir();
  options.FromYear = 2019;
  options.ToYear = 2019;
  options.Rules = std::move(rules);
  NoProgress quiet;
  return RunBacktest(options, quiet);
}

TEST(BacktestStore, EveryRunnerToWinPaysDeadHeatsRefundsScratchesAndSetsAsideRacesWithoutPayouts) {
  FixtureStore store;
  BuildFourRaces(store);
  const BacktestReport report = RunOn(store, {BetRule::WinEveryRunner});
  EXPECT_EQ(report.Races, 4);
  const BetStats& total = report.Rules.at(0).Total;
  EXPECT_EQ(total.Races, 3);
  // Races 1, 2 and 4. Race 3 has no payouts and is set aside with its four runners, and the
  // scratched horse of race 4 counts as a refund, not as a bet.
  EXPECT_EQ(total.Bets, 4 + 5 + 4);
  // The dead heat in race 2 pays two of its five tickets, so one race can give more than one hit.
  EXPECT_EQ(total.Hits, 1 + 2 + 1);
  EXPECT_EQ(total.Refunds, 1);
  EXPECT_EQ(total.NoPayoutRaces, 1);
  EXPECT_EQ(total.Stake, 1300);
  EXPECT_EQ(total.Return, 450 + 320 + 510 + 210);
  // Race 4 loses money but has a hit, so it does not count towards a losing run.
  EXPECT_EQ(total.LongestLosingRun, 0);
  EXPECT_EQ(total.MaxDrawdown, 190);  // +50, +330, then -190 in race 4
  EXPECT_EQ(report.Rules[0].Curve.size(), 3u);
  // Running total after each race bet: 450 - 400 = 50, then 830 - 500 brings 380, then 210 - 400
  // brings 190. Race 3 adds no point.
  EXPECT_EQ(report.Rules[0].Curve, (std::vector<double>{50, 380, 190}));
  const auto& surface = report.Rules[0].Splits[static_cast<int>(Split::Surface)];
  ASSERT_EQ(surface.size(), 1u);
  EXPECT_EQ(surface.at("芝").Return, 1490);
  EXPECT_EQ(report.Rules[0].Splits[static_cast<int>(Split::Course)].count("東京"), 1u);
}

TEST(BacktestStore, FiguresAreCachedPerYearAndComputedAgainWhenTheResultsChange) {
  FixtureStore store;
  BuildFourRaces(store);
  EXPECT_EQ(RunOn(store, {BetRule::WinEveryRunner}).ComputedYears, 1);
  const fs::path file = store.File("Cache/Figures2019.kvf");
  ASSERT_TRUE(fs::exists(file));
  const BacktestReport cached = RunOn(store, {BetRule::WinEveryRunner});
  // The figures come from the cache file this time, yet the bets are settled anew and have to give
  // the same return.
  EXPECT_EQ(cached.ComputedYears, 0);
  EXPECT_EQ(cached.Rules[0].Total.Return, 1490);

  // A fifth race imported: the year's results file changed, so the cache no longer matches.
  backtest_test::AddRace(store, 5, {1, 2});
  backtest_test::AddPayout(store, PayoutBuilder("20190720", "05", 3, 1, 5).Win({{{1}, 150}}));
  const BacktestReport grown = RunOn(store, {BetRule::WinEveryRunner});
  EXPECT_EQ(grown.ComputedYears, 1);
  EXPECT_EQ(grown.Races, 5);
  EXPECT_EQ(grown.Rules[0].Total.Return, 1490 + 150);

  // A damaged cache file is computed again, never read as figures.
  std::string bytes = ReadFileBytes(file).value();
  // The beginning of the file stays intact and seven bytes are missing at its end, so a reader
  // that looks at the beginning alone would not notice.
  WriteFileAtomically(file, bytes.substr(0, bytes.size() - 7));
  EXPECT_EQ(RunOn(store, {BetRule::WinEveryRunner}).ComputedYears, 1);
}

// The engine may have finished the year on a worker before the cancel comes: a file it leaves
// holds the whole year, never part of it.
TEST(BacktestStore, ACancelledRunLeavesNoPartOfAYearInTheCache) {
  FixtureStore store;
  BuildFourRaces(store);
  for (unsigned threads : {1u, 4u}) {
    SCOPED_TRACE(threads);
    // Both thread counts use the same store. Without the old cache gone, a file from the first
    // round could pass for one written in the second.
    fs::remove_all(store.File("Cache"));
    BacktestOptions options;
    options.DataDir = store.DataDir();
    options.FromYear = options.ToYear = 2019;
    options.Rules = {BetRule::WinEveryRunner};
    options.Threads = threads;
    NoProgress quiet;
    // The cancel is answered with yes from the first time it is asked, so no race gets as far as a
    // bet.
    const BacktestReport report = RunBacktest(options, quiet, [] { return true; });
    EXPECT_TRUE(report.Cancelled);
    EXPECT_EQ(report.Rules[0].Total.Bets, 0);
    const fs::path file = store.File("Cache/Figures2019.kvf");
    // Either outcome is right: no file, or one that holds as many days as the year's results have.
    if (!fs::exists(file)) continue;
    const std::optional<FigureFileContents> contents = OpenFigureFile(ReadFileBytes(file).value());
    ASSERT_TRUE(contents);
    EXPECT_EQ(contents->Days.size(), ResultsDayLines(store.DataDir(), 2019, 2019).size());
  }
}

TEST(BacktestStore, AnUnreadablePayoutFileStopsTheBacktest) {
  FixtureStore store;
  BuildFourRaces(store);
  const fs::path file = store.File("H_DATA/2019/HR201953.dat");
  fs::remove(file);
  // A folder under the payout file's name exists but cannot be read as a file. That has to end the
  // run with an error rather than pass for races without payouts.
  fs::create_directories(file);
  EXPECT_THROW(RunOn(store, {BetRule::WinTop}), KvError);
}

// A race whose runners 3, 7 and 1 have levels 990, 980 and 970 (Max); runner 2 has none.
RaceFigures RankedRace() {
  RaceFigures race;
  race.RaceKey = "2019072005030101";
  race.Date = "20190720";
  race.CourseCode = "05";
  race.Kai = 3;
  race.Nichi = 1;
  race.RaceNo = 1;
  // Races with this track code are counted under dirt in the surface split, as the rules test
  // below expects.
  race.TrackCode = 24;
  race.Distance = 1600;
  race.ClassCode = "005";
  // Horse, bracket and level. The runners stand in order of number, not of level, so the ranking
  // has to sort them; brackets 2 and 5 of horses 3 and 7 are what the bracket bet needs.
  for (auto [horse, waku, level] : {std::tuple{1, 1, 970}, {2, 1, 0}, {3, 2, 990}, {7, 5, 980}}) {
    RunnerFigures runner;
    runner.Umaban = horse;
    runner.Waku = waku;
    char text[16];
    // The text holds three values of four digits: New, Max and Ave. Only the middle one is filled,
    // so 970 becomes 000009700000; a level of 0 leaves the runner without a value.
    std::snprintf(text, sizeof text, "0000%04d0000", level);
    runner.LevelText = text;
    race.Runners.push_back(runner);
  }
  return race;
}

RacePayouts RankedRacePayouts() {
  // One race with an entry for each bet type, horses 3, 7 and 1 finishing in that order. The
  // bracket entry names brackets, not horses. Exacta and trifecta list the horses as they
  // finished, the trio in rising order.
  const std::string record = PayoutBuilder("20190720", "05", 3, 1, 1)
                                 .Win({{{3}, 450}})
                                 .Place({{{3}, 150}, {{7}, 200}, {{1}, 130}})
                                 .Bracket({{{2, 5}, 900}})
                                 .Quinella({{{3, 7}, 1200}})
                                 .Wide({{{3, 7}, 400}, {{1, 3}, 300}, {{1, 7}, 500}})
                                 .Exacta({{{3, 7}, 2500}})
                                 .Trio({{{1, 3, 7}, 3000}})
                                 .Trifecta({{{3, 7, 1}, 12000}});
  return *ParsePayouts(record);
}

TEST(BetRules, EachRuleBuysItsTicketsFromTheRankingAndIsPaidByTheMatchingEntries) {
  const RaceFigures race = RankedRace();
  ScoreSpec level{IndexColumn::Level, IndexMode::Max};
  const std::vector<int> ranked = RankRunners(race, level);
  // Horse 2 has no level and is missing from the ranking, so the rules that go by rank cannot buy
  // it.
  ASSERT_EQ(ranked, (std::vector<int>{3, 7, 1}));
  struct Case {
    BetRule rule;
    int bets;
    int hits;
    long long yen;
  };
  // The box of three buys three pairs. All of them are paid as wide, 400 + 300 + 500 = 1200 yen,
  // but just one as quinella, which happens to be 1200 as well. Betting on every runner buys four
  // tickets, the unranked horse 2 included.
  for (const Case& c :
       {Case{BetRule::WinTop, 1, 1, 450}, Case{BetRule::PlaceTop, 1, 1, 150},
        Case{BetRule::BracketTop2, 1, 1, 900}, Case{BetRule::QuinellaTop2, 1, 1, 1200},
        Case{BetRule::WideTop2, 1, 1, 400}, Case{BetRule::ExactaTop2, 1, 1, 2500},
        Case{BetRule::QuinellaBox3, 3, 1, 1200}, Case{BetRule::WideBox3, 3, 3, 1200},
        Case{BetRule::TrioBox3, 1, 1, 3000}, Case{BetRule::TrifectaTop3, 1, 1, 12000},
        Case{BetRule::WinEveryRunner, 4, 1, 450}}) {
    // A fresh report for each rule, since BetRace adds to the totals it is given.
    std::vector<RuleReport> reports{RuleReport{c.rule, {}, {}, {}}};
    BetRace(race, ranked, RankedRacePayouts(), reports);
    const BetStats& total = reports[0].Total;
    EXPECT_EQ(total.Bets, c.bets) << InfoOf(c.rule).Id;
    EXPECT_EQ(total.Hits, c.hits) << InfoOf(c.rule).Id;
    EXPECT_EQ(total.Return, c.yen) << InfoOf(c.rule).Id;
    EXPECT_EQ(reports[0].Splits[static_cast<int>(Split::Surface)].at("ダート").Return, c.yen);
  }
  // Reversed ranking: the exacta and trifecta are ordered, the quinella and trio are not.
  for (auto [rule, yen] : {std::pair{BetRule::ExactaTop2, 0LL},
                           {BetRule::QuinellaTop2, 1200LL},
                           {BetRule::TrifectaTop3, 0LL},
                           {BetRule::TrioBox3, 3000LL}}) {
    std::vector<RuleReport> reports{RuleReport{rule, {}, {}, {}}};
    // The exacta ticket is now 7-3 and the record pays 3-7, so nothing comes back; the quinella
    // finds its pair in either order.
    BetRace(race, {7, 3, 1}, RankedRacePayouts(), reports);
    EXPECT_EQ(reports[0].Total.Return, yen) << InfoOf(rule).Id;
  }
}

TEST(BetRules, DeadHeatsRefundsAndTooFewRankedRunners) {
  const RaceFigures race = RankedRace();
  // A dead heat for first: both exactas are paid, each to its own ticket.
  const RacePayouts deadHeat = *ParsePayouts(PayoutBuilder("20190720", "05", 3, 1, 1)
                                                 .Win({{{3}, 300}, {{7}, 280}})
                                                 .Exacta({{{3, 7}, 900}, {{7, 3}, 950}}));
  // The ticket takes the yen of its own entry, 280 for horse 7, not the first one listed.
  EXPECT_EQ(Settle({BetType::Win, {7}}, deadHeat).Yen, 280);
  EXPECT_EQ(Settle({BetType::Exacta, {7, 3}}, deadHeat).Yen, 950);
  // A ticket with a scratched horse comes back; the race counts no bet and no loss.
  const RacePayouts scratched =
      *ParsePayouts(PayoutBuilder("20190720", "05", 3, 1, 1).Win({{{1}, 500}}).Refund(3));
  std::vector<RuleReport> reports{RuleReport{BetRule::WinTop, {}, {}, {}},
                                  RuleReport{BetRule::QuinellaBox3, {}, {}, {}}};
  BetRace(race, {3, 7, 1}, scratched, reports);
  // The top horse is the scratched 3, so its ticket is refunded; with no bet left the race is not
  // counted, and it neither starts nor lengthens a losing run.
  EXPECT_EQ(reports[0].Total.Refunds, 1);
  EXPECT_EQ(reports[0].Total.Bets, 0);
  EXPECT_EQ(reports[0].Total.Races, 0);
  EXPECT_EQ(reports[0].Total.LongestLosingRun, 0);
  EXPECT_EQ(reports[1].Total.NoPayoutRaces, 1);  // no quinella was paid in that record
  // Two ranked runners are too few for a trio: the race is not bet.
  std::vector<RuleReport> trio{RuleReport{BetRule::TrioBox3, {}, {}, {}}};
  BetRace(race, {3, 7}, RankedRacePayouts(), trio);
  // Neither counter moves: a race without enough ranked runners is a different case from one
  // without payouts.
  EXPECT_EQ(trio[0].Total.Races + trio[0].Total.NoPayoutRaces, 0);
}

TEST(BetStats, LosingRunsAndDrawdownFollowTheRaceOrder) {
  BetStats stats;
  // One ticket a race. The running total goes -100, -200, 0, -100, -200, -300, -250; races 4 to 6
  // form the losing run of three, and the hit in race 7 ends it.
  for (long long returned : {0, 0, 300, 0, 0, 0, 150}) stats.AddRace(1, returned > 0, 0, returned);
  EXPECT_EQ(stats.LongestLosingRun, 3);
  EXPECT_EQ(stats.MaxDrawdown, 300);  // from 0 after race 3 down to -300 after race 6
  EXPECT_NEAR(stats.ReturnRate(), 100.0 * 450 / 700, 1e-9);
  EXPECT_NEAR(stats.HitRate(), 100.0 * 2 / 7, 1e-9);
}

TEST(Scores, ColumnsModesAndTheirNames) {
  // In the texts of twelve digits the values stand as New, Max, Ave, so the level is 980, 990 and
  // 970. PerfText has one letter in front of the same layout.
  RunnerFigures runner;
  runner.TenIndexText = "095509801000";
  runner.LastIndexText = "101010201030";
  runner.LevelText = "098009900970";
  runner.PerfText = "U102010501000";
  runner.Hosei = 1010;
  struct Case {
    const char* text;
    int64_t value;
    const char* name;
  };
  // The corrected scores divide by Hosei with whole numbers: 980 * 1000 / 1010 gives 970, the rest
  // dropped. The loss is Hosei itself and takes no mode. Columns may be given in Japanese or
  // English; the name shown is the Japanese one.
  for (const Case& c :
       {Case{"テン:New", 955, "テン New"}, Case{"ten:max", 980, "テン Max"},
        Case{"上がり:Ave", 1030, "上がり Ave"}, Case{"レベル:Max", 990, "レベル Max"},
        Case{"補正値:New", 980 * 1000 / 1010, "補正値 New"}, Case{"着指:Max", 1050, "着指 Max"},
        Case{"perf-hosei:Ave", 1000 * 1000 / 1010, "着補 Ave"}, Case{"ロス", 1010, "ロス"}}) {
    const std::optional<ScoreSpec> spec = ParseScoreSpec(c.text);
    ASSERT_TRUE(spec) << c.text;
    EXPECT_EQ(IndexScore(runner, *spec), c.value) << c.text;
    EXPECT_EQ(ScoreName(*spec), c.name);
  }
  // In order: mode missing, unknown mode, unknown column, a mode where the loss takes none, and no
  // text at all.
  for (const char* bad : {"レベル", "レベル:Top", "speed:New", "ロス:New", ""}) {
    EXPECT_FALSE(ParseScoreSpec(bad)) << bad;
  }
  // The loss ranks the lowest first; runners without a value are not ranked.
  RaceFigures race = RankedRace();
  // Horses 1 and 3 get a value here and the other two stay without one. Horse 3 comes first with
  // the lower 1005.
  race.Runners[0].Hosei = 1020;
  race.Runners[2].Hosei = 1005;
  EXPECT_EQ(RankRunners(race, *ParseScoreSpec("loss")), (std::vector<int>{3, 1}));
}

// Equal scores rank the lower horse number first, whatever the order the runners come in and
// whichever way the score counts.
TEST(Scores, TiesRankTheLowerHorseNumberFirst) {
  struct Case {
    const char* spec;
    std::vector<std::pair<int, int>> horseAndValue;  // in the order of the race's runners
    std::vector<int> ranked;
  };
  const Case cases[] = {
      {"レベル:Max", {{9, 980}, {4, 990}, {2, 980}, {6, 990}}, {4, 6, 2, 9}},
      {"レベル:Max", {{12, 975}, {1, 975}}, {1, 12}},
      {"ロス", {{9, 1005}, {4, 1010}, {2, 1005}, {6, 1010}}, {2, 9, 4, 6}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.spec);
    RaceFigures race;
    for (const auto& [horse, value] : c.horseAndValue) {
      RunnerFigures runner;
      runner.Umaban = horse;
      char text[16];
      std::snprintf(text, sizeof text, "0000%04d0000", value);
      runner.LevelText = text;
      // The same number serves as Max level and as loss, so one set of runners fits either spec.
      // With 1005 and 1010 the loss puts horses 2 and 9 first, while the level puts the higher
      // value first.
      runner.Hosei = value;
      race.Runners.push_back(runner);
    }
    EXPECT_EQ(RankRunners(race, *ParseScoreSpec(c.spec)), c.ranked);
  }
}

TEST(ReportTable, TextAndCsvShowEveryRuleWithItsSplits) {
  FixtureStore store;
  BuildFourRaces(store);
  const BacktestReport report = RunOn(store, {BetRule::WinEveryRunner, BetRule::WinTop});
  const std::vector<std::vector<std::string>> rows = ReportRows(report);
  ASSERT_FALSE(rows.empty());
  // Rows follow the order of the rules asked for, and a rule's overall row comes before its
  // splits.
  EXPECT_EQ(rows[0], (std::vector<std::string>{"単勝 全頭", "全体", "3", "13", "4", "30.8", "114.6",
                                               "1490", "1", "1", "0", "190"}));
  const std::string csv = ReportCsv(report);
  EXPECT_EQ(csv.substr(0, csv.find("\r\n")),
            "ルール,区分,レース,購入,的中,的中率,回収率,払戻金,返還,払戻なし,最長連敗,最大下落");
  EXPECT_NE(csv.find("単勝 全頭,馬場:芝,3,13,4,30.8,114.6,1490,1,1,0,190\r\n"), std::string::npos);
  EXPECT_NE(ReportText(report).find("単勝 1位"), std::string::npos);
}

TEST(ReportTable, DistanceBandsAreListedByDistance) {
  BacktestReport report;
  RuleReport rule;
  rule.Rule = BetRule::WinTop;
  // Entered out of order on purpose. Sorted as text, the band beginning with ～ would come last,
  // because that character lies above the digits; by distance it comes first.
  for (const char* band : {"2201m～", "1401～1800m", "～1400m", "1801～2200m"}) {
    rule.Splits[static_cast<size_t>(Split::DistanceBand)][band].Races = 1;
  }
  report.Rules.push_back(rule);
  std::vector<std::string> bands;
  for (const std::vector<std::string>& row : ReportRows(report)) {
    // The second cell names the split, so this keeps the distance rows and drops the overall one.
    if (row[1].rfind("距離:", 0) == 0) bands.push_back(row[1]);
  }
  EXPECT_EQ(bands, (std::vector<std::string>{"距離:～1400m", "距離:1401～1800m", "距離:1801～2200m",
                                             "距離:2201m～"}));
}

}  // namespace
}  // namespace kv
