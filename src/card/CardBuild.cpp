/*
 * Builds race card rows from the runners of a race. BuildRaceCard reads the race's own result
 * first, then takes each runner through BuildRunner, which gathers the past runs, completes them
 * with CompleteRuns and computes the figures last, since they rest on the completed runs. Built
 * carries the state between calls and decides whether the race card variant gathers and completes
 * again.
 */
#include "card/CardBuild.h"

#include "card/IndexMath.h"
#include "card/PastRuns.h"
#include "card/RaceResults.h"
#include "card/RunValues.h"
#include "card/RunnerIndexes.h"
#include "store/StoreEncoding.h"

namespace kv {
namespace {

// Runs this long before the race no longer speak for the runner's present form.
constexpr int32_t kFormDays = 367;

void ClearUse(PastRun& run) { run.DefaultUse = run.UsePace = run.UseRating = 0; }

}  // namespace

std::string RaceDate(const MeetingRace& race) { return race.Year + race.MonthDay; }

void CompleteRuns(RaceRunner& horse, std::string_view raceDate, const CardSources& sources,
                  Progress& progress) {
  const auto raceDay = DaySerialOf(raceDate);
  progress.SetMax(static_cast<int>(horse.Runs.size()));
  for (PastRun& run : horse.Runs) {
    horse.Built = SeisekiStruct(run, sources) ? 1 : 0;
    run.Level = RunLevel(run);
    const auto runDay = DaySerialOf(run.RunDate);
    // A run exactly 367 days old keeps its flags and one of 368 days loses them. When either date
    // gives no day number, age clears nothing.
    if (raceDay && runDay && *raceDay - *runDay > kFormDays) ClearUse(run);
    if (IsJumpTrack(run.TrackCode)) ClearUse(run);
    run.JraFlat = (run.Course >= 1 && run.Course <= 10 && run.TrackCode < 51) ? 1 : 0;
    progress.Step();
  }
  progress.SetMax(0);
}

void BuildRunner(RaceRunner& horse, const MeetingRace& race, BuildVariant variant,
                 const CardSources& sources, Progress& progress) {
  const bool batch = variant == BuildVariant::Batch;
  if (horse.Built == 0) {
    if (!batch) progress.Yield();
    SetUmaSeiseki(horse, sources);
    CompleteRuns(horse, RaceDate(race), sources, progress);
  } else if (batch) {
    CompleteRuns(horse, RaceDate(race), sources, progress);
  }
  // Runs are stored newest first, so the front one names the previous jockey.
  if (!horse.Runs.empty()) horse.PrevJockey = horse.Runs.front().Jockey;
  if (batch || !horse.Runs.empty()) ComputeRunnerIndexes(horse, race.ClassRank);
}

RaceCardResult BuildRaceCard(MeetingRace& race, const CardSources& sources, Progress& progress,
                             const std::function<void(size_t)>& runnerBuilt) {
  RaceCardResult result;
  const std::string head = SetdataRace(race.RaceLine);
  result.Finishers = GetTyakuArray(head, result.Finishes, sources);
  if (result.Finishers > 0) result.Going = GetBabaJoutai(head, sources);
  // `race.Horses` must be set before the call.
  std::vector<RaceRunner>& horses = *race.Horses;
  for (size_t i = 0; i < horses.size(); ++i) {
    BuildRunner(horses[i], race, BuildVariant::RaceCard, sources, progress);
    // Finishes has 18 places; a runner from index 18 on gets -1.
    const int32_t finish = i < 18 ? result.Finishes[i] : 0;
    horses[i].RaceFinish = finish > 0 ? finish : -1;
    if (runnerBuilt) runnerBuilt(i);
  }
  return result;
}

}  // namespace kv
