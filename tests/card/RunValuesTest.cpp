/*
 * Pins down the integer arithmetic that turns one past run's times, distances and lane into values
 * scaled by 1000. The rounding and text helpers come first, then each value by itself, then
 * ComputeRunValues with much the same inputs, so a failure in that last test alone points at how
 * the values are wired together. Two kinds of division meet here: the early furlong estimate
 * rounds to the nearest number with halves to even, while the record ratio, the level and the pace
 * indexes drop the fraction.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstdio>

#include "card/IndexMath.h"
#include "card/RunValues.h"

namespace kv {
namespace {

TEST(IndexMath, NearestRoundsHalvesToTheEvenNeighbour) {
  struct Case {
    int64_t num, den, expected;
  };
  for (const Case& c :
       {Case{691, 2, 346}, Case{693, 2, 346}, Case{7, 2, 4}, Case{5, 2, 2}, Case{-7, 2, -4},
        Case{-5, 2, -2}, Case{10, 3, 3}, Case{11, 3, 4}, Case{210000, 550, 382}, Case{9, -2, -4}}) {
    EXPECT_EQ(NearestDiv(c.num, c.den), c.expected) << c.num << "/" << c.den;
  }
  // 691 / 2 = 345.5 goes up to 346 and 693 / 2 = 346.5 goes down to the same 346. The mean of no
  // values is 0, not a division by zero.
  EXPECT_EQ(NearestMean(345 + 346, 2), 346);
  EXPECT_EQ(NearestMean(346 + 347, 2), 346);
  EXPECT_EQ(NearestMean(0, 0), 0);
}

TEST(IndexMath, FieldsReadAsNumbersWithoutThrowing) {
  EXPECT_EQ(FieldNumber("0123"), 123);
  EXPECT_EQ(FieldNumber(" 12 "), 12);
  EXPECT_EQ(FieldNumber("    "), 0);
  EXPECT_EQ(FieldNumber("1a"), 0);
  // Too large for 32 bits: reads as 0, like the text with a letter in it.
  EXPECT_EQ(FieldNumber("99999999999"), 0);
  EXPECT_EQ(TimeTenths("1345"), 945);  // 1:34.5
  EXPECT_EQ(TimeTenths("0000"), 0);
  EXPECT_EQ(ZeroPad(7, 3), "007");
  EXPECT_EQ(ZeroPad(12345, 4), "12345");  // too wide: written in full
}

// ZeroPad writes what "%.*lld" writes, signs and widths of 0 included.
TEST(IndexMath, ZeroPadAsPrintfWrites) {
  const int64_t values[] = {0,    1,      -1,        9,         10,        999,      1000,
                            -345, 123456, INT32_MAX, INT32_MIN, INT64_MAX, INT64_MIN};
  // The precision counts digits without the sign, so -1 at 3 is "-001", and printf writes the
  // value 0 at precision 0 as an empty string.
  for (int width : {0, 1, 2, 3, 4, 6}) {
    for (int64_t value : values) {
      char expected[40];
      std::snprintf(expected, sizeof expected, "%.*lld", width, static_cast<long long>(value));
      EXPECT_EQ(ZeroPad(value, width), expected) << value << " width " << width;
    }
  }
}

TEST(RunValues, SurfaceScaleBySurface) {
  EXPECT_EQ(SurfaceScale(10), 956);
  EXPECT_EQ(SurfaceScale(22), 956);
  EXPECT_EQ(SurfaceScale(23), 951);
  EXPECT_EQ(SurfaceScale(27), 951);
  EXPECT_EQ(SurfaceScale(29), 951);
  EXPECT_EQ(SurfaceScale(51), 1000);
}

TEST(RunValues, SpeedRatioAgainstTheFastestOtherSpeed) {
  const SpeedSet speeds{990, 1000, 1010};
  EXPECT_EQ(RunSpeedRatio(1000, speeds), 990);   // 1000000 / 1010
  EXPECT_EQ(RunSpeedRatio(1010, speeds), 1010);  // the fastest: against the second, above 1000
  // Two finishers sharing the top speed leave one value in the set: both measure against 1000.
  EXPECT_EQ(RunSpeedRatio(1010, SpeedSet{1000, 1010}), 1010);
  EXPECT_EQ(RunSpeedRatio(1010, SpeedSet{1010}), 0);  // alone in the set
  EXPECT_EQ(RunSpeedRatio(1000, SpeedSet{}), 0);
  EXPECT_EQ(RunSpeedRatio(0, speeds), 0);
}

TEST(RunValues, SpeedDistanceAndRecordRatios) {
  EXPECT_EQ(RunSpeed(1616, 960), 1010);
  EXPECT_EQ(RunSpeed(1616, 0), 0);
  EXPECT_EQ(RunDistanceRatio(1616, 1600, 960), 1010);
  EXPECT_EQ(RunDistanceRatio(1616, 1600, 0), 0);
  // The fraction is dropped, which the last case of this test shows: 3650 * 2200 * 1000 / (3600 *
  // 2300) = 969.8 gives 969.
  EXPECT_EQ(RunRecordRatio(1616, 930, 1600, 960), 978);  // 1502880000 / 1536000
  EXPECT_EQ(RunRecordRatio(1616, 930, 1600, 0), 0);
  // Products above 32 bits once multiplied by 1000.
  EXPECT_EQ(RunRecordRatio(3650, 2200, 3600, 2300), 969);
}

PastRun PaceRun(const char* courseKey, int distance) {
  PastRun run;
  run.CourseKey = courseKey;
  run.Distance = distance;
  return run;
}

TEST(RunValues, EarlyThreeFurlongs) {
  PastRun run = PaceRun("03115024", 1150);
  run.RaceTen3F = 350;  // the first laps cover 550 m: 350 * 600 / 550 = 381.8
  run.FirstOrder = 1;
  EXPECT_EQ(EstimatedTen3F(run), 382);
  run.FirstOrder = 4;  // + nearest(30 / 6.0) = 5
  EXPECT_EQ(EstimatedTen3F(run), 387);
  run.FirstOrder = 0;
  EXPECT_EQ(EstimatedTen3F(run), 0);

  // At this distance RaceTen3F is taken as it stands and only the part for FirstOrder is added.
  PastRun mile = PaceRun("05160011", 1600);
  mile.RaceTen3F = 350;
  mile.FirstOrder = 3;  // + nearest(20 / 6.0) = 3
  EXPECT_EQ(EstimatedTen3F(mile), 353);
  mile.Distance = 0;
  EXPECT_EQ(EstimatedTen3F(mile), 0);

  // On this course the estimate comes from the run's own times, without RaceTen3F: 560 - 330 = 230
  // tenths for the first 400 m, scaled to 600 m.
  PastRun straight = PaceRun("04100010", 1000);
  straight.RunTime = 560;
  straight.Last3F = 330;
  EXPECT_EQ(EstimatedTen3F(straight), 345);  // 230 * 1.5
  straight.RunTime = 561;
  EXPECT_EQ(EstimatedTen3F(straight), 346);  // 346.5 goes to the even 346
}

TEST(RunValues, LateThreeFurlongsCorrectedForTheLane) {
  struct Case {
    // Two digits of course, four of distance, two of track code.
    const char* key;
    int lane;
    int expected;
  };
  for (const Case& c : {
           Case{"05160011", 1, 345},  // lane 1: unchanged
           Case{"08160017", 6, 339},  // 345 * 600 / 610
           Case{"05160011", 6, 342},  // course 05 on turf: 345 * 600 / 605
           Case{"05160023", 6, 339},  // course 05 on dirt: 2 m per lane step again
           Case{"08160017", 0, 0},    // no lane recorded
           Case{"04100010", 9, 345},  // straight course
           Case{"04160012", 9, 345},  // course 04 track 12
           Case{"04160011", 6, 339},
       }) {
    // Distance is 1600 in every row, even where the key says 1000, so the straight-course
    // exception has to come from the key. At 2 m per step, lane 9 would otherwise give 345 * 600 /
    // 616 = 336.
    PastRun run = PaceRun(c.key, 1600);
    run.Last3F = 345;
    run.LastLane = c.lane;
    EXPECT_EQ(AdjustedLast3F(run), c.expected) << c.key << " lane " << c.lane;
  }
}

TEST(RunValues, PaceIndexAndLevel) {
  EXPECT_EQ(PaceIndex(347, 956, 1000, 347), 956);  // standard achieved on a par day: K
  EXPECT_EQ(PaceIndex(347, 956, 980, 350), 967);   // 338502 / 350
  EXPECT_EQ(PaceIndex(347, 956, 0, 350), 0);
  EXPECT_EQ(PaceIndex(347, 956, 980, 0), 0);
  PastRun run;
  run.RecordRatio = 978;
  run.TrackVariant = 980;
  // 978 * 1000 / 980 = 997.96, cut to 997.
  EXPECT_EQ(RunLevel(run), 997);
  run.TrackVariant = 0;
  EXPECT_EQ(RunLevel(run), 0);
}

TEST(RunValues, ComputeRunValuesFillsEveryValue) {
  PastRun run = PaceRun("08160017", 1600);
  run.TrackCode = 17;
  run.RunTime = 960;
  run.RunDistance = 1616;
  run.RecTime = 930;
  run.TrackVariant = 980;
  run.RaceTen3F = 350;
  run.FirstOrder = 4;
  run.Last3F = 345;
  run.LastLane = 6;
  // 347 is the standard behind TenIndex, 345 the one behind LastIndex. The run's speed of 1010
  // tops the set, so SpeedRatio measures it against 1000.
  ComputeRunValues(run, SpeedSet{990, 1000, 1010}, FurlongStandard{347, 345});
  EXPECT_EQ(run.Speed, 1010);
  EXPECT_EQ(run.DistanceRatio, 1010);
  EXPECT_EQ(run.SpeedRatio, 1010);
  EXPECT_EQ(run.RecordRatio, 978);
  EXPECT_EQ(run.Ten3F, 355);
  EXPECT_EQ(run.Last3FAdj, 339);
  // Divided step by step as PaceIndex does: 331732000 / 980 = 338502, then 338502 / 355 = 953. It
  // needs Ten3F, as the next index needs Last3FAdj, so both times must be computed before the
  // indexes.
  EXPECT_EQ(run.TenIndex, 347 * 956 * 1000 / 980 / 355);
  EXPECT_EQ(run.LastIndex, 345 * 956 * 1000 / 980 / 339);
  EXPECT_EQ(run.Level, 997);
}

}  // namespace
}  // namespace kv
