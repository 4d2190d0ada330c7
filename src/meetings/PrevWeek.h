#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "base/ProgramContext.h"

namespace kv {

// The previous meeting block of a shown day: the run of consecutive calendar days (a Saturday and
// Sunday, say, or three days over a holiday) that ended last before the shown day's own run.
//
// `calendarLines` are meeting-day lines as the calendar holds them (any order; they are put in
// date order first). Returns the block's calendar lines, newest first; nothing when the shown
// day is on or before 2008/07/19, is the first calendar day, or belongs to a run of consecutive
// days that reaches back to the first calendar day (no earlier block exists).
//
// A shown day the calendar does not hold (known only from entries) takes the last calendar day
// before it as the end of the previous block.
std::vector<std::string> PrevWeekBlock(std::string_view shownDate,
                                       const std::vector<std::string>& calendarLines);

// Rebuilds context.PrevWeekTally, PrevWeekDays (dates "yyyymmdd", newest first) and
// PrevWeekDayCount for the shown day: the block from the store's calendar, and every runner line
// of the block's results runner files (one SU file per course and meeting) whose date is a block
// day given to JockeyTally. A missing calendar or runner file leaves that part out.
void RebuildPrevWeek(ProgramContext& context, std::string_view shownDate);

}  // namespace kv
