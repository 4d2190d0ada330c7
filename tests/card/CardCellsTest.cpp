/*
 * Checks the text and number helpers behind a card row: cutting stored figure strings by mode,
 * turning a pace index into a time, dividing by Hosei, and counting weeks since the newest run.
 * IndexedHorse supplies a runner whose figures are already stored, so no race files are read. The
 * last test passes such a runner through CardRowTexts, where the same rules meet in one row.
 */
#include <gtest/gtest.h>

#include "card/CardCells.h"

namespace kv {
namespace {

// The index and level texts hold three four-digit fields in the order New, Max, Ave. PerfText puts
// a one-character mark before its three fields, and LossText holds four fields. The newest run
// goes in first, because the interval, previous finish and New-mode checks read Runs.front().
RaceRunner IndexedHorse() {
  RaceRunner horse;
  horse.TenIndexText = "095609600958";
  horse.LastIndexText = "100110010987";
  horse.LevelText = "099510020998";
  horse.PerfText = "D099010051002";
  horse.LossText = "1006100410100000";
  horse.Hosei = 1004;
  PastRun newest;
  newest.TrackCode = 11;
  newest.RunDate = "20231230";
  newest.Finish = 3;
  horse.Runs.push_back(newest);
  return horse;
}

TEST(CardCells, ModePartsOfTheStoredTexts) {
  EXPECT_EQ(ModePart("099510020998", CardMode::New), "0995");
  EXPECT_EQ(ModePart("099510020998", CardMode::Max), "1002");
  EXPECT_EQ(ModePart("099510020998", CardMode::Ave), "0998");
  // A text too short to reach the wanted field gives an empty part, so the first field is not used
  // in its place.
  EXPECT_EQ(ModePart("0995", CardMode::Max), "");
  EXPECT_EQ(PerfModePart("D099010051002", CardMode::Ave), "1002");
  EXPECT_EQ(PerfMark("U099010051002"), 'U');
  EXPECT_EQ(PerfMark(""), ' ');
}

// The quotient counts tenths of a second and is cut, not rounded: 362.97 stays 362 and prints as
// 36.2. A zero time or a zero index prints 0.0.
TEST(CardCells, PaceIndexDrawnAsATime) {
  EXPECT_EQ(PaceTimeText(347, 956), "36.2");  // 347000 div 956 = 362
  EXPECT_EQ(PaceTimeText(347, 1000), "34.7");
  EXPECT_EQ(PaceTimeText(347, 0), "0.0");
  EXPECT_EQ(PaceTimeText(0, 956), "0.0");
}

TEST(CardCells, PaceCellNeedsAFlatRaceAndInNewModeAFlatNewestRun) {
  RaceRunner horse = IndexedHorse();
  EXPECT_EQ(PaceCellIndex(horse, CardMode::New, PaceKind::Ten, 17), 956);
  EXPECT_EQ(PaceCellIndex(horse, CardMode::Max, PaceKind::Agari, 29), 1001);
  EXPECT_EQ(PaceCellIndex(horse, CardMode::Ave, PaceKind::Ten, 27), std::nullopt);  // sand
  EXPECT_EQ(PaceCellIndex(horse, CardMode::Ave, PaceKind::Ten, 51), std::nullopt);  // jump
  // A jump as the newest run empties the New cell, while Ave still gives its stored 958.
  horse.Runs.front().TrackCode = 54;
  EXPECT_EQ(PaceCellIndex(horse, CardMode::New, PaceKind::Ten, 17), std::nullopt);
  EXPECT_EQ(PaceCellIndex(horse, CardMode::Ave, PaceKind::Ten, 17), 958);
  // The Ten cell needs both index texts: it goes empty here although TenIndexText is still filled.
  horse.LastIndexText.clear();
  EXPECT_EQ(PaceCellIndex(horse, CardMode::Ave, PaceKind::Ten, 17), std::nullopt);
}

TEST(CardCells, CorrectedColumnsDivideByHosei) {
  RaceRunner horse = IndexedHorse();
  EXPECT_EQ(CorrectedLevelText(horse, CardMode::Ave), "994");  // 998000 div 1004
  EXPECT_EQ(FinishIndexText(horse, CardMode::New), "D 990");
  EXPECT_EQ(FinishIndexText(horse, CardMode::Max), "D1005");
  EXPECT_EQ(CorrectedFinishIndexText(horse, CardMode::New), "D 986");  // 990000 div 1004
  // With a Hosei of 0 the texts fall back to "0", and the finish index loses its mark as well.
  horse.Hosei = 0;
  EXPECT_EQ(CorrectedLevelText(horse, CardMode::Ave), "0");
  EXPECT_EQ(CorrectedFinishIndexText(horse, CardMode::New), "0");
  EXPECT_EQ(CorrectedValue(998, 1004), 994);
  EXPECT_EQ(CorrectedValue(998, -1), std::nullopt);
}

TEST(CardCells, LossCellsAreEmptyForAJumpRace) {
  auto cells = LossCells("1006100410100000", 11);
  EXPECT_EQ(cells[0], "1006");
  EXPECT_EQ(cells[1], "1004");
  EXPECT_EQ(cells[2], "1010");
  EXPECT_EQ(cells[3], "0");
  for (const auto& cell : LossCells("1006100410100000", 51)) EXPECT_EQ(cell, "");
}

// Days are divided by seven and rounded to the nearest week, so the step from 3 to 4 lies between
// 24 and 25 days.
TEST(CardCells, IntervalInWeeksAndPreviousFinish) {
  RaceRunner horse = IndexedHorse();
  EXPECT_EQ(IntervalWeeks(horse, "20240120"), 3);  // 21 days
  horse.Runs.front().RunDate = "20231227";         // 24 days: 3.43 weeks
  EXPECT_EQ(IntervalWeeks(horse, "20240120"), 3);
  horse.Runs.front().RunDate = "20231226";  // 25 days: 3.57 weeks
  EXPECT_EQ(IntervalWeeks(horse, "20240120"), 4);
  EXPECT_EQ(PreviousFinish(horse), 3);
  RaceRunner debut;
  EXPECT_EQ(IntervalWeeks(debut, "20240120"), std::nullopt);
  EXPECT_EQ(PreviousFinish(debut), std::nullopt);
}

TEST(CardCells, RowTextsOfARunnerWithAndWithoutRuns) {
  RaceRunner horse = IndexedHorse();
  horse.Umaban = 7;
  horse.HorseName = "NAME";
  horse.PrevJockey = "PREV";
  // A finish of -1 leaves the cell blank; the debut runner below shows that a real finish is drawn
  // even without past runs.
  horse.RaceFinish = -1;
  CardView view{CardMode::Max, PaceKind::Agari, 17, "20240120", 345};
  CardRow row = CardRowTexts(horse, view);
  EXPECT_EQ(row.Umaban, "7");
  EXPECT_EQ(row.PrevJockey, "PREV");
  EXPECT_EQ(row.Interval, "3");
  EXPECT_EQ(row.PrevFinish, "3");
  EXPECT_EQ(row.Pace, "34.4");  // 345000 div 1001 = 344
  EXPECT_EQ(row.FinishIndex, "D1005");
  EXPECT_EQ(row.CorrectedFinishIndex, "D1000");  // 1005000 div 1004
  EXPECT_EQ(row.Level, "1002");
  EXPECT_EQ(row.CorrectedLevel, "998");
  EXPECT_EQ(row.Loss[0], "1006");
  EXPECT_EQ(row.Finish, "");

  RaceRunner debut;
  // Without runs a leftover PrevJockey must not reach the row.
  debut.PrevJockey = "STALE";
  debut.RaceFinish = 1;
  CardRow empty = CardRowTexts(debut, view);
  EXPECT_EQ(empty.PrevJockey, "");
  EXPECT_EQ(empty.Level, "");
  EXPECT_EQ(empty.Loss[0], "");
  EXPECT_EQ(empty.Finish, "1");
}

}  // namespace
}  // namespace kv
