/*
 * Checks how a runner's time becomes a track variant: the time is read from a results line,
 * corrected for the distance the horse really ran, set against the layout's record in thousandths,
 * then adjusted for the class of race and written as a day entry. The functions are tested one by
 * one on fixed texts and numbers, with no files or shared state. A time or ratio of 0 stands for
 * no usable result.
 */
#include <gtest/gtest.h>

#include <vector>

#include "position/PositionFixtures.h"
#include "reftimes/TrackVariantRules.h"
#include "support/RecordBuilder.h"

namespace kv {
namespace {

using testing::PositionBlockText;
using testing::PositionLineText;

std::string SeLine(const char* horse, const char* time) {
  // Keeps 553 of the 555 characters, the length an SE record has before its line end.
  const std::string record = RecordBuilder("SE", 555).Set(29, horse).Set(339, time).bytes();
  return record.substr(0, 553);
}

TEST(TrackVariantRules, SurfacesByTrackCode) {
  // The codes sit on both sides of each limit: 10 to 22 is turf, 23 to 29 is dirt.
  for (auto [track, surface] : {std::pair{9, Surface::None},
                                {10, Surface::Turf},
                                {22, Surface::Turf},
                                {23, Surface::Dirt},
                                {29, Surface::Dirt},
                                {30, Surface::None},
                                {51, Surface::None}}) {
    EXPECT_EQ(SurfaceOf(track), surface) << track;
  }
}

TEST(TrackVariantRules, RunnerTimeFromResultsLine) {
  const RunnerTime runner = RunnerTimeOf(SeLine("07", "1345"));
  EXPECT_EQ(runner.horseNumber, 7);
  // The first digit is minutes and the other three are tenths of a second: "1345" is 1:34.5, or
  // 945 tenths.
  EXPECT_EQ(runner.tenths, 600 + 345);
  EXPECT_EQ(RunnerTimeOf(SeLine("07", "    ")).tenths, 0);
  EXPECT_EQ(RunnerTimeOf("").tenths, 0);
  std::string notSe = SeLine("07", "1345");
  notSe[0] = 'R';
  EXPECT_EQ(RunnerTimeOf(notSe).tenths, 0);
  EXPECT_EQ(RunnerTimeOf(SeLine("07", "1345").substr(0, 340)).tenths, 0);  // cut inside the time
}

TEST(TrackVariantRules, BestRatioCorrectsEachTimeByItsRunningDistance) {
  // 1600 m, two runners with blocks. Horse 1 ran 1616 m (lanes 3, 3, 2, 4 at the corners), horse 2
  // hugged the rail. Horse 3 is in the race but has no block: it ran the nominal distance.
  const std::string wide =
      PositionBlockText({{5, 1}, {4, 3}, {4, 3}, {3, 1}, {3, 2}, {2, 4}, {1, 1}});
  const std::string rail =
      PositionBlockText({{1, 1}, {1, 1}, {1, 1}, {1, 1}, {1, 1}, {1, 1}, {1, 1}});
  const std::string line = PositionLineText("2019072003020711", 1600, 11, 3, {wide, rail});
  const int record = 900;  // 1:30.0

  // 960 tenths over 1616 m: 960 * 1600 / 1616 = 950, 900000 / 950 = 947.
  EXPECT_EQ(BestRecordRatio(line, record, std::vector<RunnerTime>{{1, 960}}), 947);
  // No block: corrected time = time; 900000 / 955 = 942.
  EXPECT_EQ(BestRecordRatio(line, record, std::vector<RunnerTime>{{3, 955}}), 942);
  // The best of the race wins; a horse number above the runner count and zero times count 0.
  const std::vector<RunnerTime> field{{2, 958}, {1, 960}, {4, 700}, {3, 0}, {0, 700}};
  // Horse 2 on the rail gives 900000 / 958 = 939, so horse 1 wins with 947 although its raw time
  // is slower. The 700s of horses 4 and 0 would give 1285 if they counted.
  EXPECT_EQ(BestRecordRatio(line, record, field), 947);
  EXPECT_EQ(BestRecordRatio(line, 0, field), 0);
  EXPECT_EQ(BestRecordRatio(line, record, std::vector<RunnerTime>{}), 0);
}

TEST(TrackVariantRules, ClassesAndDivisors) {
  struct Case {
    int raceType;
    int condition;
    Surface surface;
    std::optional<int> value;
  };
  // Types 12 and 13 pass 950 through unchanged for conditions 5 and 9. Where a divisor applies the
  // result is cut, not rounded: 950000 / 988 is 961.5 and gives 961.
  const Case cases[] = {
      {11, 701, Surface::Turf, 967},  // 950 * 1000 / 982
      {11, 703, Surface::Dirt, 970},  // 950 * 1000 / 979
      {11, 5, Surface::Turf, std::nullopt}, {12, 5, Surface::Turf, 950},
      {13, 9, Surface::Dirt, 950},          {12, 10, Surface::Turf, std::nullopt},
      {13, 700, Surface::Turf, 961},  // 950 * 1000 / 988
      {12, 702, Surface::Dirt, 963},  // 950 * 1000 / 986
      {14, 5, Surface::Turf, std::nullopt}, {14, 701, Surface::Dirt, std::nullopt},
      {12, 5, Surface::None, std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ClassVariant(c.raceType, c.condition, c.surface, 950), c.value)
        << c.raceType << "/" << c.condition;
  }
  EXPECT_TRUE(IsVariantClass(11, 702));
  EXPECT_FALSE(IsVariantClass(13, 16));
}

TEST(TrackVariantRules, DayEntryText) {
  EXPECT_EQ(DayVariantText("2019", "538", 967, 0), "2019538009670000");
  // 12345 is capped at 9999, so a large value cannot push the digits after it out of place.
  EXPECT_EQ(DayVariantText("2019", "A11", 12345, 5), "2019A11099990005");
  EXPECT_TRUE(IsEmptyDayVariant("2019538000000000"));
  EXPECT_FALSE(IsEmptyDayVariant("2019538000000001"));
}

}  // namespace
}  // namespace kv
