#pragma once

#include <string>
#include <string_view>

#include "base/Records.h"

namespace kv {

// A meeting-day line is 19 characters: date "yyyymmdd", weekday code (one digit), course count
// digit (plus 4 for a day known only from entries files) and three course slots of three
// hexadecimal digits each — course ("1"-"9", "A" for course codes 01-10), meeting number (回) and
// day of the meeting (日目); "000" is an empty slot.
constexpr size_t kMeetingDayLineLength = 19;

// Fills every field of `day` that follows from day.Line: Date, Year, Month, Day, Weekday,
// CourseCount, EntriesOnly and Courses (Slot, PlaceName, PlaceChar, Kai, Nichi; the races start
// empty). ListLength and ListPos are left alone. Like every text of the records, Weekday and
// PlaceName are Shift-JIS ("土", "札幌").
//
// Returns true when the number of used slots equals CourseCount. Otherwise, and for a line shorter
// than 19 characters, Courses stays empty and the result is false (the window then shows no
// course column).
bool ParseMeetingDay(MeetingDay& day);

// The three-character slot text at slot index 0-2 of a meeting-day line ("000" when the line is
// too short).
std::string_view MeetingDaySlot(std::string_view line, int slotIndex);

// The course name (UTF-8) of a slot's first character: "1"-"9", "A" -> CourseName of 1-10;
// empty for any other character.
std::string SlotCourseName(char courseDigit);

}  // namespace kv
