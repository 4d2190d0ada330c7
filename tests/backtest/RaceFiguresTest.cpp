#include <gtest/gtest.h>

#include "backtest/RaceFigures.h"

namespace kv {
namespace {

// A results day of `races` races of `runners` runners each; the last race has no finisher.
FiguredDay Day(const std::string& line, int races, int runners) {
  FiguredDay day;
  day.Line = line;
  for (int r = 0; r < races; ++r) {
    FiguredRace& race = day.Races.emplace_back();
    race.RaceIndex = static_cast<uint8_t>(r);
    race.RaceKey = line.substr(0, 8) + "060106" + (r < 9 ? "0" : "") + std::to_string(r + 1);
    race.CourseCode = "06";
    race.RaceNo = std::to_string(r + 1);
    race.TrackCode = r % 2 == 0 ? "17" : "24";
    race.Distance = std::to_string(1200 + 200 * r);
    race.ClassCode = "00" + std::to_string(r);
    race.Kai = 1;
    race.Nichi = 6;
    for (int h = 0; h < runners; ++h) {
      FiguredRunner& runner = race.Runners.emplace_back();
      runner.Umaban = h == 1 ? 0 : h + 1;  // a place the batch left without a runner line
      runner.Waku = h / 2 + 1;
      runner.RaceFinish = r + 1 == races ? 0 : (h + r) % runners + 1;
      runner.JockeyCode = "0100" + std::to_string(h % 10);
      runner.LevelText = std::to_string(1000 + 10 * r + h) + "09800990";
      runner.Hosei = 1000 - h - r;
    }
  }
  return day;
}

// The backtest reads day after day into one list of races: what a bigger day left in it must not
// show in a smaller one.
TEST(RaceFigures, ReadIntoOneListEveryDayIsWhatItIsAlone) {
  const std::vector<FiguredDay> days = {
      Day("2024010771616000000", 12, 16), Day("2024011361617000000", 3, 5),
      Day("2024011471618000000", 2, 8), Day("2024012061611000000", 7, 18)};
  std::vector<RaceFigures> reused;
  for (const FiguredDay& day : days) {
    RaceFiguresOf(day, reused);
    const std::vector<RaceFigures> alone = RaceFiguresOf(day);
    EXPECT_EQ(reused, alone) << day.Line;
    ASSERT_EQ(alone.size(), day.Races.size() - 1) << day.Line;  // the race without a finisher
    EXPECT_EQ(alone.back().Runners.size(), day.Races.front().Runners.size() - 1) << day.Line;
  }
}

}  // namespace
}  // namespace kv
