/*
 * Works out which years and days a meeting selection shows, and the texts and widths of its rows.
 * The year functions keep no state and learn about stored days only through the lister passed in,
 * where an empty list means a year without days. ChooseBaseYear settles the starting year for both
 * ChooseMeetingYears and ChooseDefaultDays.
 */
#include "meetings/MeetingSelection.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>

#include "meetings/MeetingDay.h"
#include "platform/LocalTime.h"
#include "store/JvRecord.h"
#include "store/StoreEncoding.h"

namespace kv {

std::vector<std::string> NewestFirst(std::vector<std::string> ascending) {
  std::reverse(ascending.begin(), ascending.end());
  return ascending;
}

int ChooseBaseYear(int currentYear, const MeetingDayLister& listDays,
                   std::vector<std::string>& baseDays) {
  baseDays = listDays(currentYear);
  if (!baseDays.empty()) return currentYear;
  // The year before is returned even when its list is empty too, so callers must test baseDays,
  // not the year.
  baseDays = listDays(currentYear - 1);
  return currentYear - 1;
}

MeetingYearChoice ChooseMeetingYears(int currentYear, const MeetingDayLister& listDays) {
  MeetingYearChoice choice;
  std::vector<std::string> days;
  choice.BaseYear = ChooseBaseYear(currentYear, listDays, days);
  choice.BaseDays = NewestFirst(std::move(days));
  choice.Years.push_back(choice.BaseYear);
  // Starts below BaseYear, which is already in the list, so no year appears twice.
  for (int year = choice.BaseYear - 1; year >= kFirstMeetingYear; --year) {
    if (!listDays(year).empty()) choice.Years.push_back(year);
  }
  return choice;
}

int NewestMeetingYear(int fromYear, const MeetingDayLister& listDays) {
  for (int year = fromYear; year >= kFirstMeetingYear; --year) {
    if (!listDays(year).empty()) return year;
  }
  return 0;
}

std::string EmptyYearNote(int year, bool olderYearsOffered) {
  std::string note = std::to_string(year) + "年の開催データはありません。";
  if (olderYearsOffered) return note + "\nそれより前の年は上の年の欄から選べます。";
  return note + "\n「Ｄａｔａ.Ｌａｂ取込み」でデータを取り込んでください。";
}

DefaultDays ChooseDefaultDays(int currentYear, int newestStoredYear,
                              const MeetingDayLister& listDays) {
  DefaultDays shown;
  shown.BaseYear = ChooseBaseYear(currentYear, listDays, shown.Days);
  shown.Year = shown.BaseYear;
  if (!shown.Days.empty()) return shown;
  // Reached only when the current year and the one before are both empty. If the answer is 0, Year
  // stays at BaseYear and Days stays empty.
  if (const int newest = NewestMeetingYear(newestStoredYear, listDays); newest != 0) {
    shown.Year = newest;
    shown.Days = listDays(newest);
  }
  return shown;
}

int CurrentYear() { return LocalTimeNow().tm_year + 1900; }

std::string SelectionDateText(std::string_view line) {
  const auto ymd = ParseYmd(Field(line, 1, 8));
  if (!ymd) return {};
  char text[32];
  std::snprintf(text, sizeof text, "%u月%02u日 ", static_cast<unsigned>(ymd->month()),
                static_cast<unsigned>(ymd->day()));
  return text;
}

std::string SelectionCourseText(std::string_view slot) {
  if (slot.size() != 3 || slot == "000") return {};
  char numbers[32];
  // The slot's digits are hexadecimal, the text is decimal: "5A8" ends in "10回 8日".
  std::snprintf(numbers, sizeof numbers, "%2d回%2d日", std::max(HexDigitValue(slot[1]), 0),
                std::max(HexDigitValue(slot[2]), 0));
  return SlotCourseName(slot[0]) + numbers;
}

SelectionRowLayout SelectionRowLayoutFor(int widestDateText, int widestCourseText) {
  SelectionRowLayout layout;
  // The default width is the lower limit: a date text of 50 pixels keeps 65, one of 70 gives 74.
  layout.DateWidth = std::max(layout.DateWidth, widestDateText + 4);
  layout.CourseWidth = std::max(layout.CourseWidth, widestCourseText + 4);
  return layout;
}

}  // namespace kv
