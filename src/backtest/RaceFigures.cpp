#include "backtest/RaceFigures.h"

#include "base/Records.h"
#include "meetings/MeetingDay.h"
#include "store/JvRecord.h"

namespace kv {
namespace {

RunnerFigures FiguresOf(const FiguredRunner& figured) {
  RunnerFigures runner;
  runner.Umaban = figured.Umaban;
  runner.Waku = figured.Waku;
  runner.Finish = figured.RaceFinish < 0 ? 0 : figured.RaceFinish;
  runner.Abnormality = figured.Abnormality;
  runner.RunCount = figured.RunCount;
  runner.JockeyCode = figured.JockeyCode;
  runner.TenIndexText = figured.TenIndexText;
  runner.LastIndexText = figured.LastIndexText;
  runner.LevelText = figured.LevelText;
  runner.PerfText = figured.PerfText;
  runner.LossText = figured.LossText;
  runner.Hosei = figured.Hosei;
  return runner;
}

}  // namespace

std::vector<RaceFigures> RaceFiguresOf(const FiguredDay& day) {
  std::vector<RaceFigures> races;
  MeetingDay parsed;
  parsed.Line = day.Line;
  if (!ParseMeetingDay(parsed) || parsed.EntriesOnly) return races;
  for (const FiguredRace& race : day.Races) {
    RaceFigures figures;
    figures.RaceKey = race.RaceKey;
    figures.Date = race.RaceKey.substr(0, 8);
    figures.CourseCode = race.CourseCode;
    figures.Kai = race.Kai;
    figures.Nichi = race.Nichi;
    figures.RaceNo = FieldInt(race.RaceNo, 1, 2);
    figures.TrackCode = FieldInt(race.TrackCode, 1, 2);
    figures.Distance = FieldInt(race.Distance, 1, 4);
    figures.ClassCode = race.ClassCode;
    bool finished = false;
    for (const FiguredRunner& runner : race.Runners) {
      if (runner.Umaban < 1) continue;
      figures.Runners.push_back(FiguresOf(runner));
      finished = finished || figures.Runners.back().Finish > 0;
    }
    if (finished && figures.RaceKey.size() == 16) races.push_back(std::move(figures));
  }
  return races;
}

}  // namespace kv
