#pragma once

#include <cstdint>

#include "base/Records.h"

namespace kv {

// The horse history's choice of the runs that count for a runner's indexes. It works on the race
// card's own run records: what it changes here is what the card's next build step reads.

// What the runs are matched against: the card's race.
struct HistoryRace {
  int32_t TrackCode = 0;
  int32_t Distance = 0;
  int32_t ClassRank = 0;  // condition code, 701-703 as 0
};
HistoryRace HistoryRaceOf(const MeetingRace& race);

// The three filter buttons "コース", "距離" and "条件".
struct HistoryFilters {
  bool Surface = false;
  bool Distance = false;
  bool Class = false;
};

// Showing a runner: every run's ticks start from its UsePace (UseRating = UserUse = UsePace) and
// its match marks are set against `race`. SameSurface becomes 0 for turf against dirt and dirt
// against turf, 1 for a turf or dirt run otherwise; a run on any other surface keeps its mark.
// NearDistance: within 200 m, both ends included. SameClass: the same ClassRank.
void SetMatchMarks(RaceRunner& horse, const HistoryRace& race);

// The filter rule: UseRating = UserUse and the mark of every filter that is down.
void ApplyFilterRule(RaceRunner& horse, const HistoryFilters& filters);

// Whether a click on the tick column may toggle the run: a JRA flat race that no filter alone
// holds out (UserUse 1 with UseRating 0).
bool CanTick(const PastRun& run);

// Toggles the tick of a run that CanTick allows, in UserUse and UseRating; false (nothing
// changed) otherwise.
bool ToggleTick(PastRun& run);

// "適用": every run's UsePace takes its UseRating. The card's build step then recomputes.
void ApplyChoice(RaceRunner& horse);

// "リセット": UsePace, UseRating and UserUse take DefaultUse, and the runner's LossText, PerfText
// (against `raceClass`) and LevelText are computed again from the default choice.
void ResetChoice(RaceRunner& horse, int32_t raceClass);

}  // namespace kv
