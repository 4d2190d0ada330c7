/*
 * Checks two conversions of a completed run: RowOf turns a PastRun into a RunRow whose date is a
 * day serial, and RunAsOf derives from such a row the use flags for one race day. Each is tested
 * alone; the kNoDay serial that RowOf gives an unreadable date is also an input case for RunAsOf.
 */
#include <gtest/gtest.h>

#include "figures/RunRow.h"

namespace kv {
namespace {

// Whether a completed run counts in a race: only a JRA run off the jumps, at most 367 days old.
TEST(RunRow, FlagsAsTheBuildStepLeavesThemOnTheRaceDay) {
  struct Case {
    const char* what;
    uint8_t gathered;
    int32_t track;
    int32_t runDay;
    // Without a race day no age can be worked out, so even a run 900 days back counts.
    std::optional<int32_t> raceDay;
    uint8_t use;
  };
  // With this serial the oldest run that counts is on day 44633; day 44632 is 368 days back.
  const int32_t race = 45000;
  const Case cases[] = {
      {"a week before", 1, 18, race - 7, race, 1},
      {"367 days before", 1, 18, race - 367, race, 1},
      {"368 days before", 1, 18, race - 368, race, 0},
      {"jumps", 1, 51, race - 7, race, 0},
      {"local or overseas", 0, 18, race - 7, race, 0},
      {"race without a date", 1, 24, race - 900, std::nullopt, 1},
      {"run without a date", 1, 24, RunRow::kNoDay, race, 1},
  };
  for (const Case& c : cases) {
    RunRow row;
    row.Gathered = c.gathered;
    row.TrackCode = c.track;
    row.DaySerial = c.runDay;
    row.Level = 1234;
    const FigureRun run = RunAsOf(row, c.raceDay);
    EXPECT_EQ(run.UsePace, c.use) << c.what;
    EXPECT_EQ(run.UseRating, c.use) << c.what;
    // The cast limits the comparison to the RunRow part, which must come through unchanged.
    EXPECT_EQ(static_cast<const RunRow&>(run), row) << c.what;
  }
}

TEST(RunRow, KeepsWhatTheFiguresReadOfACompletedRun) {
  PastRun run;
  run.RunDate = "20240120";
  run.DefaultUse = 1;
  run.TrackCode = 24;
  // The values all differ, so a swapped field shows.
  run.Waku = 7;
  run.ClassRank = 5;
  run.Ten3F = 350;
  run.Last3FAdj = 345;
  run.TenIndex = 990;
  run.LastIndex = 1001;
  run.DistanceRatio = 1004;
  run.Level = 980;
  run.SpeedRatio = 1010;
  const RunRow row = RowOf(run);
  // 1 January 2024 is serial 45292, and 19 days later gives 45311.
  EXPECT_EQ(row.DaySerial, 45311);
  EXPECT_EQ(row.Gathered, 1);
  EXPECT_EQ(row.TrackCode, 24);
  EXPECT_EQ(row.Waku, 7);
  EXPECT_EQ(row.ClassRank, 5);
  EXPECT_EQ(row.Ten3F, 350);
  EXPECT_EQ(row.Last3FAdj, 345);
  EXPECT_EQ(row.TenIndex, 990);
  EXPECT_EQ(row.LastIndex, 1001);
  EXPECT_EQ(row.DistanceRatio, 1004);
  EXPECT_EQ(row.Level, 980);
  EXPECT_EQ(row.SpeedRatio, 1010);
  run.RunDate = "2024013X";
  EXPECT_EQ(RowOf(run).DaySerial, RunRow::kNoDay);
}

}  // namespace
}  // namespace kv
