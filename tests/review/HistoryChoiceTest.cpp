#include <gtest/gtest.h>

#include <vector>

#include "review/HistoryChoice.h"
#include "review/ReviewFixtures.h"

namespace kv {
namespace {

using reviewtest::RunOn;

// A turf 1600 m race of class 10 and four runs: the same course, dirt, 400 m longer and exactly
// 200 m longer.
RaceRunner FourRuns() {
  RaceRunner horse;
  horse.Runs = {RunOn("20240501", 11, 1600), RunOn("20240401", 23, 1600),
                RunOn("20240301", 11, 2000), RunOn("20240201", 17, 1800)};
  return horse;
}
const HistoryRace kTurfMile{11, 1600, 10};

std::vector<int> Ticks(const RaceRunner& horse) {
  std::vector<int> ticks;
  for (const PastRun& run : horse.Runs) ticks.push_back(run.UseRating);
  return ticks;
}

TEST(HistoryChoiceTest, FiltersUntickAndReleasingThemRestoresTheUsersTicks) {
  RaceRunner horse = FourRuns();
  SetMatchMarks(horse, kTurfMile);
  ASSERT_TRUE(ToggleTick(horse.Runs[0]));  // the user's own choice
  EXPECT_EQ(Ticks(horse), (std::vector<int>{0, 1, 1, 1}));

  ApplyFilterRule(horse, {.Surface = true, .Distance = true});
  EXPECT_EQ(Ticks(horse), (std::vector<int>{0, 0, 0, 1}));  // 200 m longer still matches

  ApplyFilterRule(horse, {});
  EXPECT_EQ(Ticks(horse), (std::vector<int>{0, 1, 1, 1}));
}

TEST(HistoryChoiceTest, ARunTheFilterUntickedCannotBeTickedUntilTheFilterIsReleased) {
  RaceRunner horse = FourRuns();
  SetMatchMarks(horse, kTurfMile);
  ApplyFilterRule(horse, {.Surface = true});
  EXPECT_FALSE(CanTick(horse.Runs[1]));
  EXPECT_FALSE(ToggleTick(horse.Runs[1]));
  EXPECT_EQ(horse.Runs[1].UseRating, 0);
  EXPECT_EQ(horse.Runs[1].UserUse, 1);

  ApplyFilterRule(horse, {});
  EXPECT_TRUE(ToggleTick(horse.Runs[1]));
  EXPECT_EQ(horse.Runs[1].UseRating, 0);
  EXPECT_EQ(horse.Runs[1].UserUse, 0);
  EXPECT_TRUE(ToggleTick(horse.Runs[1]));  // and back on
  EXPECT_EQ(horse.Runs[1].UseRating, 1);
}

TEST(HistoryChoiceTest, RunsOffTheJraFlatCannotBeTicked) {
  PastRun local = RunOn("20240101", 23, 1400, 0, 0);
  EXPECT_FALSE(ToggleTick(local));
  EXPECT_EQ(local.UseRating, 0);
}

struct MarkCase {
  int runTrack;
  int runDistance;
  int raceTrack;
  uint8_t previousSurface;
  uint8_t surface;
  uint8_t near;
};

TEST(HistoryChoiceTest, MatchMarks) {
  const MarkCase cases[] = {
      {11, 1600, 24, 1, 0, 1},  // turf run, dirt race
      {24, 1600, 11, 1, 0, 1},  // dirt run, turf race
      {24, 1800, 29, 0, 1, 1},  // dirt on dirt, exactly 200 m longer
      {11, 1399, 11, 0, 1, 0},  // 201 m shorter
      {11, 1400, 27, 0, 1, 1},  // a turf run against a sand race: not the other surface
      {51, 1600, 11, 1, 1, 1},  // a jump run keeps its mark
      {51, 1600, 11, 0, 0, 1},
  };
  for (const MarkCase& c : cases) {
    RaceRunner horse;
    horse.Runs = {RunOn("20240101", c.runTrack, c.runDistance, 5)};
    horse.Runs[0].SameSurface = c.previousSurface;
    SetMatchMarks(horse, {c.raceTrack, 1600, 10});
    EXPECT_EQ(horse.Runs[0].SameSurface, c.surface) << c.runTrack << " vs " << c.raceTrack;
    EXPECT_EQ(horse.Runs[0].NearDistance, c.near) << c.runDistance;
    EXPECT_EQ(horse.Runs[0].SameClass, 0);
  }
}

TEST(HistoryChoiceTest, ShowingARunnerAgainStartsFromTheLastAppliedChoice) {
  RaceRunner horse = FourRuns();
  SetMatchMarks(horse, kTurfMile);
  ToggleTick(horse.Runs[2]);
  ApplyChoice(horse);
  ToggleTick(horse.Runs[3]);  // not applied
  SetMatchMarks(horse, kTurfMile);
  EXPECT_EQ(Ticks(horse), (std::vector<int>{1, 1, 0, 1}));
  EXPECT_EQ(horse.Runs[3].UserUse, 1);
}

TEST(HistoryChoiceTest, ResetReturnsToTheDefaultChoiceAndRecomputesTheTexts) {
  RaceRunner horse = FourRuns();
  horse.Runs[3].DefaultUse = 0;  // more than a year before the race
  for (size_t i = 0; i < horse.Runs.size(); ++i) {
    horse.Runs[i].Waku = 1;
    horse.Runs[i].DistanceRatio = 1000 + static_cast<int>(i) * 10;
    horse.Runs[i].UsePace = horse.Runs[i].UseRating = horse.Runs[i].UserUse = 0;
  }
  ResetChoice(horse, 10);
  EXPECT_EQ(Ticks(horse), (std::vector<int>{1, 1, 1, 0}));
  EXPECT_EQ(horse.Runs[0].UsePace, 1);
  EXPECT_EQ(horse.Runs[3].UserUse, 0);
  // The mean of 1000, 1010 and 1020 over all brackets and over brackets 1-3.
  EXPECT_EQ(horse.LossText, "1010101000000000");
  EXPECT_EQ(horse.PerfText.size(), 13u);
  EXPECT_EQ(horse.LevelText.size(), 12u);
}

}  // namespace
}  // namespace kv
