#include <gtest/gtest.h>

#include "position/PositionFixtures.h"
#include "position/PositionLine.h"

namespace kv {
namespace {

using testing::PositionBlockText;
using testing::PositionLineText;

constexpr const char* kKey = "2019072003020711";

// A 1600 m race (seven points). Horse 3 is in lane 3 at points 6 and 5, lane 2 at point 3 and lane
// 4 at point 2; the straight points 7, 4 and 1 carry wide lanes that must not count.
std::string MileLine() {
  const std::string plain =
      PositionBlockText({{1, 1}, {1, 1}, {1, 1}, {1, 1}, {1, 1}, {1, 1}, {1, 1}});
  const std::string three =
      PositionBlockText({{5, 9}, {4, 3}, {4, 3}, {3, 9}, {3, 2}, {2, 4}, {1, 9}});
  return PositionLineText(kKey, 1600, 11, 3, {plain, plain, three});
}

TEST(PositionLine, HeaderFieldsAndLayouts) {
  const std::string line = MileLine();
  EXPECT_EQ(PositionDistance(line), 1600);
  EXPECT_EQ(PositionTrackCode(line), 11);
  EXPECT_EQ(PositionRunnerCount(line), 3);
  EXPECT_EQ(line.size(), 24u + 3 * 30);
  for (auto [distance, points, length] :
       {std::tuple{1000, 4, 18}, {1400, 4, 18}, {1401, 7, 30}, {2000, 7, 30}, {2001, 13, 54}}) {
    EXPECT_EQ(PositionLayoutFor(distance).points, points) << distance;
    EXPECT_EQ(PositionLayoutFor(distance).blockLength, length) << distance;
  }
}

TEST(PositionLine, RunDistanceAddsTwoMetresPerLaneStepAtCornerPoints) {
  const std::string line = MileLine();
  EXPECT_EQ(PositionRunDistance(line, 3), 1616);
  EXPECT_EQ(PositionRunDistance(line, 1), 1600);  // lane 1 everywhere
}

TEST(PositionLine, RunDistanceCornersPerLayout) {
  // Four points (sprint): corners are points 3 and 2 only.
  const std::string sprint =
      PositionLineText(kKey, 1200, 17, 1, {PositionBlockText({{1, 9}, {1, 2}, {1, 3}, {1, 9}})});
  EXPECT_EQ(PositionRunDistance(sprint, 1), 1200 + 2 + 4);
  // Thirteen points: corners 12, 11, 9, 8, 6, 5, 3 and 2, each here in lane 2.
  std::vector<std::pair<int, int>> items;
  for (int point = 13; point >= 1; --point) {
    const bool corner = point % 3 != 1;
    items.push_back({1, corner ? 2 : 7});
  }
  const std::string stayer = PositionLineText(kKey, 2400, 11, 1, {PositionBlockText(items)});
  EXPECT_EQ(PositionRunDistance(stayer, 1), 2400 + 8 * 2);
}

TEST(PositionLine, NominalDistanceWithoutBlockAndForUnrecordedLanes) {
  const std::string line = MileLine();
  EXPECT_EQ(PositionRunDistance(line, 4), 1600);  // above the runner count
  EXPECT_EQ(PositionRunDistance(line, 0), 1600);
  EXPECT_EQ(PositionRunDistance(line.substr(0, line.size() - 1), 3), 1600);  // cut short
  const std::string unrecorded = PositionLineText(
      kKey, 1600, 11, 1,
      {PositionBlockText({{0, 0}, {0, 0}, {0, 1}, {0, 0}, {0, 1}, {0, 0}, {0, 0}})});
  EXPECT_EQ(PositionRunDistance(unrecorded, 1), 1600);
  // A damaged lane field (not digits) counts as unrecorded instead of as a number.
  std::string damaged = MileLine();
  damaged[24 + 2 * 30 + 8] = 'A';  // horse 3, lane at point 6
  EXPECT_EQ(PositionRunDistance(damaged, 3), 1612);
}

TEST(PositionLine, FirstOrderFallsBackThroughEarlierCorners) {
  const std::string line = MileLine();
  EXPECT_EQ(PositionFirstOrder(line, 3), 4);  // point 6
  const std::string missed = PositionLineText(
      kKey, 1600, 11, 1,
      {PositionBlockText({{2, 1}, {0, 0}, {6, 1}, {5, 1}, {7, 1}, {8, 1}, {9, 1}})});
  EXPECT_EQ(PositionFirstOrder(missed, 1), 7);  // point 3 = P - 4
  const std::string sprint =
      PositionLineText(kKey, 1200, 17, 1, {PositionBlockText({{2, 1}, {0, 0}, {6, 1}, {5, 1}})});
  EXPECT_EQ(PositionFirstOrder(sprint, 1), 0);  // a sprint has no point P - 4
  EXPECT_EQ(PositionFirstOrder(line, 9), 0);
}

TEST(PositionLine, LastLaneIsTheLaneAtPointTwo) {
  const std::string line = MileLine();
  EXPECT_EQ(PositionLastLane(line, 3), 4);
  EXPECT_EQ(PositionLastLane(line, 1), 1);
  EXPECT_EQ(PositionLastLane(line, 4), 0);
}

}  // namespace
}  // namespace kv
