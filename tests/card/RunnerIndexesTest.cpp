/*
 * Checks how a horse's past runs are condensed into fixed-width digit texts, mostly a newest, a
 * best and an average value side by side. Runs are listed newest first, and the use flags decide
 * which of them count towards best and average. Zero values stay out of the averages. HoseiCalc
 * reads its value back out of the text LossCalc writes, so ComputeRunnerIndexes needs the loss
 * text before it can set Hosei.
 */
#include <gtest/gtest.h>

#include "card/RunnerIndexes.h"

namespace kv {
namespace {

PastRun PaceRun(int track, int ten3f, int last3f, bool usePace) {
  PastRun run;
  run.TrackCode = track;
  run.Ten3F = ten3f;
  run.Last3FAdj = last3f;
  run.UsePace = usePace ? 1 : 0;
  return run;
}

TEST(RunnerIndexes, ThreeFurlongTextsSplitTurfAndDirt) {
  RaceRunner horse;
  // Newest on dirt, the earlier runs on turf; the excluded run would be the best turf value.
  horse.Runs = {PaceRun(23, 360, 380, true), PaceRun(11, 345, 350, true),
                PaceRun(12, 346, 351, true), PaceRun(11, 340, 340, false),
                PaceRun(27, 300, 300, true), PaceRun(17, 0, 0, true)};
  // 345 and 346 average to 345.5, which goes to the even 346; 350 and 351 to 350.
  EXPECT_EQ(TenCalc(horse), "000360345360346360");
  // Three digits each, turf before dirt: newest 000 380, best 350 380, average 350 380. The newest
  // run is on dirt, so its turf half is 000. The flagged run on track 27 does not pull the dirt
  // values down to 300.
  EXPECT_EQ(LastCalc(horse), "000380350380350380");

  horse.Runs.front().UsePace = 0;  // the newest values ignore the flags, the best ones do not
  EXPECT_EQ(TenCalc(horse), "000360345000346000");
}

TEST(RunnerIndexes, PaceIndexesNewestBestAverage) {
  RaceRunner horse;
  horse.Runs.resize(4);
  const int ten[] = {0, 953, 960, 990};
  const int last[] = {1001, 980, 981, 0};
  for (int i = 0; i < 4; ++i) {
    horse.Runs[i].TenIndex = ten[i];
    horse.Runs[i].LastIndex = last[i];
    horse.Runs[i].UsePace = i == 3 ? 0 : 1;
  }
  // The newest value is shown even when it is 0, but that 0 is left out of the average: (953 +
  // 960) / 2. The unflagged 990 counts for neither best nor average.
  EXPECT_EQ(pfmTenCalc(horse), "000009600956");   // 956.5 goes to the even 956
  EXPECT_EQ(pfmLastCalc(horse), "100110010987");  // (1001 + 980 + 981) / 3 = 987.3
}

PastRun RatedRun(int waku, int distanceRatio, int level, int speedRatio, int classRank,
                 bool useRating) {
  PastRun run;
  run.Waku = waku;
  run.DistanceRatio = distanceRatio;
  run.Level = level;
  run.SpeedRatio = speedRatio;
  run.ClassRank = classRank;
  run.UseRating = useRating ? 1 : 0;
  return run;
}

TEST(RunnerIndexes, LossLevelAndFinishingIndex) {
  RaceRunner horse;
  horse.Runs = {RatedRun(2, 0, 0, 990, 10, true), RatedRun(2, 1005, 995, 1005, 5, true),
                RatedRun(5, 1010, 1002, 998, 5, true), RatedRun(3, 1003, 0, 0, 5, true),
                RatedRun(8, 1020, 1030, 1010, 5, false)};
  // Four digits each: all brackets (1005 + 1010 + 1003) / 3 = 1006, then 1004 from brackets 2 and
  // 3, 1010 from bracket 5, and 0000 for the last group, whose one run is not flagged.
  EXPECT_EQ(LossCalc(horse), "1006100410100000");

  // Unlike the pace indexes, the newest level skips the first run's 0 and takes 995 from the next
  // one.
  EXPECT_EQ(Capasities(horse), "099510020998");  // 998.5 goes to the even 998
  EXPECT_EQ(horse.LevelNew, 995);
  EXPECT_EQ(horse.LevelMax, 1002);
  EXPECT_EQ(horse.LevelAve, 998);

  // The newest ratio comes from a run of any class, best and average only from runs of the class
  // asked for. The letter compares the newest run's ClassRank of 10 with that class: D for 5, U
  // for 16, blank when equal.
  EXPECT_EQ(Performance(horse, 5), "D099010051002");  // 1001.5 goes to the even 1002
  EXPECT_EQ(horse.PerfNew, 990);
  EXPECT_EQ(horse.PerfMax, 1005);
  EXPECT_EQ(horse.PerfAve, 1002);
  EXPECT_EQ(Performance(horse, 16), "U099000000000");  // no run in class 16
  EXPECT_EQ(Performance(horse, 10), " 099009900990");
}

TEST(RunnerIndexes, HoseiPicksTheBracketGroup) {
  struct Case {
    int waku;
    const char* loss;
    int expected;
  };
  for (const Case& c : {
           Case{0, "1006100410100000", 1006},
           Case{2, "1006100410100000", 1004},
           Case{5, "1006100410100000", 1010},
           Case{8, "1006100410100000", 1006},
           Case{5, "1006100400001012", 1006},  // bracket 5 without a middle-group loss
           Case{9, "1006100410100000", 0},
           Case{3, "0000000000000000", 0},
           Case{3, "", 0},
           Case{3, "100610041010000", 0},
       }) {
    RaceRunner horse;
    horse.Waku = c.waku;
    EXPECT_EQ(HoseiCalc(horse, c.loss), c.expected) << c.waku << " " << c.loss;
  }
}

TEST(RunnerIndexes, RunnerWithoutRunsGetsAllZeroTexts) {
  RaceRunner horse;
  horse.Waku = 4;
  // A value left from before, to show that computing without runs resets it.
  horse.LevelMax = 7;
  ComputeRunnerIndexes(horse, 5);
  EXPECT_EQ(horse.TenText, "000000000000000000");
  EXPECT_EQ(horse.LastText, "000000000000000000");
  EXPECT_EQ(horse.TenIndexText, "000000000000");
  EXPECT_EQ(horse.LastIndexText, "000000000000");
  EXPECT_EQ(horse.LossText, "0000000000000000");
  EXPECT_EQ(horse.LevelText, "000000000000");
  EXPECT_EQ(horse.PerfText, " 000000000000");
  EXPECT_EQ(horse.LevelMax, 0);
  EXPECT_EQ(horse.Hosei, 0);
}

TEST(RunnerIndexes, ComputeRunnerIndexesStoresHoseiFromTheLoss) {
  RaceRunner horse;
  horse.Waku = 5;
  horse.Runs = {RatedRun(2, 1005, 995, 1005, 5, true), RatedRun(7, 1011, 1002, 998, 5, true)};
  ComputeRunnerIndexes(horse, 5);
  EXPECT_EQ(horse.LossText, "1008100500001011");
  EXPECT_EQ(horse.Hosei, 1008);  // middle group empty: all brackets
}

}  // namespace
}  // namespace kv
