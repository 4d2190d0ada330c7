#pragma once

#include <string_view>

#include "base/ProgramContext.h"

namespace kv {

// The jockeys' results of the race's own meeting block, for the jockey rate window of New mode.
enum class ThisWeekSource {
  Store,     // the race's date is a calendar day: the tally came from the results files
  RealTime,  // it is not: the caller tallies the flash results instead
};

// Rebuilds context.ThisWeekTally, ThisWeekDays and ThisWeekDayCount for a race run on `raceDate`
// ("yyyymmdd"). ThisWeekDays is the race's date followed by the calendar days directly before it
// (each exactly one day before the next), back to the first calendar day at the latest; every
// runner line of those days in the results runner files of their course slots is given to
// JockeyTally. A race on the first calendar day leaves list and tally empty. When the calendar
// does not hold the date, the lists are emptied and RealTime is returned. Missing files are
// left out.
ThisWeekSource BuildThisWeekTally(ProgramContext& context, std::string_view raceDate);

}  // namespace kv
