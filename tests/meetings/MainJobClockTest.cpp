// The demo's main job through kelvane-cli with its clock set years ahead: the default sample, its
// import, the day list without a year, the newest day and its race grid. Whatever the date, the
// sample's seasons end last year, so the list finds them without falling back.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/CliRunner.h"
#include "support/TempDir.h"

namespace kv {
namespace {

TEST(MainJob, TheDefaultSampleIsListedAtLaterDates) {
  ASSERT_TRUE(std::filesystem::exists(KELVANE_CLI_PATH)) << "build kelvane-cli first";
  ASSERT_TRUE(HaveFaketime()) << "faketime is missing: bash scripts/install-deps.sh";
  struct Case {
    const char* moment;
    const char* seasons;
    const char* newestDay;  // the second day of the coming weekend, the year's last
  };
  const Case cases[] = {
      {"2027-01-04 06:30:00", "seasons 2025–2026\n", "20261227"},
      {"2040-12-31 23:59:30", "seasons 2038–2039\n", "20391231"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.moment);
    const TempDir dir;
    const std::string sample = ShellQuote((dir.path() / "sample").string());
    const std::string home = "--home " + ShellQuote((dir.path() / "home").string());
    const std::string clock = AtClock(c.moment);

    const CliRun made = RunCli("sample --out " + sample, clock);
    ASSERT_EQ(made.status, 0);
    EXPECT_EQ(made.out.substr(0, made.out.find('\n') + 1), c.seasons);
    ASSERT_EQ(RunCli(home + " import --setup --source " + sample + "/source", clock).status, 0);

    const CliRun listed = RunCli(home + " days", clock, CliStderr::Merge);
    ASSERT_EQ(listed.status, 0);
    EXPECT_EQ(listed.out.substr(0, 8), c.newestDay) << listed.out.substr(0, 200);
    const CliRun newest = RunCli(home + " days --newest", clock);
    EXPECT_EQ(newest.out, listed.out.substr(0, listed.out.find('\n') + 1));

    const CliRun grid = RunCli(home + " day " + std::string(c.newestDay), clock);
    EXPECT_EQ(grid.status, 0);
    EXPECT_NE(grid.out.find("\n11  "), std::string::npos) << grid.out;
  }
}

}  // namespace
}  // namespace kv
