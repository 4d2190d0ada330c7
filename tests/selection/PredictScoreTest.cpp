// Prediction scores, ranks and colours of the prediction sheet.

#include <gtest/gtest.h>

#include "selection/PredictScore.h"

namespace kv {
namespace {

// One past run is needed, because a runner without runs scores 0 whatever the weights. The jockey
// code is the one the tests put in their lists.
RaceRunner Runner(std::string ten = "", std::string level = "") {
  RaceRunner horse;
  horse.Runs.resize(1);
  horse.JockeyCode = "01126";
  horse.TenIndexText = std::move(ten);
  horse.LevelText = std::move(level);
  return horse;
}

// Fields are numbered from 1 and the array from 0. A field of 0 would wrap to a huge index, so
// callers must start at 1.
RatioLogic Weights(std::initializer_list<std::pair<int, int>> fieldWeights) {
  RatioLogic logic;
  for (const auto& [field, weight] : fieldWeights) {
    logic.Weights[static_cast<size_t>(field - 1)] = weight;
  }
  return logic;
}

struct Lists {
  NameValueList thisWeek, prevWeek, allTime;
  JockeyLists View() const { return {thisWeek, prevWeek, allTime}; }
};

TEST(PredictScore, JockeyWinRateOfThisBlock) {
  Lists lists;
  lists.thisWeek.Add("01126=002000000006");  // 2 wins in 8 rides
  // Rates are per thousand: 2 * 1000 / 8 = 250. With a single weight the score is the value
  // itself.
  EXPECT_EQ(PredictScore(Runner(), Weights({{1, 10}}), lists.View()), 250);
}

TEST(PredictScore, IndexWeightsCountOnlyWhereTheRunnerHasTheValue) {
  const Lists lists;
  const RatioLogic logic = Weights({{10, 20}, {22, 10}});
  // (1000 * 20 + 980 * 10) / 30 = 993, with the fraction dropped. In the next check the missing
  // level also leaves the divisor, so the score is 20000 / 20 = 1000 and not 666.
  EXPECT_EQ(PredictScore(Runner("100000000000", "098000000000"), logic, lists.View()), 993);
  EXPECT_EQ(PredictScore(Runner("100000000000", ""), logic, lists.View()), 1000);
}

TEST(PredictScore, ZeroWithoutRunsOrWithoutADivisor) {
  Lists lists;
  lists.thisWeek.Add("01126=002000000006");
  RaceRunner debut = Runner("100000000000");
  // The listed jockey and the index would both give points; clearing the runs alone brings the
  // score to 0.
  debut.Runs.clear();
  EXPECT_EQ(PredictScore(debut, Weights({{1, 10}, {10, 5}}), lists.View()), 0);
  // An unlisted jockey still counts in the divisor.
  RaceRunner other = Runner("100000000000");
  other.JockeyCode = "09999";
  // (0 * 10 + 1000 * 10) / 20 = 500.
  EXPECT_EQ(PredictScore(other, Weights({{1, 10}, {10, 10}}), lists.View()), 500);
  EXPECT_EQ(PredictScore(Runner(), Weights({{10, 20}}), lists.View()), 0);
  EXPECT_EQ(PredictScore(Runner("100000000000"), RatioLogic{}, lists.View()), 0);
}

TEST(PredictScore, CorrectedValuesUseHosei) {
  RaceRunner horse = Runner();
  horse.PerfText = "U100000000000";
  horse.Hosei = 1000 * 1000 / 995;  // 1005
  const Lists lists;
  EXPECT_EQ(ScoreValues(horse, lists.View())[15], 1000);
  // Index 18 is field 19, the corrected partner of index 15: 1000000 / 1005 gives 995.
  EXPECT_EQ(ScoreValues(horse, lists.View())[18], 1000 * 1000 / 1005);
  EXPECT_EQ(PredictScore(horse, Weights({{19, 1}}), lists.View()), 995);
}

TEST(TipSheet, RanksTiesAndColours) {
  // The set merges the two scores of 993, so tied runners share first rank and 980 is still
  // second. Scores are padded to four characters, which makes text order equal number order.
  const std::set<std::string> scores = {" 993", " 993", " 980", " 970", " 960", "   0"};
  const ScoreRanks ranks = RanksOf(scores);
  EXPECT_EQ(ranks.First, " 993");
  EXPECT_EQ(ranks.Second, " 980");
  EXPECT_EQ(ranks.Third, " 970");
  EXPECT_EQ(ScoreColour(" 993", ranks, 0), kLightCoral);
  EXPECT_EQ(ScoreColour(" 980", ranks, 0), kKhaki);
  EXPECT_EQ(ScoreColour(" 970", ranks, 0), kSkyBlue);
  EXPECT_EQ(ScoreColour(" 960", ranks, 0), std::nullopt);
  // A score outside the first three is coloured here with 11 as the last argument but not with 0;
  // a zero score stays plain even with 20.
  EXPECT_EQ(ScoreColour(" 960", ranks, 11), kPaleTurquoise);
  EXPECT_EQ(ScoreColour("   0", ranks, 20), std::nullopt);

  const ScoreRanks allZero = RanksOf({"   0"});
  // When the best score is itself 0, the runners get grey instead of the first-rank colour.
  EXPECT_EQ(ScoreColour("   0", allZero, 0), kGainsboro);
  const ScoreRanks two = RanksOf({" 900", " 800"});
  EXPECT_EQ(ScoreColour(" 800", two, 20), kKhaki);
  EXPECT_EQ(ScoreColour("", RanksOf({}), 0), std::nullopt);
}

TEST(TipSheet, RowTextsAndMissingLogic) {
  RaceRunner horse = Runner();
  horse.Waku = 3;
  horse.Umaban = 5;
  horse.PerfText = "D099009900990";
  horse.LastText = "340000000000350000";  // no best turf value
  const Lists lists;
  // An absent logic and one without weights must stay distinct: the first gives an empty text, the
  // second a padded 0.
  const std::array<std::optional<RatioLogic>, 3> logics = {Weights({{13, 1}}), std::nullopt,
                                                           RatioLogic{}};
  TipRow row = TipSheetRow(horse, 11, logics, lists.View());
  // The class move is the first character of PerfText.
  EXPECT_EQ(row.ClassMove, "D");
  EXPECT_EQ(ClassMoveShown(row.ClassMove), "降級");
  EXPECT_EQ(row.Course, "000");
  EXPECT_EQ(CourseShown(row.Course, 11), "初芝");
  EXPECT_EQ(row.Scores[0], "   0");
  EXPECT_EQ(row.Scores[1], "");  // beyond the end of RatioList: no score
  EXPECT_EQ(row.Scores[2], "   0");
  EXPECT_EQ(TipSheetRow(horse, 24, logics, lists.View()).Course, "000");
  EXPECT_EQ(CourseShown("000", 24), "初ダ");
  // Track 52 gets 999 from the same runner, so it isn't taken for a first start on turf or dirt.
  EXPECT_EQ(TipSheetRow(horse, 52, logics, lists.View()).Course, "999");
  horse.LastText = "";
  // No stored times at all give "0", which is kept apart from the "000" of a runner that has times
  // but none for this surface.
  EXPECT_EQ(TipSheetRow(horse, 11, logics, lists.View()).Course, "0");
  EXPECT_EQ(CourseShown("345", 11), "");
}

TEST(TipSheet, MemoHintOnePerLine) {
  RatioLogic logic;
  EXPECT_EQ(MemoHint(logic), "");
  logic.Memo = {"a", "b"};
  EXPECT_EQ(MemoHint(logic), "a\nb");
}

}  // namespace
}  // namespace kv
