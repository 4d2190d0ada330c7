#pragma once

#include <cstddef>
#include <string>

#include "base/ProgramContext.h"
#include "base/Progress.h"
#include "card/CardReadCache.h"

namespace kv {

// Param.txt built from the store, for users without an outside parameter file: one line per
// placed runner of every results day in a range of years, its figures as the CSV batch computes
// them for that day (the runs before the race only) and its finishing position, in Param.txt's
// 129-character layout under the race's parameter key (see ParamFile.h).

// The Param.txt line of one built runner: key, finish "%.2d", the runner key (RaceKey, horse
// number, horse id) padded to 36, the early-pace, late-pace, level and corrected-level texts,
// the class-move mark, the finishing-margin and corrected-margin texts (four digits per figure,
// cut to 0-9999) and Hosei.
std::string ParamLineOf(const MeetingRace& race, const RaceRunner& horse);

struct ParamBuildResult {
  size_t Days = 0;    // results days built
  size_t Lines = 0;   // Param.txt lines (runners with a final position)
  std::string Bytes;  // the file: every line + CR LF
};

// Builds the lines of every results day of the years `fromYear`..`toYear` in date order, each day
// loaded into context.CurrentMeetingDay as the meeting window loads it and run through the CSV
// batch's build (runners without a final position are left out). `context` needs the store folder
// and the reference lists; `cache` (kept across the days of a year, emptied at each new year) reads
// each store file once a year. `progress` gets one step per day.
ParamBuildResult BuildParamLines(ProgramContext& context, int fromYear, int toYear,
                                 Progress& progress, CardReadCache& cache);

}  // namespace kv
