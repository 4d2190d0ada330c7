/*
 * Flattens a figured meeting day into the backtest's race records, dropping races without a
 * finisher. Races and runners are both written over the entries already in their vectors, and the
 * surplus is cut off at the end. Storage thus survives from day to day, which holds only as long
 * as each field is assigned anew.
 */
#include "backtest/RaceFigures.h"

#include "base/Records.h"
#include "meetings/MeetingDay.h"
#include "store/JvRecord.h"

namespace kv {
namespace {

void SetFigures(const FiguredRunner& figured, RunnerFigures& runner) {
  runner.Umaban = figured.Umaban;
  runner.Waku = figured.Waku;
  // Negative finishes become 0, so a finish above 0 is the one sign of a placed runner.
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
}

// Sets `figures` to the race; false when it is no results race.
bool SetRace(const FiguredRace& race, RaceFigures& figures) {
  figures.RaceKey = race.RaceKey;
  // The race key begins with the day as yyyymmdd.
  figures.Date.assign(race.RaceKey, 0, 8);
  figures.CourseCode = race.CourseCode;
  figures.Kai = race.Kai;
  figures.Nichi = race.Nichi;
  figures.RaceNo = FieldInt(race.RaceNo, 1, 2);
  figures.TrackCode = FieldInt(race.TrackCode, 1, 2);
  figures.Distance = FieldInt(race.Distance, 1, 4);
  figures.ClassCode = race.ClassCode;
  bool finished = false;
  size_t count = 0;
  for (const FiguredRunner& runner : race.Runners) {
    // Places without a horse number are skipped and use up no slot.
    if (runner.Umaban < 1) continue;
    if (count == figures.Runners.size()) figures.Runners.emplace_back();
    RunnerFigures& set = figures.Runners[count++];
    SetFigures(runner, set);
    finished = finished || set.Finish > 0;
  }
  figures.Runners.resize(count);
  return finished && figures.RaceKey.size() == 16;
}

}  // namespace

std::vector<RaceFigures> RaceFiguresOf(const FiguredDay& day) {
  std::vector<RaceFigures> races;
  RaceFiguresOf(day, races);
  return races;
}

void RaceFiguresOf(const FiguredDay& day, std::vector<RaceFigures>& races) {
  size_t count = 0;
  MeetingDay parsed;
  parsed.Line = day.Line;
  if (ParseMeetingDay(parsed) && !parsed.EntriesOnly) {
    for (const FiguredRace& race : day.Races) {
      if (count == races.size()) races.emplace_back();
      // A refused race leaves `count` as it is, so the next race overwrites its slot or the final
      // resize removes it.
      if (SetRace(race, races[count])) ++count;
    }
  }
  races.resize(count);
}

}  // namespace kv
