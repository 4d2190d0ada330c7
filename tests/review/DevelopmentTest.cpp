/*
 * Checks how race and runner records become the rows, grid cells and corner diagrams of a race's
 * development. Runner lines built by Se pass through FieldRows, which orders them and adds
 * distance and speed; the resulting rows feed the averages, the grid texts and the cell colours.
 * Position lines give FieldRows its lane distances, and on their own they give DiagramPoints the
 * order and lane of each horse at a point. The tests share no state, only the small builder
 * functions defined between them. Expected pixels and speeds are worked out by hand from those
 * inputs.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "position/PositionFixtures.h"
#include "review/DevelopmentDiagram.h"
#include "review/DevelopmentField.h"
#include "review/DevelopmentGrid.h"
#include "support/RecordBuilder.h"

namespace kv {
namespace {

using testing::PositionBlockText;
using testing::PositionLineText;

// An "SE" line: horse number, bracket, order of crossing the line, final position, abnormality
// and time ("1345" = 1:34.5).
std::string Se(int umaban, int arrival, int finish, int abnormality = 0,
               const char* time = "1345") {
  // The order of crossing the line and the final position are separate fields, so a test can fill
  // one and leave the other at 0. The bracket puts two horses together: 1 and 2 in bracket 1, 3
  // and 4 in bracket 2.
  RecordBuilder se("SE", 555);
  se.SetNumber(28, (umaban + 1) / 2, 1)
      .SetNumber(29, umaban, 2)
      .Set(41, "HORSE" + std::to_string(umaban));
  se.SetNumber(332, abnormality, 1).SetNumber(333, arrival, 2).SetNumber(335, finish, 2);
  se.Set(339, time);
  std::string line = se.bytes();
  return line.substr(0, line.size() - 2);
}

std::vector<int> Horses(const std::vector<FieldRunner>& rows) {
  std::vector<int> horses;
  for (const auto& row : rows) horses.push_back(row.Umaban);
  return horses;
}

std::vector<FieldRunner> Rows(const std::vector<std::string>& lines, bool jra = true,
                              const std::string& position = "") {
  // The views point into the caller's strings, which stay alive for the whole call. The nominal
  // distance is fixed at 1600, so any other distance in a result must come from the position line.
  std::vector<std::string_view> views(lines.begin(), lines.end());
  return FieldRows(views, jra, position, 1600);
}

TEST(DevelopmentFieldTest, DeadHeatsTakeConsecutiveRows) {
  // Horses 3 and 4 share second place; the next horse crosses the line fourth.
  const auto rows = Rows({Se(1, 4, 4), Se(2, 1, 1), Se(3, 2, 2), Se(4, 2, 2), ""});
  // The tied horses appear by number, 3 before 4, and horse 1 takes the fourth row. The empty
  // fifth line gives no row at all.
  EXPECT_EQ(Horses(rows), (std::vector<int>{2, 3, 4, 1}));
}

TEST(DevelopmentFieldTest, RunnersWithoutAPlaceFollowTheFinishersInGroupOrder) {
  const auto rows =
      Rows({Se(1, 0, 0, 5, "0000"), Se(2, 2, 2), Se(3, 0, 0, 4, "0000"), Se(4, 0, 0, 1, "0000"),
            Se(5, 0, 0, 3, "0000"), Se(6, 1, 1), Se(7, 0, 0, 2, "0000"), Se(8, 0, 0, 1, "0000")});
  // After finishers 6 and 2 the abnormality codes follow in the order 1, 3, 2, 4, 5, not by size:
  // horse 5 with code 3 stands before horse 7 with code 2. Horses 4 and 8 share code 1 and stay in
  // number order.
  EXPECT_EQ(Horses(rows), (std::vector<int>{6, 2, 4, 8, 5, 7, 3, 1}));
  const auto texts = DevelopmentGridTexts(rows);
  EXPECT_EQ(texts[2][0], "消");
  EXPECT_EQ(texts[2][3], "");  // no time
  EXPECT_EQ(texts[4][0], "外");
  EXPECT_EQ(texts[6][0], "止");
  EXPECT_EQ(texts[7][0], "失");
  EXPECT_EQ(texts[0][0], "1");
}

TEST(DevelopmentFieldTest, DistanceAndSpeedFromThePositionLineAtJraCourses) {
  // 1600 m: horse 1 in lane 3 at points 6 and 5 ran 1608 m.
  const std::string line = PositionLineText(
      "2024050105010101", 1600, 11, 2,
      {PositionBlockText({{1, 1}, {1, 3}, {1, 3}, {1, 1}, {1, 1}, {1, 1}, {1, 1}}),
       PositionBlockText({{2, 1}, {2, 1}, {2, 1}, {2, 1}, {2, 1}, {2, 1}, {2, 1}})});
  const auto rows = Rows({Se(1, 1, 1, 0, "1360"), Se(2, 2, 2, 0, "1362")}, true, line);
  EXPECT_EQ(rows[0].RunDistance, 1608);
  // "1360" is 1:36.0, or 960 tenths of a second. With 600 tenths to the minute, 1608 * 600 / 960
  // gives 1005 metres per minute.
  EXPECT_DOUBLE_EQ(rows[0].Speed, 1608 * 600.0 / 960);
  EXPECT_EQ(rows[1].RunDistance, 1600);

  // Without a position line the nominal distance is used unchanged.
  const auto nominal = Rows({Se(1, 1, 1, 0, "1360")});
  EXPECT_EQ(nominal[0].RunDistance, 1600);
  // A time of zero gives speed 0 and must never reach the division.
  EXPECT_EQ(Rows({Se(1, 1, 1, 0, "0000")})[0].Speed, 0.0);
}

TEST(DevelopmentFieldTest, LocalRacesAreOrderedByTheFinalPositionWithoutDistances) {
  // The order of crossing the line is 0 for both, so the final position decides and is also what
  // ArrivalOrder reports. A time is present, but with no distance the speed stays 0.
  const auto rows = Rows({Se(1, 0, 2), Se(2, 0, 1)}, false);
  EXPECT_EQ(Horses(rows), (std::vector<int>{2, 1}));
  EXPECT_EQ(rows[0].ArrivalOrder, 1);
  EXPECT_EQ(rows[0].RunDistance, 0);
  EXPECT_EQ(rows[0].Speed, 0.0);
}

TEST(DevelopmentFieldTest, AveragesOverRunnersWithATime) {
  EXPECT_EQ(ComputeFieldAverages({}).DistanceText, "-");
  EXPECT_EQ(ComputeFieldAverages({}).SpeedText, "-");
  std::vector<FieldRunner> rows(3);
  rows[0].RunTime = 960, rows[0].RunDistance = 1608, rows[0].Speed = 1005;
  rows[1].RunTime = 962, rows[1].RunDistance = 1601, rows[1].Speed = 998.5;
  // This row keeps a zero time and is left out of the divisor: (1608 + 1601) / 2 is 1604.50, where
  // dividing by three would give about 1069.67.
  rows[2].RunDistance = 0;  // scratched
  const FieldAverages averages = ComputeFieldAverages(rows);
  EXPECT_EQ(averages.DistanceText, "1604.50");
  EXPECT_EQ(averages.SpeedText, "1001.75");
  EXPECT_EQ(averages.BestSpeedText, "1005.00");
}

TEST(DevelopmentFieldTest, HeaderTexts) {
  RecordBuilder ra("RA", 1272);
  // The key holds the date 20240526, then course 05, meeting 02, day 08 and race 11. Leading zeros
  // disappear in the caption, and so do the blanks inside the race name.
  ra.Set(12, "2024052605020811")
      .Set(33, "TOKYO  CUP")
      .Set(698, "2400")
      .Set(706, "11")
      .Set(710, "C ");
  const DevelopmentHeader jra = DevelopmentHeaderOf(ra.bytes());
  EXPECT_EQ(jra.Caption, "2024東京2回8日11Ｒ TOKYOCUP");
  EXPECT_EQ(jra.DateText, "2024年5月26日");
  EXPECT_EQ(jra.CourseText, "東京芝(左)2400[C]");
  EXPECT_TRUE(jra.JraCourse);

  // Offset 20 is the course code inside the key that starts at 12. With a blank course letter the
  // brackets are left out altogether.
  ra.Set(20, "44").Set(706, "24").Set(710, "  ");
  const DevelopmentHeader local = DevelopmentHeaderOf(ra.bytes());
  EXPECT_EQ(local.Caption, "2024大井2回8日11Ｒ TOKYOCUP");
  EXPECT_EQ(local.CourseText, "大井ダ(右)2400");
  EXPECT_FALSE(local.JraCourse);
}

TEST(DevelopmentFieldTest, TrackTexts) {
  // These texts are shorter than the time table's labels: code 25 is ダ(左) here, without the 内
  // found there. A code that is not covered, such as 30, gives an empty text.
  const std::pair<int, const char*> cases[] = {
      {10, "芝(直)"}, {16, "芝(左)"}, {17, "芝(右)"}, {25, "ダ(左)"}, {26, "ダ(右)"},
      {27, "サ(左)"}, {28, "サ(右)"}, {29, "ダ(直)"}, {55, "障害"},   {30, ""}};
  for (const auto& [track, text] : cases) EXPECT_EQ(TrackText(track), text) << track;
}

TEST(DevelopmentGridTest, TimesAndMarks) {
  // Times are tenths of a second: 945 is 94.5 seconds, shown as 1:34.5. The minute is written even
  // when it is 0, and the last digit even when it is 0.
  EXPECT_EQ(DevelopmentTimeText(945), "1:34.5");
  EXPECT_EQ(DevelopmentTimeText(573), "0:57.3");
  EXPECT_EQ(DevelopmentTimeText(940), "1:34.0");
  EXPECT_EQ(DevelopmentTimeText(0), "");
  EXPECT_EQ(AbnormalityMark(6), "再");
  EXPECT_EQ(AbnormalityMark(0), "");
}

TEST(DevelopmentGridTest, ThisHorseIsRedTheWinnerYellowThePickedHorseAqua) {
  std::vector<FieldRunner> rows(3);
  for (int i = 0; i < 3; ++i) {
    rows[i].Umaban = i + 1;
    rows[i].Waku = i + 1;
    rows[i].Finish = i + 1;
    rows[i].RunTime = 960;
    rows[i].RunDistance = 1600 + i;
    rows[i].Speed = 1000 + i;
  }
  const auto texts = DevelopmentGridTexts(rows);
  const FieldAverages averages = ComputeFieldAverages(rows);
  // The marks hold horse numbers, not rows. In this test the two happen to be equal, since horse i
  // stands in row i below the heading.
  DevelopmentMarks marks{.ThisHorse = 3, .Winner = 1, .Picked = 2};
  // The lambda refers to marks by reference, so the later change of Picked takes effect in the
  // next call.
  auto name = [&](int row) { return DevelopmentCell(rows, texts, row, 2, marks, averages).style; };
  EXPECT_EQ(name(1).background, kYellowColour);
  EXPECT_EQ(name(2).background, kAquaColour);
  EXPECT_EQ(name(3).background, kRedColour);
  EXPECT_EQ(name(3).text, kWhiteColour);
  EXPECT_EQ(name(3).align, ReviewAlign::Left);
  marks.Picked = 3;  // picking this horse keeps it red
  EXPECT_EQ(name(3).background, kRedColour);
  // Horse 2 lost its colour when the pick moved to horse 3, and it is neither this horse nor the
  // winner.
  EXPECT_EQ(MarkColour(2, marks), std::nullopt);

  auto cell = [&](int row, int col) {
    return DevelopmentCell(rows, texts, row, col, marks, averages);
  };
  EXPECT_EQ(cell(1, 1).style.background, kWhiteColour);  // bracket 1, normal text
  // An unset text colour leaves the normal one in place; bracket 2 needs white text on its
  // background.
  EXPECT_EQ(cell(1, 1).style.text, std::nullopt);
  EXPECT_EQ(cell(2, 1).style.text, kWhiteColour);
  EXPECT_EQ(cell(1, 5).style.background, (PaintColour{220, 220, 220}));  // below the average
  // The speeds are 1000, 1001 and 1002 with an average of 1001. The highest gets the strong colour
  // in place of the one for values above the average.
  EXPECT_EQ(cell(3, 5).style.background, kStrongColour);                 // the best speed
  EXPECT_EQ(cell(3, 4).style.background, (PaintColour{199, 165, 204}));  // above the average
  // 1601 is exactly the average distance, and a value equal to the average is not coloured.
  EXPECT_EQ(cell(2, 4).style.background, std::nullopt);
  // Row 5 lies beyond the three runners, so the row must be checked against their number before it
  // is used as an index.
  EXPECT_EQ(cell(5, 1).style.background, std::nullopt);  // an empty row
  EXPECT_EQ(cell(0, 5).text, "m/min");
}

TEST(DevelopmentGridTest, PickingNeedsAHorseAndShownDiagrams) {
  std::vector<FieldRunner> rows(2);
  rows[0].Umaban = 7;
  rows[1].Umaban = 3;
  // Row 0 is the heading, so row 2 is the second runner, horse 3. A result of 0 means that nothing
  // is picked: diagrams hidden, heading clicked or row past the end.
  EXPECT_EQ(PickAt(rows, 2, true), 3);
  EXPECT_EQ(PickAt(rows, 2, false), 0);
  EXPECT_EQ(PickAt(rows, 0, true), 0);
  EXPECT_EQ(PickAt(rows, 3, true), 0);
}

// A 1400 m race (points 4 to 1; corners 3 and 2) of two runners.
std::string SprintLine(const char* course) {
  // The course code is put into the key after the date and decides the handedness. Each pair is
  // order and lane, listed from point 4 down to 1, so at point 2 the second horse is second in
  // lane 3.
  return PositionLineText(std::string("20240501") + course + "010101", 1400, 11, 2,
                          {PositionBlockText({{1, 1}, {1, 1}, {1, 1}, {1, 1}}),
                           PositionBlockText({{2, 1}, {3, 2}, {2, 3}, {2, 1}})});
}

TEST(DevelopmentDiagramTest, ASprintLeavesTheDiagramsOfTheFarTurnEmpty) {
  const auto right = DiagramPoints(SprintLine("09"));
  // Right-handed images 0 and 1 show points 6 and 5, which a 1400 m race does not have. On a
  // left-handed course the images are mirrored, and 2 and 3 stay empty instead.
  EXPECT_TRUE(right[0].empty());
  EXPECT_TRUE(right[1].empty());
  EXPECT_EQ(right[2].size(), 2u);
  EXPECT_EQ(right[3].size(), 2u);
  const auto left = DiagramPoints(SprintLine("05"));
  EXPECT_EQ(left[0].size(), 2u);
  EXPECT_EQ(left[1].size(), 2u);
  EXPECT_TRUE(left[2].empty());
  EXPECT_TRUE(left[3].empty());
}

TEST(DevelopmentDiagramTest, PointsByOrderAndLane) {
  // Right-handed, image 3 (centre 50, 0; base 315°; point 2): orders 1 and 2, the largest order
  // turns the image by 1°: 314° at radius 127 and 316° at radius 141.
  const auto right = DiagramPoints(SprintLine("09"));
  ASSERT_EQ(right[3].size(), 2u);
  EXPECT_EQ(right[3][0].umaban, 1);
  // Lane 1 has radius 127 and each further lane adds 7, so lane 3 has 141. The point is the centre
  // plus radius times cosine: 50 + 127 * cos 314° is 138.2, drawn at 138.
  EXPECT_EQ(right[3][0].x, 138);
  // Screen y grows downwards, so the sine is subtracted: 0 - 127 * sin 314° is 91.4, drawn at 91.
  EXPECT_EQ(right[3][0].y, 91);
  EXPECT_EQ(right[3][1].x, 151);
  EXPECT_EQ(right[3][1].y, 98);
  // Left-handed, image 0 (centre 200, 0; base 225°; point 2): 226° and 224° at radius 127, 141.
  const auto left = DiagramPoints(SprintLine("05"));
  ASSERT_EQ(left[0].size(), 2u);
  // Left-handed images turn the other way. The leader starts at 225 + 1 degrees and each later
  // order goes back by 2, so the second horse is at 224.
  EXPECT_EQ(left[0][0].x, 112);
  EXPECT_EQ(left[0][0].y, 91);
  EXPECT_EQ(left[0][1].x, 99);
  EXPECT_EQ(left[0][1].y, 98);
}

// A line whose runners all run first in lane 1, except at `point` where each horse has the order
// and lane given (1-based, as stored).
std::string LineWithItemsAt(const std::string& raceKey, int distance, int point,
                            const std::vector<std::pair<int, int>>& orderLanePerHorse) {
  // Up to 1400 m a line holds four points, above that seven. A point outside this range would
  // match no item, and all runners would keep the filler.
  const int points = distance <= 1400 ? 4 : 7;
  std::vector<std::string> blocks;
  for (const auto& item : orderLanePerHorse) {
    std::vector<std::pair<int, int>> items;
    // Blocks list the highest point first, so the loop counts down; counting up would put the item
    // at the wrong corner.
    for (int p = points; p >= 1; --p) items.push_back(p == point ? item : std::pair{1, 1});
    blocks.push_back(PositionBlockText(items));
  }
  return PositionLineText(raceKey, distance, 17, static_cast<int>(blocks.size()), blocks);
}

TEST(DevelopmentDiagramTest, PointsOnExactHalvesRoundToTheEvenPixel) {
  struct Case {
    const char* what;
    std::string line;
    size_t image;
    int umaban, x, y;
  };
  // Right-handed unless course 05; the last-placed runner (order 16) turns the image by 15°.
  const Case cases[] = {
      // Image 2 (centre 50, 200; base 45°): 45 - 15 + 2 * 15 = 60°, radius 169: x = 50 + 84.5.
      {"cos 60° on the far turn",
       LineWithItemsAt("2024012806010905", 1200, 3, {{1, 1}, {2, 1}, {3, 1}, {16, 7}}), 2, 4, 134,
       54},
      // 45 - 15 = 30°, radius 141: y = 200 - 70.5.
      {"sin 30°", LineWithItemsAt("2024012806010905", 1200, 3, {{1, 3}, {16, 1}}), 2, 1, 172, 130},
      // Image 1 (centre 200, 200; base 135°, point 5): 120°, radius 169: x = 200 - 84.5.
      {"cos 120°", LineWithItemsAt("2024012806010910", 1800, 5, {{1, 7}, {16, 1}}), 1, 1, 116, 54},
      // Image 0 (centre 200, 0; base 225°, point 6): 210°, radius 141: y = 0 + 70.5.
      {"sin 210°", LineWithItemsAt("2024012806010910", 1800, 6, {{1, 3}, {16, 1}}), 0, 1, 78, 70},
      // Left-handed, image 3 (centre 50, 0; base 315°, point 6): 315 + 15 - 30 = 300°, radius 169.
      {"left-handed cos 300°", LineWithItemsAt("2024050205010910", 1800, 6, {{16, 7}}), 3, 1, 134,
       146},
  };
  for (const Case& c : cases) {
    const auto points = DiagramPoints(c.line);
    const auto& image = points.at(c.image);
    // The horse is searched by number, so the check does not depend on the order of the points
    // within an image.
    const auto found = std::find_if(image.begin(), image.end(),
                                    [&](const DiagramPoint& p) { return p.umaban == c.umaban; });
    // The assertion must stop the test here, since the lines below dereference the iterator.
    ASSERT_NE(found, image.end()) << c.what;
    EXPECT_EQ(found->x, c.x) << c.what;
    EXPECT_EQ(found->y, c.y) << c.what;
  }
}

TEST(DevelopmentDiagramTest, UnrecordedItemsAndMissingBlocksGiveNoPoint) {
  const std::string line = PositionLineText(
      "2024050109010101", 1400, 11, 3,
      {PositionBlockText({{1, 1}, {1, 1}, {1, 1}, {1, 1}}),
       PositionBlockText({{0, 0}, {0, 0}, {0, 0}, {0, 0}})});  // horse 3 has no block
  const auto points = DiagramPoints(line);
  // A pair of zeros means that nothing was recorded, so horse 2 gets no point. The line announces
  // three runners but carries two blocks, and horse 3 is skipped too.
  ASSERT_EQ(points[3].size(), 1u);
  EXPECT_EQ(points[3][0].umaban, 1);
  // Only horse 1 has an order: the image keeps its base angle, 315°.
  EXPECT_EQ(points[3][0].x, 140);
  EXPECT_EQ(points[3][0].y, 90);
}

TEST(DevelopmentDiagramTest, TheFinishIsDrawnBottomLeftOnRightHandedCoursesAndBottomRightOnLeft) {
  // The finish belongs to the image of point 6, which is image 0 on right-handed courses and image
  // 3 on left-handed ones.
  const DiagramImage right = DiagramImageAt(0, false);
  EXPECT_TRUE(right.finish);
  EXPECT_EQ(right.point, 6);
  EXPECT_EQ(right.left, 0);
  EXPECT_EQ(right.top, 200);
  const DiagramImage left = DiagramImageAt(3, true);
  EXPECT_TRUE(left.finish);
  EXPECT_EQ(left.point, 6);
  EXPECT_EQ(left.left, 250);
  EXPECT_EQ(left.top, 200);
  EXPECT_EQ(left.finishLine.x1, 50);
  EXPECT_EQ(left.arrow[0].x2, 70);  // pointing right
  for (int i = 1; i < 4; ++i) EXPECT_FALSE(DiagramImageAt(i, false).finish) << i;
  EXPECT_TRUE(IsLeftHanded(4) && IsLeftHanded(5) && IsLeftHanded(7));
  EXPECT_FALSE(IsLeftHanded(9));
}

TEST(DevelopmentDiagramTest, DiagramAreaByTrack) {
  // An empty line hides the diagrams without a text, unlike a jump race below, which hides them
  // and says so.
  EXPECT_FALSE(DiagramAreaOf("").shown);
  EXPECT_EQ(DiagramAreaOf("").panelText, "");
  const auto turf = DiagramAreaOf(SprintLine("09"));
  EXPECT_TRUE(turf.shown);
  EXPECT_EQ(turf.background, (PaintColour{118, 178, 118}));
  // The lines here have no runners, as the area is decided by the track code. Code 28, named サ by
  // TrackText, gets the dirt background.
  const std::string dirt = PositionLineText("2024050109010101", 1200, 28, 0, {});
  EXPECT_EQ(DiagramAreaOf(dirt).background, (PaintColour{205, 187, 144}));
  EXPECT_EQ(DiagramAreaOf(PositionLineText("2024050104010101", 1000, 10, 0, {})).panelText, "直線");
  const auto jump = DiagramAreaOf(PositionLineText("2024050109010101", 3000, 54, 0, {}));
  EXPECT_FALSE(jump.shown);
  EXPECT_EQ(jump.panelText, "障害");
}

}  // namespace
}  // namespace kv
