// kelvane-cli days and day end to end over a store written with the store's writers.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>

#include "meetings/MeetingStoreFixture.h"
#include "support/CliRunner.h"

namespace kv {
namespace {

// Runs kelvane-cli on the store at `home`.
CliRun RunCli(const std::filesystem::path& home, const std::string& args) {
  return kv::RunCli("--home " + ShellQuote(home.string()) + " " + args);
}

using meetings_test::FixtureStore;
using meetings_test::RaceId;

class DaysCommand : public ::testing::Test {
 protected:
  // GTEST_SKIP returns from SetUp, so without the program neither the store is filled nor the test
  // body run. The two races of 20190720 are at different courses, which gives that day two course
  // areas on one line.
  void SetUp() override {
    if (!std::filesystem::exists(KELVANE_CLI_PATH)) GTEST_SKIP() << "kelvane-cli not built";
    store.ResultRace({RaceId{"20190713", 3, 2, 5, 1}, '1', "七夕賞ステークス", "17", "2000"});
    store.ResultRace({RaceId{"20190720", 3, 2, 7, 1}, '1', "", "24", "1150", "12", "703"});
    store.ResultRace({RaceId{"20190720", 2, 2, 1, 11}, '1', "函館記念", "17", "2000"});
    store.EntryRace({RaceId{"20190727", 5, 3, 1, 1, '1'}, '1'});
  }
  FixtureStore store;
};

TEST_F(DaysCommand, ListsTheYearNewestFirst) {
  const CliRun output = RunCli(store.DataDir(), "days 2019");
  ASSERT_EQ(output.status, 0);
  // The raw line splits as date, weekday digit, count digit and three slots: 20190720 1 2 327 000
  // 221 is course 3, meeting 2, day 7, then an empty slot, then course 2, meeting 2, day 1. On the
  // 27th the count digit is 5, one course plus 4 for entries.
  EXPECT_EQ(output.out,
            "2019072715531000000  2019/07/27 (土)  東京 3回 1日  (entries)\n"
            "2019072012327000221  2019/07/20 (土)  福島 2回 7日  函館 2回 1日\n"
            "2019071311325000000  2019/07/13 (土)  福島 2回 5日\n");
  EXPECT_EQ(RunCli(store.DataDir(), "days 2018").out, "");
  EXPECT_EQ(RunCli(store.DataDir(), "days 19").status, 2);
}

TEST_F(DaysCommand, PrintsTheRaceGridOfADay) {
  const CliRun output = RunCli(store.DataDir(), "day 20190720");
  ASSERT_EQ(output.status, 0);
  EXPECT_EQ(output.out.substr(0, output.out.find('\n')), "2019年7月20日（土）");
  EXPECT_NE(output.out.find("\n 1  ダ1150  サラ3歳未勝利\n"), std::string::npos) << output.out;
  // Race 12 was never stored, so its row is the bare number straight after race 11.
  EXPECT_NE(output.out.find("芝2000  函館記念\n12\n"), std::string::npos) << output.out;
  EXPECT_NE(RunCli(store.DataDir(), "day 20190713").out.find("七夕賞Ｓ"), std::string::npos);
  // A well-formed date without a meeting exits with 1, while a seven-digit date is a usage error
  // and exits with 2.
  EXPECT_EQ(RunCli(store.DataDir(), "day 20190721").status, 1);
  EXPECT_EQ(RunCli(store.DataDir(), "day 2019072").status, 2);
}

}  // namespace
}  // namespace kv
