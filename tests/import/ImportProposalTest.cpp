/*
 * Checks the choices made before an import starts: how a clock time becomes a 14-digit start time,
 * which option and dates are proposed from stored settings, and how a log message splits into
 * lines. Times and settings are passed in as values, so no test depends on the clock or on a
 * settings store.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "import/ImportProposal.h"

namespace kv {
namespace {

using ::testing::ElementsAre;
namespace chr = std::chrono;

// Builds a local time without any time zone lookup, so the expected texts hold on every machine.
chr::local_seconds At(int y, unsigned m, unsigned d, int hh, int mm, int ss) {
  return chr::local_days(chr::year(y) / chr::month(m) / chr::day(d)) + chr::hours(hh) +
         chr::minutes(mm) + chr::seconds(ss);
}

TEST(ImportTimes, JvTimeAndQuickSetupStart) {
  EXPECT_EQ(JvTimeText(At(2020, 8, 24, 9, 5, 7)), "20200824090507");
  // 400 days back, at midnight, across a leap day.
  EXPECT_EQ(QuickSetupStart(At(2020, 8, 24, 23, 59, 59)), "20190721000000");
  // 366 days back is 2020-02-03, since 29 February 2020 lies between; the other 34 end on
  // 2019-12-31.
  EXPECT_EQ(QuickSetupStart(At(2021, 2, 3, 0, 0, 0)), "20191231000000");
  EXPECT_EQ(JvOpenOption(ImportOption::Normal), 1);
  // Both setups open with 3, so only their start times tell them apart.
  EXPECT_EQ(JvOpenOption(ImportOption::QuickSetup), 3);
  EXPECT_EQ(JvOpenOption(ImportOption::FullSetup), 3);
}

TEST(ImportProposal, FirstImportAndLaterOpenings) {
  const std::string quick = "20190721000000";
  struct Case {
    const char* name;
    ImportSettingsSnapshot settings;
    std::string spec, from;
    ImportOption checked;
    bool normal, quickSetup;
  };
  // The first case has a stored spec and date, yet its false flag makes the proposal ignore them.
  // An equal FirstTime disables quick setup only when that flag is true.
  const std::vector<Case> cases = {
      {"nothing imported yet",
       {false, "RACE", "20200101000000", quick},
       "RACEDIFF",
       quick,
       ImportOption::QuickSetup,
       false,
       true},
      {"stored import",
       {true, "RACE", "20200101000000", std::nullopt},
       "RACE",
       "20200101000000",
       ImportOption::Normal,
       true,
       true},
      {"nothing stored",
       {true, std::nullopt, std::nullopt, std::nullopt},
       "",
       "",
       ImportOption::Normal,
       true,
       true},
      {"FirstTime is the quick start",
       {true, "RACE", "20200101000000", quick},
       "RACE",
       "20200101000000",
       ImportOption::Normal,
       true,
       false},
      {"FirstTime differs",
       {true, "RACE", "20200101000000", "20190720000000"},
       "RACE",
       "20200101000000",
       ImportOption::Normal,
       true,
       true},
  };
  for (const Case& c : cases) {
    const ImportProposal p = ProposeImport(c.settings, quick);
    EXPECT_EQ(p.dataSpec, c.spec) << c.name;
    EXPECT_EQ(p.fromDate, c.from) << c.name;
    EXPECT_EQ(p.checked, c.checked) << c.name;
    EXPECT_EQ(p.normalEnabled, c.normal) << c.name;
    EXPECT_EQ(p.quickSetupEnabled, c.quickSetup) << c.name;
  }
}

TEST(ImportProposal, OptionsPutTheirStartTime) {
  EXPECT_EQ(FromDateForOption(ImportOption::Normal, "20200101120000", "20190721000000"),
            "20200101120000");
  EXPECT_EQ(FromDateForOption(ImportOption::QuickSetup, "20200101120000", "20190721000000"),
            "20190721000000");
  // A full setup starts at a fixed time, whatever the other two arguments hold, even an empty one.
  EXPECT_EQ(FromDateForOption(ImportOption::FullSetup, "", "20190721000000"), "20080719000000");
}

TEST(ImportLog, MessagesEndingInCrLfLeaveAnEmptyLine) {
  // The break separates lines, so the text after a final one counts as an empty line.
  EXPECT_THAT(LogLines("JVOpen正常終了:0\r\n"), ElementsAre("JVOpen正常終了:0", ""));
  EXPECT_THAT(LogLines("RAVM20190721180000.jvd"), ElementsAre("RAVM20190721180000.jvd"));
  EXPECT_THAT(LogLines("a\r\nb"), ElementsAre("a", "b"));
}

}  // namespace
}  // namespace kv
