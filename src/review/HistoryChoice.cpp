/*
 * Carries a runner's choice of runs through an edit. SetMatchMarks must come first, as it loads
 * the ticks and the marks that ApplyFilterRule reads; ToggleTick then changes single runs. UsePace
 * stays as it was until ApplyChoice or ResetChoice writes it, so calling SetMatchMarks again
 * before that drops the edit.
 */
#include "review/HistoryChoice.h"

#include <cstdlib>

#include "card/RunnerIndexes.h"
#include "review/ReviewStyle.h"
#include "store/JvRecord.h"

namespace kv {

HistoryRace HistoryRaceOf(const MeetingRace& race) {
  return {FieldInt(race.TrackCode, 1, 2), FieldInt(race.Distance, 1, 4), race.ClassRank};
}

void SetMatchMarks(RaceRunner& horse, const HistoryRace& race) {
  const RaceSurface raceSurface = RaceSurfaceOf(race.TrackCode);
  for (PastRun& run : horse.Runs) {
    run.UseRating = run.UserUse = run.UsePace;
    const RaceSurface runSurface = RaceSurfaceOf(run.TrackCode);
    if ((runSurface == RaceSurface::Turf && raceSurface == RaceSurface::Dirt) ||
        (runSurface == RaceSurface::Dirt && raceSurface == RaceSurface::Turf)) {
      run.SameSurface = 0;
    } else if (runSurface != RaceSurface::Other) {
      run.SameSurface = 1;
    }
    // For a 1600 m race, runs over 1400 m and 1800 m still count as near.
    run.NearDistance = std::abs(run.Distance - race.Distance) <= 200 ? 1 : 0;
    run.SameClass = run.ClassRank == race.ClassRank ? 1 : 0;
  }
}

void ApplyFilterRule(RaceRunner& horse, const HistoryFilters& filters) {
  for (PastRun& run : horse.Runs) {
    // Starting from UserUse, not from the last UseRating, lets a run return when the filter that
    // held it out is released.
    bool use = run.UserUse != 0;
    if (filters.Surface) use = use && run.SameSurface != 0;
    if (filters.Distance) use = use && run.NearDistance != 0;
    if (filters.Class) use = use && run.SameClass != 0;
    run.UseRating = use ? 1 : 0;
  }
}

bool CanTick(const PastRun& run) {
  return run.JraFlat != 0 && !(run.UserUse != 0 && run.UseRating == 0);
}

bool ToggleTick(PastRun& run) {
  if (!CanTick(run)) return false;
  // Both flags move together; filters take effect only when ApplyFilterRule runs again.
  run.UseRating = run.UserUse = run.UseRating != 0 ? 0 : 1;
  return true;
}

void ApplyChoice(RaceRunner& horse) {
  for (PastRun& run : horse.Runs) run.UsePace = run.UseRating;
}

void ResetChoice(RaceRunner& horse, int32_t raceClass) {
  // The flags go back first, because the texts below are to reflect the default choice.
  for (PastRun& run : horse.Runs) run.UsePace = run.UseRating = run.UserUse = run.DefaultUse;
  horse.LossText = LossCalc(horse);
  horse.PerfText = Performance(horse, raceClass);
  horse.LevelText = Capasities(horse);
}

}  // namespace kv
