#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "base/NameValueList.h"
#include "base/Records.h"
#include "card/CardSources.h"

namespace kv {

// Gathering and completing a runner's past runs from the store, the position index and the
// reference lists. A run's RunKey is yyyymmdd, course code (2), meeting, day, race and horse
// number (2 digits each); a course code that is not a number is an overseas race, 11 or more a
// local-government track, 1-10 a JRA course. Missing store files are normal and leave the values
// that need them at 0.

// The details of one run as the store holds them, reused for
// all runs of a runner.
struct RunDetails {
  int32_t Waku = 0;
  std::string Jockey;  // short name, 8 Shift-JIS bytes
  int32_t RunTime = 0;
  int32_t Finish = 0;
  int32_t ClassCode = 0;
  std::string Grade;
  int32_t Distance = 0;
  int32_t TrackCode = 0;
  int32_t Weather = 0;
  int32_t Going = 0;
  int32_t RaceTen3F = 0;
  int32_t Last3F = 0;
};

// The fields of a stored runner line ("SE": bracket, jockey, finish, time, last three furlongs)
// and of a race line ("RA": class, grade, distance, track, weather, going, the race's first three
// furlongs) into `info`; the other fields are left alone.
void ReadRunnerFields(std::string_view runnerLine, RunDetails& info);
void ReadRaceFields(std::string_view raceLine, RunDetails& info);
// What a found JRA or local run takes from its details: CourseKey "00000000" until it is completed,
// and every field of `info`.
void TakeRunDetails(const RunDetails& info, PastRun& run);

// Reads the runner record and the race record of the run `runKey` into `info` (all fields reset
// first). JRA runs: the runner by RunKey in the meeting's SU file, the race at its slot of the SR
// file; found only when both are stored. Local and overseas runs: both searched by key in the
// year's UL/SL or UF/SF files; found when either is. Going is the turf going for track codes
// 10-22, the dirt going for 23-26 and 29, otherwise 0.
bool ReadRunDetails(std::string_view runKey, RunDetails& info, const CardSources& sources);

// Fills horse.Runs, newest first, from the horse index when it is empty (runs are gathered once
// per loaded day); leaves it alone otherwise. Runs on or after the shown meeting day are left
// out. Every other indexed run is appended, found in the store or not; JRA runs start with
// DefaultUse, UsePace and UseRating set. Throws KvError when the horse index is broken.
void SetUmaSeiseki(RaceRunner& horse, const CardSources& sources);

// One run of the horse index as SetUmaSeiseki gathers it (`runKey` of 18 characters, from
// DecodeRunCode): RunKey, RunDate, Umaban and, for a course code that is a number, the course
// parts, the flags and the details ReadRunDetails finds.
PastRun GatheredRun(std::string_view runKey, const CardSources& sources);

// Completes one run: CourseKey and, when its race is in the position data, the position-based
// inputs and per-run values (SeisekiWithTenkai). Without position data the race record gives
// CourseKey, RunDistance = Distance and DistanceRatio = 0; a missing file or race line leaves the
// run as it was. A jump race in the position data gets its CourseKey only. Returns true when
// position data was used.
bool SeisekiStruct(PastRun& run, const CardSources& sources);

// Reads a run's position-based inputs from its position line (CourseKey, TrackCode, Distance,
// RecTime, TrackVariant, RunDistance, FirstOrder, LastLane, the speeds of all finishers of the
// race from the meeting's SU file) and computes its per-run values. Returns true.
bool SeisekiWithTenkai(PastRun& run, std::string_view positionLine, const CardSources& sources);

// The record time of `courseKey` in `recordTimes` in tenths of a second; 0 without a record.
int32_t RecordTime(const NameValueList& recordTimes, std::string_view courseKey);

}  // namespace kv
