#pragma once

#include <climits>
#include <cstdint>
#include <optional>

#include "base/Records.h"

namespace kv {

// One past run completed once (gathered, completed and its Level computed, as the race card does
// it): the values the runner figures read, and what decides whether the run counts on a given
// race day. A run's completion depends on its own race lines, the reference times, the track
// variants and the position data; the day it is looked at from changes only its flags.
struct RunRow {
  static constexpr int32_t kNoDay = INT32_MIN;
  int32_t DaySerial = kNoDay;  // the run's date (RunDate); kNoDay when it is not a date
  int32_t TrackCode = 0;
  int32_t Waku = 0;
  int32_t ClassRank = 0;
  int32_t Ten3F = 0;
  int32_t Last3FAdj = 0;
  int32_t TenIndex = 0;
  int32_t LastIndex = 0;
  int32_t DistanceRatio = 0;
  int32_t Level = 0;
  int32_t SpeedRatio = 0;
  uint8_t Gathered = 0;  // DefaultUse as gathered: 1 for a JRA course (1-10)
  bool operator==(const RunRow&) const = default;
};

// The row of a run that is complete.
RunRow RowOf(const PastRun& run);

// A row as the figures of one race see it, with the flags the build step leaves on the run:
// UsePace and UseRating stay set for a JRA run that is no jump race and lies at most 367 days
// before the race.
struct FigureRun : RunRow {
  uint8_t UsePace = 0;
  uint8_t UseRating = 0;
};

// `raceDay`: the race date's day serial (nullopt when the race has no valid date, which clears
// no flag by age).
FigureRun RunAsOf(const RunRow& row, std::optional<int32_t> raceDay);

}  // namespace kv
