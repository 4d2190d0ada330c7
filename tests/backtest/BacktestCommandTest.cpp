// kelvane-cli backtest on the hand-made store: the table as text or CSV, the logic read from
// Ratio.txt, and the usage errors.

#include <gtest/gtest.h>

#include "backtest/BacktestFixture.h"
#include "backtest/FilterBacktestFixture.h"
#include "platform/FileIo.h"
#include "platform/ShiftJis.h"
#include "selection/FilterFile.h"
#include "support/CliRunner.h"

namespace kv {
namespace {

// The beginning shared by the command lines here: the store's folder, quoted for the shell, then
// the subcommand. The space at the end lets the options follow directly.
std::string Home(const backtest_test::FixtureStore& store) {
  return "--home " + ShellQuote(store.DataDir().string()) + " backtest ";
}

TEST(BacktestCommand, PrintsTheTableOrWritesCsv) {
  backtest_test::FixtureStore store;
  backtest_test::BuildFourRaces(store);
  const CliRun text =
      RunCli(Home(store) + "--from-year 2019 --to-year 2019 --index レベル:Max --bet win-all");
  ASSERT_EQ(text.status, 0) << text.out;
  // The heading counts the four races read, including the one without payouts. The rate 114.6 is
  // 1490 yen returned on 13 tickets of 100 yen.
  EXPECT_NE(text.out.find("レベル Max  2019-2019  4 races"), std::string::npos) << text.out;
  EXPECT_NE(text.out.find("単勝 全頭  全体"), std::string::npos) << text.out;
  EXPECT_NE(text.out.find("114.6"), std::string::npos) << text.out;

  const std::string csv = (store.DataDir() / "out.csv").string();
  const CliRun written = RunCli(Home(store) +
                                "--from-year 2019 --to-year 2019 --index ten:new --bet win "
                                "--bet win-all --csv " +
                                ShellQuote(csv));
  ASSERT_EQ(written.status, 0) << written.out;
  const std::string bytes = ReadFileBytes(csv).value_or("");
  EXPECT_EQ(bytes.rfind("ルール,区分,", 0), 0u);
  // No runner in this store is ranked by ten:new, so the bet on the top horse buys nothing and its
  // row is all zeros. Betting on every runner needs no ranking: 4 hits in 13 bets are 30.8
  // percent.
  EXPECT_NE(bytes.find("\r\n単勝 1位,全体,0,0,0,0.0,0.0,0,0,0,0,0\r\n"), std::string::npos);
  EXPECT_NE(bytes.find("\r\n単勝 全頭,全体,3,13,4,30.8,114.6,1490,1,1,0,190\r\n"),
            std::string::npos);
}

TEST(BacktestCommand, ALogicComesFromRatioTxt) {
  backtest_test::FixtureStore store;
  backtest_test::BuildFourRaces(store);
  std::string logic = Utf8ToSjis("逃げ重視");
  // A logic is one line: its name in Shift_JIS, then 27 numbers. The tenth is 10 here and the
  // others are 0.
  for (int field = 1; field <= 27; ++field) logic += field == 10 ? ",10" : ",0";
  WriteFileAtomically(store.File("Ratio.txt"), logic + "\r\n");
  const CliRun run = RunCli(Home(store) + "--from-year 2019 --to-year 2019 --logic 1");
  ASSERT_EQ(run.status, 0) << run.out;
  EXPECT_NE(run.out.find("予想ロジック 1 逃げ重視"), std::string::npos) << run.out;
  // The file holds a single logic, so number 2 does not exist and the command must fail.
  EXPECT_NE(RunCli(Home(store) + "--from-year 2019 --to-year 2019 --logic 2").status, 0);
}

TEST(BacktestCommand, AFilterCategoryBetsEveryPickToWinAndPlaceFromTheStoresOrAGivenFile) {
  backtest_test::FixtureStore store;
  backtest_test::BuildFilterRaces(store);
  const std::vector<std::string> lines = backtest_test::FilterRacesLines();
  WriteFilterLines(store.File("Filter.txt"), lines);
  // The category may be given in lower case; the heading shows it as C. Without --bet, the picks
  // are bet both to win and to place.
  const CliRun stored = RunCli(Home(store) + "--from-year 2019 --to-year 2019 --filter c");
  ASSERT_EQ(stored.status, 0) << stored.out;
  EXPECT_NE(stored.out.find("フィルター C  2019-2019  3 races"), std::string::npos) << stored.out;
  EXPECT_NE(stored.out.find("単勝 選出馬全頭  全体"), std::string::npos) << stored.out;
  EXPECT_NE(stored.out.find("複勝 選出馬全頭  全体"), std::string::npos) << stored.out;

  // A trial file with only C's first filter, while the store's file holds A's only.
  WriteFilterLines(store.File("Filter.txt"), {lines[0]});
  const std::string trial = (store.DataDir() / "trial.txt").string();
  WriteFilterLines(trial, {lines[3]});
  const std::string csv = (store.DataDir() / "out.csv").string();
  const CliRun given =
      RunCli(Home(store) + "--from-year 2019 --to-year 2019 --filter C --filters " +
             ShellQuote(trial) + " --bet win-picks --bet exacta --csv " + ShellQuote(csv));
  ASSERT_EQ(given.status, 0) << given.out;
  const std::string bytes = ReadFileBytes(csv).value_or("");
  // The win row returns 590 yen on 4 tickets, 147.5 percent; the exacta row below returns 900 on 2
  // tickets, 450.0 percent. The last figure, 100, is the largest drop, one lost ticket.
  EXPECT_NE(bytes.find("\r\n単勝 選出馬全頭,全体,2,4,2,50.0,147.5,590,0,1,0,0\r\n"),
            std::string::npos)
      << bytes;
  EXPECT_NE(bytes.find("\r\n馬単 1→2位,全体,2,2,1,50.0,450.0,900,0,1,1,100\r\n"), std::string::npos)
      << bytes;
  // Bets named on the command line replace the default pair, so no place row may appear.
  EXPECT_EQ(bytes.find("複勝"), std::string::npos) << bytes;
  // A filter file that cannot be found gives status 1; the usage errors in the next test give 2.
  EXPECT_EQ(RunCli(Home(store) + "--from-year 2019 --to-year 2019 --filter C --filters " +
                   ShellQuote((store.DataDir() / "none.txt").string()))
                .status,
            1);
}

TEST(BacktestCommand, RefusesWhatItCannotRun) {
  backtest_test::FixtureStore store;
  // Each line fails for its own reason: nothing to rank or pick by, a year missing, years in
  // reverse order, an unknown mode or bet, logic 0, an unknown or double category, --filters
  // without --filter, or an option without its value.
  for (const char* args :
       {"--from-year 2019 --to-year 2019", "--from-year 2019 --index level:max",
        "--from-year 2020 --to-year 2019 --index level:max",
        "--from-year 2019 --to-year 2019 --index level:top",
        "--from-year 2019 --to-year 2019 --index level:max --bet trifecta-box",
        "--from-year 2019 --to-year 2019 --logic 0", "--from-year 2019 --to-year",
        "--from-year 2019 --to-year 2019 --filter D", "--from-year 2019 --to-year 2019 --filter AB",
        "--from-year 2019 --to-year 2019 --index level:max --filters f.txt",
        "--from-year 2019 --to-year 2019 --filter A --filters"}) {
    EXPECT_EQ(RunCli(Home(store) + args).status, 2) << args;
  }
}

}  // namespace
}  // namespace kv
