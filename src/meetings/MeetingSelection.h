#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "meetings/RaceGrid.h"

namespace kv {

// The first year the calendar holds; no earlier year is ever offered.
inline constexpr int kFirstMeetingYear = 2008;

// Gives the meeting-day lines of one year in ascending date order (the store's ListMeetingDays).
using MeetingDayLister = std::function<std::vector<std::string>(int year)>;

// What the meeting selection offers. BaseYear is the current year, or the year before when the
// current year has no day yet (early January). Years starts with BaseYear, always, followed by
// every older year down to 2008 that has at least one day, newest first. BaseDays are the base
// year's lines, newest first (the order of the selection grid and of the day navigation).
struct MeetingYearChoice {
  int BaseYear = 0;
  std::vector<int> Years;
  std::vector<std::string> BaseDays;
};
MeetingYearChoice ChooseMeetingYears(int currentYear, const MeetingDayLister& listDays);

// Only the base year and its lines (ascending), without looking at older years.
int ChooseBaseYear(int currentYear, const MeetingDayLister& listDays,
                   std::vector<std::string>& baseDays);

// The lines in reverse order: ascending as listed, newest first as shown.
std::vector<std::string> NewestFirst(std::vector<std::string> ascending);

// The newest year from `fromYear` down to 2008 that has at least one day; 0 when none has.
int NewestMeetingYear(int fromYear, const MeetingDayLister& listDays);

// What a day list without a chosen year shows (kelvane-cli days): the base year's lines when it
// has any; otherwise those of the newest year with days, looked for from `newestStoredYear` (the
// newest year the store holds files of) down to 2008. Year is the year listed, BaseYear when no
// year has a day. Days are ascending.
struct DefaultDays {
  int BaseYear = 0;
  int Year = 0;
  std::vector<std::string> Days;
};
DefaultDays ChooseDefaultDays(int currentYear, int newestStoredYear,
                              const MeetingDayLister& listDays);

// What the selection says under an empty grid, for the year shown: that the year holds no
// meeting day and, when older years are offered, that they are in the year box; with no older
// year either, that the data has to be imported first.
std::string EmptyYearNote(int year, bool olderYearsOffered);

// The year of today's date on the process's clock (LocalTimeNow).
int CurrentYear();

// Row painting of the selection grid (UTF-8 texts). The date area is "M月DD日 " — month without
// a leading zero, day with two digits, one trailing blank — or "" when characters 1-8 are not a
// date. A course area is CourseName of the slot's course digit followed by "%2d回%2d日", or ""
// for "000".
std::string SelectionDateText(std::string_view line);
std::string SelectionCourseText(std::string_view slot);

// Geometry of a selection row, in pixels from the cell's left edge: a date area of 65 pixels and
// three course areas of 72 pixels each (at 65, 137 and 209), sized for a 12-pixel proportional
// gothic. A wider font widens the areas to its widest texts ("12月31日 ", "函館10回12日") plus the
// 2-pixel insets on both sides, so that no text is cut by the next area's background.
struct SelectionRowLayout {
  int DateWidth = 65;
  int CourseWidth = 72;
  int CourseLeft(int i) const { return DateWidth + i * CourseWidth; }
  int Width() const { return CourseLeft(3); }
};
SelectionRowLayout SelectionRowLayoutFor(int widestDateText, int widestCourseText);
inline constexpr const char* kWidestSelectionDate = "12月31日 ";
inline constexpr const char* kWidestSelectionCourse = "函館10回12日";
inline constexpr uint32_t kSelectedRowColour = RgbValue(173, 216, 230);

}  // namespace kv
