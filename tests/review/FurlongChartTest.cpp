/*
 * Checks the furlong chart's arithmetic and texts without opening a window. The tests build
 * runners from fixed-width index texts and follow them through the chart's steps: one early and
 * one late value per mode, a scale over the field, and labels placed on a panel of W by H pixels.
 * The captions, the cycling of the modes and the hint text for a runner are checked on their own.
 * The tests share no state, since each builds its own runners.
 */
#include <gtest/gtest.h>

#include <vector>

#include "review/FurlongChart.h"
#include "review/ReviewFixtures.h"

namespace kv {
namespace {

constexpr int W = kFurlongPanelWidth;
constexpr int H = kFurlongPanelHeight;

// Repeats one value in the three four-digit fields of each text, so the runner has the same values
// whichever mode is asked for: Runner(1, 1000, 950) gives "100010001000" and "095009500950".
// Values must stay within 0 to 9999, as a fifth digit would shift the fields behind it.
RaceRunner Runner(int waku, int early, int late) {
  RaceRunner horse;
  horse.Waku = waku;
  horse.Umaban = waku;
  char text[16];
  std::snprintf(text, sizeof text, "%04d%04d%04d", early, early, early);
  horse.TenIndexText = text;
  std::snprintf(text, sizeof text, "%04d%04d%04d", late, late, late);
  horse.LastIndexText = text;
  return horse;
}

TEST(FurlongChartTest, PositionsFollowTheScaleAndOnlyRunnersWithValuesAreShown) {
  std::vector<RaceRunner> horses = {Runner(1, 1000, 950), Runner(2, 900, 1050), Runner(3, 0, 0)};
  // The scale runs from 900 to 1000 early and from 950 to 1050 late; the runner with zeros does
  // not stretch it. Runner 1 has the highest early and the lowest late value, so it sits at the
  // right end of the bottom line. Runner 2 is the opposite: x is 70 and y is H - (H - 120) - 80 =
  // 40, the top.
  const auto labels = FurlongLabels(horses, 0, W, H);
  ASSERT_EQ(labels.size(), 3u);
  EXPECT_EQ(labels[0].text, "①");
  EXPECT_EQ(labels[0].x, (W - 120) + 70);
  EXPECT_EQ(labels[0].y, H - 80);
  EXPECT_EQ(labels[1].x, 70);
  EXPECT_EQ(labels[1].y, H - (H - 120) - 80);
  EXPECT_EQ(labels[0].colour, kWhiteColour);
  EXPECT_EQ(labels[1].colour, kBlackColour);
  EXPECT_TRUE(labels[0].shown);
  EXPECT_FALSE(labels[2].shown);
}

TEST(FurlongChartTest, ARaceOfTwelveUsesTwelveLabels) {
  std::vector<RaceRunner> horses;
  // Brackets run 1 to 8 and then start again at 1, so index 8 has bracket 1 and must get the same
  // colour as index 0.
  for (int i = 0; i < 12; ++i) horses.push_back(Runner(i % 8 + 1, 900 + i, 900 + 2 * i));
  const auto labels = FurlongLabels(horses, 1, W, H);
  ASSERT_EQ(labels.size(), 12u);
  EXPECT_EQ(labels[11].text, "⑫");
  EXPECT_EQ(labels[8].colour, kWhiteColour);  // bracket 1 again
  // Twenty runners are more than the chart has labels for, so the result stops at 18. Index 17 is
  // one of the added runners, whose bracket 9 lies outside 1 to 8.
  horses.resize(20, Runner(9, 950, 950));
  EXPECT_EQ(FurlongLabels(horses, 1, W, H).size(), 18u);
  EXPECT_EQ(FurlongLabels(horses, 1, W, H)[17].colour, std::nullopt);  // no bracket colour
}

TEST(FurlongChartTest, ARunnerOnAnEarlierOneMovesFourPixelsRightAndDownOnce) {
  std::vector<RaceRunner> horses = {Runner(1, 1000, 950), Runner(2, 900, 1050),
                                    Runner(3, 1000, 950), Runner(4, 1000, 950)};
  const auto labels = FurlongLabels(horses, 0, W, H);
  EXPECT_EQ(labels[2].x, labels[0].x + 4);
  EXPECT_EQ(labels[2].y, labels[0].y + 4);
  // The fourth lies on the first (and not on the moved third): moved once, like the third.
  EXPECT_EQ(labels[3].x, labels[0].x + 4);
  EXPECT_EQ(labels[3].y, labels[0].y + 4);
}

TEST(FurlongChartTest, WithoutAnyValueFrom751TheMinimumStays1100) {
  // The minimum starts at 1100 and ignores values of 750 or less, while the maximum takes them.
  // With low values alone the minimum therefore ends above the maximum, 1100 against 700.
  std::vector<FurlongValues> values = {{700, 650}, {600, 740}};
  const FurlongScale scale = FurlongScaleOf(values);
  EXPECT_EQ(scale.earlyMin, 1100);
  EXPECT_EQ(scale.lateMin, 1100);
  EXPECT_EQ(scale.earlyMax, 700);
  EXPECT_EQ(scale.lateMax, 740);
  // A low value does not lower the minimum of the others, and its runner lands left of and
  // below the chart's origin.
  EXPECT_EQ(FurlongScaleOf({{700, 650}, {950, 900}}).earlyMin, 950);
  // The early scale starts at 950 and the late one at 900, so 700 and 650 give negative offsets.
  // The label is not clamped to the chart: x falls below 70 and y, which grows downwards, passes H
  // - 80.
  std::vector<RaceRunner> horses = {Runner(1, 700, 650), Runner(2, 950, 900),
                                    Runner(3, 1000, 1000)};
  const auto labels = FurlongLabels(horses, 0, W, H);
  EXPECT_TRUE(labels[0].shown);
  EXPECT_LT(labels[0].x, 70);
  EXPECT_GT(labels[0].y, H - 80);
}

TEST(FurlongChartTest, ASharedValuePutsEveryRunnerOnTheMiddleOfThatAxis) {
  // Both early values are 950, so that axis has no width to divide by and the middle is used
  // instead. The late axis still has a range, 900 to 1000, and places runner 1 at its bottom.
  std::vector<RaceRunner> horses = {Runner(1, 950, 900), Runner(2, 950, 1000)};
  const auto labels = FurlongLabels(horses, 2, W, H);
  EXPECT_EQ(labels[0].x, (W - 120) / 2 + 70);
  EXPECT_EQ(labels[1].x, (W - 120) / 2 + 70);
  EXPECT_EQ(labels[0].y, H - 80);
}

TEST(FurlongChartTest, ModesCycleBackAfterThreeTitleDoubleClicks) {
  for (int start = 0; start < 3; ++start) {
    EXPECT_EQ(NextFurlongMode(NextFurlongMode(NextFurlongMode(start))), start);
  }
  EXPECT_EQ(FurlongCaption(0), "分布図（最新）");
  EXPECT_EQ(FurlongCaption(1), "分布図（最高）");
  EXPECT_EQ(FurlongCaption(2), "分布図（平均）");
  EXPECT_EQ(FurlongCaption(3), "分布図");
}

TEST(FurlongChartTest, ValuesOfTheMode) {
  RaceRunner horse;
  // The fields read 0950, 0980, 1000 and 1010, 1040, 1020, one for each mode from 0 to 2.
  horse.TenIndexText = "095009801000";
  horse.LastIndexText = "101010401020";
  EXPECT_EQ(FurlongValuesOf(horse, 0).early, 950);
  EXPECT_EQ(FurlongValuesOf(horse, 1).late, 1040);
  EXPECT_EQ(FurlongValuesOf(horse, 2).early, 1000);
  horse.LastIndexText.clear();
  // The early text is still filled, yet the early value is 0: a runner needs both texts to have
  // values.
  EXPECT_EQ(FurlongValuesOf(horse, 1).early, 0);
}

TEST(FurlongChartTest, HintsNoteTheSurfaceExperience) {
  RaceRunner horse;
  horse.Waku = 4;
  horse.Umaban = 7;
  horse.HorseName = "SOME\x81\x40HORSE ";  // a full-width blank inside
  horse.Runs = {reviewtest::RunOn("20240101", 11, 1600)};
  // Here each mode has six digits, three for turf and three for dirt: 350 and 000, then 348 and
  // 000, then 352 and 000. Modes 1 and 2 look for a missing value on the race's surface, while
  // mode 0 compares the surface of the newest run, which is turf. Track 51 is neither surface and
  // gets no note.
  horse.TenText = "350000348000352000";  // turf values only
  struct Case {
    int mode;
    int raceTrack;
    const char* note;
  };
  const Case cases[] = {
      {0, 24, "\n前走芝"},
      {0, 11, ""},
      {1, 24, "\nダート未出走"},
      {1, 11, ""},
      {2, 29, "\nダート未出走"},
      {2, 17, ""},
      {1, 51, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FurlongHint(horse, c.mode, c.raceTrack), std::string("4枠7番\nSOMEHORSE") + c.note)
        << c.mode << " " << c.raceTrack;
  }
  horse.Runs[0].TrackCode = 24;
  EXPECT_EQ(FurlongHint(horse, 0, 11), "4枠7番\nSOMEHORSE\n前走ダート");
  horse.TenText = "000350000348000352";  // dirt values only
  EXPECT_EQ(FurlongHint(horse, 1, 11), "4枠7番\nSOMEHORSE\n芝未出走");
  EXPECT_EQ(FurlongHint(horse, 2, 11), "4枠7番\nSOMEHORSE\n芝未出走");
}

}  // namespace
}  // namespace kv
