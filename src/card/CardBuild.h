#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "base/Progress.h"
#include "base/Records.h"
#include "card/CardSources.h"

namespace kv {

// The build step that turns the runners of a race into race card rows: gather each runner's past
// runs, complete them, apply the inclusion rules and compute the runner's figures. The race card
// window and the CSV batch both run BuildRunner; they differ only in what the variant says.

enum class BuildVariant {
  // The race card: runs are completed (and their flags re-derived) only while the runner's Built
  // is 0, and only runners with runs get figures.
  RaceCard,
  // The CSV batch: every run of every runner is completed and re-derived each time, and every
  // runner gets figures (all zeros without runs).
  Batch,
};

// "yyyymmdd" of a race: Year + MonthDay.
std::string RaceDate(const MeetingRace& race);

// Completes every run of `horse` (SeisekiStruct), recomputes its Level and re-derives its flags
// against the race date "yyyymmdd": a run more than 367 days before it, or over jumps (track code
// above 50), loses DefaultUse, UsePace and UseRating; JraFlat is set for JRA courses 1-10 off the
// jumps. Built becomes the result of the last (oldest) run's completion. `progress` gets the run
// count as maximum and one step per run.
void CompleteRuns(RaceRunner& horse, std::string_view raceDate, const CardSources& sources,
                  Progress& progress);

// The build of one runner of `race` (see BuildVariant): SetUmaSeiseki while Built is 0,
// CompleteRuns, then PrevJockey and the figures in the race card's order with the race's
// ClassRank as the class. Lets the caller's message loop run once before a runner whose runs are
// gathered. Throws KvError when the horse index is broken.
void BuildRunner(RaceRunner& horse, const MeetingRace& race, BuildVariant variant,
                 const CardSources& sources, Progress& progress);

// What the race card shows of its race's own result.
struct RaceCardResult {
  int Finishers = 0;                   // runners with final results; 0 before the race
  std::array<int32_t, 18> Finishes{};  // by horse number
  int Going = 0;                       // 1-4 when results are stored, else 0
};

// The race card's build of every runner of `race` (in array order), after reading the race's
// result: each runner's RaceFinish is the final position of its place in the array when above
// 0, else -1. `runnerBuilt`, when given, is called with the runner's array index right after each
// runner is complete, so that a window can show the runner's row before the next one is built.
RaceCardResult BuildRaceCard(MeetingRace& race, const CardSources& sources, Progress& progress,
                             const std::function<void(size_t)>& runnerBuilt = {});

}  // namespace kv
