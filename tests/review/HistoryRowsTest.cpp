/*
 * Checks the texts, colours and alignments of the horse history grid and the summary figures that
 * go with it. HistoryGridTexts turns a runner's past runs into rows of plain text, and HistoryCell
 * adds the style of one cell from those rows, the runs and a summary. The two count rows
 * differently: in the text rows index 0 is the newest run, while in HistoryCell and
 * OpensDevelopment row 0 is the header and the runs start at 1. ComputeHistorySummary is tested
 * apart from the cells, which get a summary filled in by hand.
 */
#include <gtest/gtest.h>

#include "review/HistoryRows.h"
#include "review/ReviewFixtures.h"

namespace kv {
namespace {

using reviewtest::RunOn;

TEST(HistoryRowsTest, WeeksToTheNextOlderRunRoundToTheNearestWeek) {
  // Ten days are 1.43 weeks and round down, eleven are 1.57 and round up. A date that is not eight
  // digits long gives no value instead of a wrong number.
  EXPECT_EQ(WeeksBetween("20240111", "20240101"), 1);  // 10 days
  EXPECT_EQ(WeeksBetween("20240112", "20240101"), 2);  // 11 days
  EXPECT_EQ(WeeksBetween("20240101", "20240101"), 0);
  EXPECT_EQ(WeeksBetween("2024011", "20240101"), std::nullopt);

  RaceRunner horse;
  horse.Runs = {RunOn("20240112", 11, 1600), RunOn("20240101", 11, 1600)};
  const auto rows = HistoryGridTexts(horse, false);
  EXPECT_EQ(rows[0][2], "2");
  EXPECT_EQ(rows[1][2], "");  // the oldest run
}

TEST(HistoryRowsTest, ClassTexts) {
  // The stored text is a class number followed by a grade letter or a blank. A, D and H replace
  // the class text, while E is added behind it, so "10E" keeps its class and "10A" does not. Class
  // 0 has no text of its own, which leaves just the suffix for "0E".
  const std::pair<const char*, const char*> cases[] = {
      {"10E", "1000万特別"},
      {"10A", "ＧⅠ"},
      {"999D", "重賞"},
      {"16 ", "1600万"},
      {"701 ", "新馬"},
      {"702E", "未出走特別"},
      {"703H", "Ｊ・ＧⅢ"},
      {"999 ", "オープン"},
      {"0 ", ""},
      {"0E", "特別"},
      {"", ""},
  };
  for (const auto& [stored, shown] : cases) EXPECT_EQ(ClassCellText(stored), shown) << stored;
}

TEST(HistoryRowsTest, CourseCells) {
  struct Case {
    const char* key;
    const char* text;
    std::optional<PaintColour> colour;
    bool hidden;
  };
  // A key is two digits of course, four of distance and two of track: "05160011" is course 05,
  // 1600 m, track 11. If the distance is not a number it shows as 0, and the surface word is left
  // out although the track is readable.
  const Case cases[] = {
      {"05160011", "東京芝1600", PaintColour{0, 85, 46}, false},
      {"05140024", "東京ダ1400", PaintColour{120, 60, 29}, false},
      {"09300054", "阪神障3000", kGreyColour, false},
      {"05170027", "東京1700", std::nullopt, true},  // sand: no mark, text unseen
      {"05xx0011", "東京0", kGreyColour, false},     // not a number
      {"", "", std::nullopt, false},
  };
  for (const Case& c : cases) {
    const CourseCell cell = CourseCellText(c.key);
    EXPECT_EQ(cell.text, c.text) << c.key;
    EXPECT_EQ(cell.colour, c.colour) << c.key;
    EXPECT_EQ(cell.hidden, c.hidden) << c.key;
  }
}

class HistoryCellTest : public ::testing::Test {
 protected:
  HistoryCellTest() {
    PastRun newest = RunOn("20240501", 11, 1600);
    newest.Grade = "E";
    newest.RunTime = 945;  // 1:34.5
    newest.Going = 2;
    newest.Ten3F = 345;
    newest.Last3FAdj = 338;
    newest.TenIndex = 98;
    newest.LastIndex = 1012;
    newest.SpeedRatio = 1004;
    newest.Level = 990;
    newest.Waku = 5;
    newest.DistanceRatio = 1003;
    // The copy differs from the newest run in its date and track code alone. Its equal times make
    // sure that a difference in highlighting comes from the surface.
    PastRun dirt = newest;
    dirt.RunDate = "20240401";
    dirt.TrackCode = 24;
    dirt.Ten3F = 345;
    // The last argument sets JraFlat and the four use flags to 0, so this run stands for those off
    // the JRA flat.
    PastRun local = RunOn("20240301", 24, 1400, 0, 0);
    local.Ten3F = 371;
    horse.Runs = {newest, dirt, local};
  }
  // The rows are built anew on each call, so a test may change a run and see the result in the
  // next cell. The races's track is fixed at 11, a turf track. Row 0 is the header, so row 1 is
  // Runs[0].
  HistoryCellView Cell(int row, int col, bool indexes = false) {
    rows = HistoryGridTexts(horse, indexes);
    return HistoryCell(horse, rows, row, col, summary, 11, indexes);
  }
  RaceRunner horse;
  std::vector<HistoryRowTexts> rows;
  // These figures equal the newest run's Ten3F, SpeedRatio and Level. They are set by hand so that
  // the highlighting can be tested without the code that computes them.
  HistorySummary summary = [] {
    HistorySummary s;
    s.TenBest = 345;
    s.PerfBest = 1004;
    s.LevelBest = 990;
    return s;
  }();
};

TEST_F(HistoryCellTest, TimesWithOneDecimalAndIndexesInFourPlaces) {
  EXPECT_EQ(Cell(1, 7).text, "1:34.5");
  EXPECT_EQ(Cell(1, 8).text, "34.5");
  // The flag switches columns 8 and 9 from times to indexes. An index is padded to four places, so
  // 98 gets two leading blanks and lines up with 1012.
  EXPECT_EQ(Cell(1, 8, true).text, "  98");
  EXPECT_EQ(Cell(1, 9, true).text, "1012");
  EXPECT_EQ(Cell(1, 8, true).style.align, ReviewAlign::Right);
  EXPECT_EQ(Cell(1, 5).text, "1000万特別");
  EXPECT_EQ(Cell(1, 6).text, "稍");
  EXPECT_EQ(Cell(1, 13).text, "1003");  // bracket 5: "中"
  // The distance ratio appears just in the column of the run's own bracket group; the neighbouring
  // column stays empty.
  EXPECT_EQ(Cell(1, 12).text, "");
}

TEST_F(HistoryCellTest, HighlightsTheBestValuesOnTheRacesSurfaceAndOfTickedRuns) {
  EXPECT_EQ(Cell(1, 8).style.background, kKhakiColour);
  EXPECT_EQ(Cell(2, 8).style.background, std::nullopt);  // the same time on dirt
  // With indexes on, the cell shows 98 and not the time, so the best time must not colour it.
  EXPECT_EQ(Cell(1, 8, true).style.background, std::nullopt);
  EXPECT_EQ(Cell(1, 10).style.background, kStrongColour);
  EXPECT_EQ(Cell(1, 11).style.background, kStrongColour);
  // Columns 10 and 11 lose their colour once the run is unticked, even though its values still
  // equal the best ones in the summary.
  horse.Runs[0].UseRating = 0;
  EXPECT_EQ(Cell(1, 10).style.background, std::nullopt);
  EXPECT_EQ(Cell(1, 11).style.background, std::nullopt);
}

TEST_F(HistoryCellTest, RunsOffTheJraFlatShowTheirValuesGreyAsStored) {
  const HistoryCellView cell = Cell(3, 8);
  // The stored 371 is shown without a decimal point, unlike the 34.5 of a JRA flat run.
  EXPECT_EQ(cell.text, "371");
  EXPECT_EQ(cell.style.text, kGreyColour);
  EXPECT_EQ(cell.style.align, ReviewAlign::Right);
  EXPECT_EQ(Cell(3, 0).text, "0");
  // The check box is still drawn for such a run, although ToggleTick refuses to tick it.
  EXPECT_TRUE(Cell(3, 1).checkBox);
}

TEST_F(HistoryCellTest, HeaderAndFixedAlignments) {
  EXPECT_EQ(Cell(0, 2).text, "間");
  EXPECT_EQ(Cell(0, 14).text, "外");
  EXPECT_EQ(Cell(0, 9).style.background, kHeaderColour);
  EXPECT_EQ(Cell(0, 9).style.align, ReviewAlign::Centre);
  EXPECT_EQ(Cell(1, 3).style.align, ReviewAlign::Left);
  EXPECT_EQ(Cell(1, 4).style.align, ReviewAlign::Centre);
}

TEST(HistoryRowsTest, ARunWithoutCourseDetailsShowsNothingFromTheClassOn) {
  RaceRunner horse;
  horse.Runs = {RunOn("20240101", 11, 1600)};
  horse.Runs[0].CourseKey = "00000000";
  const HistoryRowTexts row = HistoryGridTexts(horse, false)[0];
  EXPECT_EQ(row[3], "20240101");
  EXPECT_EQ(row[4], "00000000");
  for (int col = 5; col < kHistoryColumns; ++col) EXPECT_EQ(row[col], "") << col;
}

TEST(HistoryRowsTest, ARunnerWithoutRunsShowsOneUnracedRow) {
  const auto rows = HistoryGridTexts(RaceRunner{}, false);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0][1], "0");
  EXPECT_EQ(rows[0][3], "未出走");
  // The row exists for display and has no run behind it. Opening it would look for Runs[0] in an
  // empty list, so it must be refused.
  EXPECT_FALSE(OpensDevelopment(rows, 1, 3));
}

TEST(HistoryRowsTest, DevelopmentOpensFromTheDateOrCourseOfARunWithACourse) {
  RaceRunner horse;
  horse.Runs = {RunOn("20240101", 11, 1600), RunOn("20231201", 11, 1600)};
  horse.Runs[1].CourseKey.clear();
  const auto rows = HistoryGridTexts(horse, false);
  // Row 1 is the first run, as the header counts as row 0. Columns 3 and 4 open the development,
  // the class column does not, and neither does row 2, whose course key is empty.
  EXPECT_TRUE(OpensDevelopment(rows, 1, 3));
  EXPECT_TRUE(OpensDevelopment(rows, 1, 4));
  EXPECT_FALSE(OpensDevelopment(rows, 1, 5));
  EXPECT_FALSE(OpensDevelopment(rows, 2, 3));
  EXPECT_FALSE(OpensDevelopment(rows, 0, 3));
}

TEST(HistoryRowsTest, SummaryFollowsTheTickedRunsWithoutChangingTheRunner) {
  RaceRunner horse;
  horse.Runs = {RunOn("20240501", 11, 1600), RunOn("20240401", 11, 1600),
                RunOn("20240301", 24, 1600)};
  // The first two runs are on turf and the third on dirt. Against a turf race the best time is
  // therefore 345, and against a dirt race 360. The means use the three runs whatever their
  // surface: 990, 991 and 992 give 991, and 980, 981 and 982 give 981.
  const int32_t ten[] = {352, 345, 360};
  for (size_t i = 0; i < 3; ++i) {
    horse.Runs[i].Ten3F = ten[i];
    horse.Runs[i].Last3FAdj = ten[i] - 10;
    horse.Runs[i].Waku = 2;
    horse.Runs[i].DistanceRatio = 1002;
    horse.Runs[i].SpeedRatio = 990 + static_cast<int>(i);
    horse.Runs[i].Level = 980 + static_cast<int>(i);
  }
  // The figures come from the runs and not from this text, which holds zeros while the result is
  // 1002. Without any text, however, the four loss figures stay empty.
  horse.LossText = std::string(16, '0');
  // An arbitrary value that must still be there after the computation, which works out the same
  // kind of figures without writing them to the runner.
  horse.PerfNew = 7;
  HistorySummary turf = ComputeHistorySummary(horse, 11, 10);
  EXPECT_EQ(turf.TenBest, 345);
  EXPECT_EQ(turf.LastBest, 335);
  EXPECT_EQ(turf.Loss, (std::array<std::string, 4>{"1002", "1002", "0", "0"}));
  EXPECT_EQ(turf.FinishIndex, "991");
  EXPECT_EQ(turf.PerfBest, 992);
  EXPECT_EQ(turf.Level, "981");
  EXPECT_EQ(turf.LevelBest, 982);
  EXPECT_EQ(ComputeHistorySummary(horse, 24, 10).TenBest, 360);
  EXPECT_EQ(horse.PerfNew, 7);

  horse.Runs[1].UsePace = 0;  // unticked and applied
  horse.Runs[1].UseRating = 0;
  // With the 345 run out, the next turf time, 352, becomes the best.
  EXPECT_EQ(ComputeHistorySummary(horse, 11, 10).TenBest, 352);
  horse.LossText.clear();  // the card has no loss figures for the runner
  EXPECT_EQ(ComputeHistorySummary(horse, 11, 10).Loss, (std::array<std::string, 4>{}));
}

TEST(HistoryRowsTest, Caption) {
  RaceRunner horse;
  horse.Waku = 3;
  horse.Umaban = 5;
  // Blanks are removed inside the name as well as at its end.
  horse.HorseName = "TEST HORSE  ";
  EXPECT_EQ(HistoryCaption(horse), "3枠 5番 TESTHORSE");
}

}  // namespace
}  // namespace kv
