// kelvane-cli find end to end over a small store.

#include <gtest/gtest.h>

#include <string>

#include "search/SearchFixture.h"
#include "support/CliRunner.h"

namespace kv {
namespace {

using search_test::FixtureStore;
using search_test::NamedRace;
using search_test::Runner;

// Runs the find command of kelvane-cli as a separate process against a store of one race with two
// runners, and checks exit status and printed text. SetUp fills the store before each test, and
// Find points the command at it with --home. Tests whose result depends on the current year pass a
// faked clock as the environment.
class FindCommand : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(std::filesystem::exists(KELVANE_CLI_PATH)) << "build kelvane-cli first";
    const search_test::RaceId race{"20191222", 6, 5, 8, 11};
    NamedRace(store, race, "有馬記念", "A");
    Runner(store, race, 1, "2016104040", "オータムヴェール", 1, "01126", "武豊");
    Runner(store, race, 2, "2016104041", "アリマオー", 2, "00666", "横山典");
  }
  CliRun Find(const std::string& args, const std::string& environment = "") {
    return RunCli("--home " + ShellQuote(store.DataDir().string()) + " find " + args, environment);
  }
  FixtureStore store;
};

TEST_F(FindCommand, PrintsEachKindItFinds) {
  // Half-width kana must find the name stored in full width.
  const CliRun all = Find("ｱﾘﾏ");
  ASSERT_EQ(all.status, 0);
  // The whole output is compared, so column widths and the zero counts of kinds without a match
  // are fixed too.
  EXPECT_EQ(all.out,
            "horses: 1\n"
            "     regno  name        runs  last run\n"
            "2016104041  アリマオー     1  2019/12/22 中山 11R 2番\n"
            "races: 0\n"
            "jockeys: 0\n");
  const CliRun races = Find("有馬 --races");
  EXPECT_EQ(races.out,
            "races: 1\n"
            "race                 name      grade     winner\n"
            "2019/12/22 中山 11R  有馬記念  【Ｇ１】  オータムヴェール\n");
  // An option without search text and a limit of 0 are both usage errors.
  EXPECT_EQ(Find("--horses").status, 2);
  EXPECT_EQ(Find("ア --limit 0").status, 2);
}

TEST_F(FindCommand, JsonCarriesThisYearsJockeyTally) {
  ASSERT_TRUE(HaveFaketime()) << "faketime is missing: bash scripts/install-deps.sh";
  const CliRun run = Find("たけ --jockeys --json", AtClock("2019-12-30 12:00:00"));
  ASSERT_EQ(run.status, 0);
  // No match still exits with 0.
  EXPECT_NE(run.out.find("\"jockeyTotal\": 0"), std::string::npos) << run.out;
  const CliRun take = Find("武 --jockeys --json", AtClock("2019-12-30 12:00:00"));
  EXPECT_NE(take.out.find("\"code\": \"01126\""), std::string::npos) << take.out;
  // The win of 22 December 2019 falls in the clock's year, so the tally starts with 1.
  EXPECT_NE(take.out.find("\"year\": 2019"), std::string::npos) << take.out;
  EXPECT_NE(take.out.find("\"tally\": [\n                1,\n                0,\n"
                          "                0,\n                0\n            ]"),
            std::string::npos)
      << take.out;
  const CliRun later = Find("武 --jockeys --json", AtClock("2020-01-05 12:00:00"));
  EXPECT_NE(later.out.find("\"year\": 2020"), std::string::npos) << later.out;
  // In 2020 that win no longer counts. Keep this text in step with the indentation matched above,
  // or the search finds nothing whatever the tally.
  EXPECT_EQ(later.out.find("\"tally\": [\n                1"), std::string::npos) << later.out;
}

}  // namespace
}  // namespace kv
