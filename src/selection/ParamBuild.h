#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "base/ProgramContext.h"
#include "base/Progress.h"
#include "figures/FiguredDay.h"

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
// The same for a runner the figures engine hands out.
std::string ParamLineOf(const FiguredRace& race, const FiguredRunner& runner);

struct ParamBuildResult {
  size_t Days = 0;    // results days built
  size_t Lines = 0;   // Param.txt lines (runners with a final position)
  std::string Bytes;  // the file: every line + CR LF
};

// Builds the lines of every results day of the years `fromYear`..`toYear` in date order (the
// days the meeting selection lists; a day known only from entries has no results), with the
// figures the CSV batch gives each runner on that day, from the figures engine (`threads` its
// workers; its cache where it holds the years). Runners without a final position are left out.
// `context` needs the store folder and the reference lists. `progress` gets one step per day.
ParamBuildResult BuildParamLines(const ProgramContext& context, int fromYear, int toYear,
                                 Progress& progress, unsigned threads = 0);

}  // namespace kv
