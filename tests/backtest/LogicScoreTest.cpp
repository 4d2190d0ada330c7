#include <gtest/gtest.h>

#include "backtest/Backtest.h"
#include "backtest/LogicScore.h"

namespace kv {
namespace {

RaceFigures RaceOn(const std::string& date, int raceNo,
                   std::initializer_list<std::pair<const char*, int>> jockeysAndFinishes) {
  RaceFigures race;
  race.Date = date;
  race.RaceNo = raceNo;
  int horse = 0;
  for (const auto& [jockey, finish] : jockeysAndFinishes) {
    RunnerFigures runner;
    runner.Umaban = ++horse;
    runner.JockeyCode = jockey;
    runner.Finish = finish;
    runner.RunCount = 3;
    race.Runners.push_back(runner);
  }
  return race;
}

RatioLogic Weights(std::initializer_list<std::pair<int, int>> fieldAndWeight) {
  RatioLogic logic;
  for (const auto& [field, weight] : fieldAndWeight) logic.Weights[size_t(field - 1)] = weight;
  return logic;
}

TEST(LogicScore, JockeyRatesAreThoseBeforeTheRaceDayByWeek) {
  // Weight 10 on this block's win rate and 10 on the previous block's.
  LogicScorer thisBlock(Weights({{1, 10}}));
  LogicScorer prevBlock(Weights({{2, 10}}));
  const RaceFigures saturday = RaceOn("20190720", 1, {{"00001", 1}, {"00002", 2}});
  const RaceFigures sunday1 = RaceOn("20190721", 1, {{"00001", 2}, {"00002", 1}});
  const RaceFigures sunday2 = RaceOn("20190721", 2, {{"00001", 3}, {"00002", 4}});
  const RaceFigures nextSaturday = RaceOn("20190727", 1, {{"00001", 1}, {"00002", 2}});
  for (LogicScorer* scorer : {&thisBlock, &prevBlock}) {
    EXPECT_EQ(scorer->Scores(saturday), (std::vector<int64_t>{0, 0}));
    scorer->AddResults(saturday);
  }
  // Sunday sees Saturday as this block; its own earlier race does not count yet.
  EXPECT_EQ(thisBlock.Scores(sunday1), (std::vector<int64_t>{1000, 0}));
  thisBlock.AddResults(sunday1);
  EXPECT_EQ(thisBlock.Scores(sunday2), (std::vector<int64_t>{1000, 0}));
  thisBlock.AddResults(sunday2);
  EXPECT_EQ(thisBlock.Scores(nextSaturday), (std::vector<int64_t>{0, 0}));
  EXPECT_EQ(thisBlock.AllTime().Value("00001"), "000001000001000001000000");
  EXPECT_EQ(thisBlock.PrevWeek().Value("00002"), "001001000001");

  for (const RaceFigures* race : {&sunday1, &sunday2}) {
    prevBlock.Scores(*race);
    prevBlock.AddResults(*race);
  }
  // Jockey 00001 won 1 of 3 rides the week before.
  EXPECT_EQ(prevBlock.Scores(nextSaturday), (std::vector<int64_t>{333, 333}));
}

TEST(LogicScore, IndexWeightsAndDebutRunners) {
  // (20 x early pace New + 10 x level New) / 30; a runner without level divides by 20 only.
  LogicScorer scorer(Weights({{10, 20}, {22, 10}}));
  RaceFigures race = RaceOn("20190720", 1, {{"00001", 1}, {"00002", 2}, {"00003", 3}});
  race.Runners[0].TenIndexText = "100000000000";
  race.Runners[0].LevelText = "098000000000";
  race.Runners[1].TenIndexText = "100000000000";
  race.Runners[1].LevelText = "000000000000";
  race.Runners[2].TenIndexText = "100000000000";
  race.Runners[2].RunCount = 0;  // a debut runner scores 0 whatever its texts say
  const std::vector<int64_t> scores = scorer.Scores(race);
  EXPECT_EQ(scores, (std::vector<int64_t>{993, 1000, 0}));
  EXPECT_EQ(RankByScores(race, scores), (std::vector<int>{2, 1}));
}

}  // namespace
}  // namespace kv
