// Position.dat and LastPos.dat: one line per race, measuring points as the distance implies,
// running orders and lanes consistent with the race.

#include <gtest/gtest.h>

#include <set>

#include "SampleReader.h"

namespace kv::test {
namespace {

// Measuring points by distance in metres, with the limits belonging to the shorter class: 1400
// gives 4, 1600 and 2000 give 7, 2400 gives 13.
int Points(int distance) { return distance <= 1400 ? 4 : distance <= 2000 ? 7 : 13; }

TEST(SamplePositions, LinesFollowTheRacesTheyDescribe) {
  const std::vector<std::string> lines =
      PositionLines(ReadAll(SharedSample().Root() / "sample" / "Position.dat"));
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(static_cast<int>(lines.size()), SharedSample().Summary().positionRaces);
  std::set<std::string> seen;
  int flatLines = 0, jumpLines = 0, straightLines = 0;
  for (const std::string& line : lines) {
    const std::string key = line.substr(0, 16);
    // Course 04 with distance 1000 and track 10 is the straight course.
    straightLines += line.substr(8, 2) + line.substr(16, 6) == "04100010" ? 1 : 0;
    // Has to stop the test, because at() below throws on an unknown key.
    ASSERT_TRUE(SharedResults().count(key)) << "a position line without results: " << key;
    EXPECT_TRUE(seen.insert(key).second) << "race twice: " << key;
    const ResultRace& race = SharedResults().at(key);
    EXPECT_EQ(line.substr(16, 4), Cut(race.ra, 698, 4));
    EXPECT_EQ(line.substr(20, 2), Cut(race.ra, 706, 2));
    const int runners = std::stoi(line.substr(22, 2));
    EXPECT_EQ(runners, Number(race.ra, 882, 2));
    const int points = Points(std::stoi(line.substr(16, 4)));
    // Digits per runner: two for the number, then two for the order and two for the lane at each
    // point. At 1600 m that is 30, so a line with 16 runners has 24 + 480 = 504 digits.
    const int block = 2 + 4 * points;
    ASSERT_EQ(line.size(), size_t(24 + runners * block)) << key;
    (IsJumpRace(race.ra) ? jumpLines : flatLines)++;

    // Per measuring point, the recorded runners hold the orders 1..m.
    std::vector<std::vector<int>> orders(size_t(points + 1));
    for (const std::string& se : race.runners) {
      const int h = Number(se, 29, 2);
      // Blocks stand in order of horse number, so horse 12 at 1600 m starts at 24 + 11 * 30 = 354.
      const std::string item = line.substr(size_t(24 + (h - 1) * block), size_t(block));
      EXPECT_EQ(item.substr(0, 2), Cut(se, 29, 2));
      // Points are stored from the earliest down to the line, which is point 1. With seven points
      // order(7) is at offset 2 and order(1) at 26, the lane two digits further.
      auto order = [&](int p) { return std::stoi(item.substr(size_t(2 + 4 * (points - p)), 2)); };
      auto lane = [&](int p) { return std::stoi(item.substr(size_t(4 + 4 * (points - p)), 2)); };
      EXPECT_EQ(order(1), Number(se, 333, 2)) << key << " horse " << h << ": order at the line";
      bool dropped = false;
      for (int p = points; p >= 1; --p) {
        const int o = order(p), l = lane(p);
        EXPECT_EQ(o > 0, l > 0) << key;
        if (o > 0) {
          EXPECT_LE(l, 8) << key;
          orders[size_t(p)].push_back(o);
        }
        if (!Started(se)) {
          EXPECT_EQ(o, 0) << "a runner that did not start";
        }
        if (dropped) {
          EXPECT_EQ(o, 0) << "a runner that stopped stays out";
        }
        // Set after the check above, so the first 0 of a starter is accepted and a later order
        // after it is not.
        dropped = dropped || (Started(se) && o == 0);
      }
    }
    for (int p = 1; p <= points; ++p) {
      std::vector<int>& at = orders[size_t(p)];
      // Sorted, the orders must read 1, 2, 3 and so on. Orders 1, 3, 3 fail at the second place,
      // whether the cause is a gap or a repeat.
      std::sort(at.begin(), at.end());
      for (size_t i = 0; i < at.size(); ++i) {
        EXPECT_EQ(at[i], int(i) + 1) << key << " point " << p;
      }
    }
  }
  int flatRaces = 0;
  for (const auto& [key, race] : SharedResults()) flatRaces += IsJumpRace(race.ra) ? 0 : 1;
  // Compares with 90% in whole numbers: of 200 flat races more than 180 need a line.
  EXPECT_GT(flatLines * 100, flatRaces * 90) << "position data for almost every flat race";
  EXPECT_LT(flatLines, flatRaces) << "and without it for a few";
  EXPECT_GT(jumpLines, 0);
  EXPECT_GT(straightLines, 0) << "the straight course of Niigata";
}

TEST(SamplePositions, LastPosHoldsTheLastWeekOfPositionDat) {
  const std::string all = ReadAll(SharedSample().Root() / "sample" / "Position.dat");
  const std::string last = ReadAll(SharedSample().Root() / "sample" / "LastPos.dat");
  ASSERT_FALSE(last.empty());
  ASSERT_LT(last.size(), all.size());
  EXPECT_EQ(all.substr(all.size() - last.size()), last);
  const std::vector<std::string> lines = PositionLines(last);
  // Since the shorter file matched the tail byte for byte, the cut falls where a record begins and
  // the front part can be split as well.
  const std::vector<std::string> before = PositionLines(all.substr(0, all.size() - last.size()));
  const std::string lastDay = SharedSample().Summary().lastDay;
  std::string firstOfWeek = lastDay;
  for (const std::string& line : lines) {
    // Dates are eight digits with the year first, so comparing the text orders them by day.
    firstOfWeek = std::min(firstOfWeek, line.substr(0, 8));
    EXPECT_LE(line.substr(0, 8), lastDay);
  }
  // A Saturday and the Sunday after it differ by 1, a Monday by 2.
  EXPECT_LE(std::stoi(lastDay) - std::stoi(firstOfWeek), 2) << "one weekend";
  for (const std::string& line : before) {
    EXPECT_LT(line.substr(0, 8), firstOfWeek);
  }
}

}  // namespace
}  // namespace kv::test
