// kelvane-cli days and day end to end over a store written with the store's writers.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>

#include "meetings/MeetingStoreFixture.h"
#include "support/CliRunner.h"
#include "support/TempDir.h"

namespace kv {
namespace {

// Runs kelvane-cli on the store at `home`.
CliRun RunCli(const std::filesystem::path& home, const std::string& args) {
  // The qualifier is needed: unqualified, the name would find only this two-argument function,
  // which hides the one in kv.
  return kv::RunCli("--home " + ShellQuote(home.string()) + " " + args);
}

using meetings_test::FixtureStore;
using meetings_test::RaceId;

class DaysCommand : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure here also keeps the test body from running, so a missing program is reported
    // once with its remedy.
    ASSERT_TRUE(std::filesystem::exists(KELVANE_CLI_PATH)) << "build kelvane-cli first";
    store.ResultRace({RaceId{"20190713", 3, 2, 5, 1}, '1', "七夕賞ステークス", "17", "2000"});
    // Two courses share this date, so they must come out as one day: {3, 2, 7, 1} is listed as 福島
    // 2回 7日, race 1.
    store.ResultRace({RaceId{"20190720", 3, 2, 7, 1}, '1', "", "24", "1150", "12", "703"});
    store.ResultRace({RaceId{"20190720", 2, 2, 1, 11}, '1', "函館記念", "17", "2000"});
    // The only day written through EntryRace, and the only one listed with "(entries)".
    store.EntryRace({RaceId{"20190727", 5, 3, 1, 1, '1'}, '1'});
  }
  FixtureStore store;
};

TEST_F(DaysCommand, ListsTheYearNewestFirst) {
  const CliRun output = RunCli(store.DataDir(), "days 2019");
  ASSERT_EQ(output.status, 0);
  EXPECT_EQ(output.out,
            "2019072715531000000  2019/07/27 (土)  東京 3回 1日  (entries)\n"
            "2019072012327000221  2019/07/20 (土)  福島 2回 7日  函館 2回 1日\n"
            "2019071311325000000  2019/07/13 (土)  福島 2回 5日\n");
  EXPECT_EQ(RunCli(store.DataDir(), "days 2018").out, "");
  // A well-formed year without days just prints nothing, while a year that is not four digits is
  // refused with status 2.
  EXPECT_EQ(RunCli(store.DataDir(), "days 19").status, 2);
}

// Without a year at several dates: this year, then last year, then the newest year with days
// (said on the error stream), which may lie after today; --newest ignores the date.
TEST_F(DaysCommand, WithoutAYearFollowsTheClock) {
  ASSERT_TRUE(HaveFaketime()) << "faketime is missing: bash scripts/install-deps.sh";
  // With days in both 2018 and 2019, the cases can tell "this year" from "last year".
  store.ResultRace({RaceId{"20180714", 3, 2, 5, 1}, '1', "", "24", "1150"});
  const std::string days2019 = RunCli(store.DataDir(), "days 2019").out;
  const std::string days2018 = "2018071411325000000  2018/07/14 (土)  福島 2回 5日\n";
  ASSERT_EQ(RunCli(store.DataDir(), "days 2018").out, days2018);
  // The list is newest first, so its first line, newline included, is what --newest must print.
  const std::string newest = days2019.substr(0, days2019.find('\n') + 1);
  struct Case {
    const char* moment;
    std::string shown;
  };
  // At a 2021 clock both 2021 and 2020 are empty, so the notice names 2020 and 2019 is shown; at a
  // 2017 clock the same fallback reaches a year still ahead.
  const Case cases[] = {
      {"2019-08-01 12:00:00", days2019},
      {"2018-12-31 23:59:50", days2018},
      {"2020-01-04 06:30:00", days2019},
      {"2021-01-01 00:00:10",
       "no meeting days in 2020; showing 2019, the newest year with days\n" + days2019},
      {"2040-06-15 12:00:00",
       "no meeting days in 2039; showing 2019, the newest year with days\n" + days2019},
      {"2017-05-05 12:00:00",
       "no meeting days in 2016; showing 2019, the newest year with days\n" + days2019},
  };
  for (const Case& c : cases) {
    const std::string home = "--home " + ShellQuote(store.DataDir().string());
    // Merging the error stream puts the notice into `out`, ahead of the days.
    const CliRun listed = kv::RunCli(home + " days", AtClock(c.moment), CliStderr::Merge);
    EXPECT_EQ(listed.status, 0) << c.moment;
    EXPECT_EQ(listed.out, c.shown) << c.moment;
    const CliRun newestDay = kv::RunCli(home + " days --newest", AtClock(c.moment));
    EXPECT_EQ(newestDay.status, 0) << c.moment;
    EXPECT_EQ(newestDay.out, newest) << c.moment;
  }
}

TEST_F(DaysCommand, AnEmptyStoreHasNoNewestDay) {
  const TempDir empty;
  std::filesystem::create_directories(empty.path() / "Data");
  const CliRun listed = RunCli(empty.path(), "days --newest");
  // Finding no day gives status 1, an unknown option status 2.
  EXPECT_EQ(listed.status, 1);
  EXPECT_EQ(listed.out, "");
  EXPECT_EQ(RunCli(empty.path(), "days --oldest").status, 2);
}

TEST_F(DaysCommand, PrintsTheRaceGridOfADay) {
  const CliRun output = RunCli(store.DataDir(), "day 20190720");
  ASSERT_EQ(output.status, 0);
  EXPECT_EQ(output.out.substr(0, output.out.find('\n')), "2019年7月20日（土）");
  // This race was stored without a name, so its conditions stand in the name's place.
  EXPECT_NE(output.out.find("\n 1  ダ1150  サラ3歳未勝利\n"), std::string::npos) << output.out;
  // Race 11 is followed by a bare 12: a race number without a race still gets its row.
  EXPECT_NE(output.out.find("芝2000  函館記念\n12\n"), std::string::npos) << output.out;
  // The stored ステークス is shortened to Ｓ in the grid.
  EXPECT_NE(RunCli(store.DataDir(), "day 20190713").out.find("七夕賞Ｓ"), std::string::npos);
  // A valid date without a meeting gives 1; seven digits are no date and give 2.
  EXPECT_EQ(RunCli(store.DataDir(), "day 20190721").status, 1);
  EXPECT_EQ(RunCli(store.DataDir(), "day 2019072").status, 2);
}

}  // namespace
}  // namespace kv
