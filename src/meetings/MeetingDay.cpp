/*
 * Turns a stored meeting-day line into the fields of a MeetingDay. ParseMeetingDay reads date,
 * weekday and course digit by position, then takes the slots through MeetingDaySlot and builds a
 * course from each used one. Courses is emptied first, so a failed parse keeps none of an earlier
 * line.
 */
#include "meetings/MeetingDay.h"

#include <algorithm>

#include "base/CodeTables.h"
#include "platform/ShiftJis.h"
#include "store/JvRecord.h"
#include "store/StoreEncoding.h"

namespace kv {

std::string_view MeetingDaySlot(std::string_view line, int slotIndex) {
  if (slotIndex < 0 || slotIndex > 2 || line.size() < kMeetingDayLineLength) return "000";
  return line.substr(10 + static_cast<size_t>(slotIndex) * 3, 3);
}

std::string SlotCourseName(char courseDigit) {
  const int course = HexDigitValue(courseDigit);
  // The digit is hexadecimal, the number passed on is decimal text: "A" becomes 10, then "10".
  if (course < 1 || course > 10) return {};
  return CourseName(std::to_string(course));
}

namespace {

MeetingCourse CourseFromSlot(std::string_view slot) {
  MeetingCourse course;
  course.Slot = std::string(slot);
  course.PlaceName = Utf8ToSjis(SlotCourseName(slot[0]));
  course.PlaceChar = std::string(1, slot[0]);
  // HexDigitValue gives -1 for a character that is no hexadecimal digit; the field then holds 0.
  course.Kai = std::max(HexDigitValue(slot[1]), 0);
  course.Nichi = std::max(HexDigitValue(slot[2]), 0);
  return course;
}

}  // namespace

bool ParseMeetingDay(MeetingDay& day) {
  const std::string_view line = day.Line;
  day.Courses.clear();
  day.Date = std::string(Field(line, 1, 8));
  day.Year = FieldInt(line, 1, 4);
  day.Month = FieldInt(line, 5, 2);
  day.Day = FieldInt(line, 7, 2);
  day.Weekday = Utf8ToSjis(WeekdayName(Field(line, 9, 1)));
  const int courseDigit = FieldInt(line, 10, 1);
  // The digit carries two values: 6 gives 6 % 4 = 2 courses and 6 / 4 = 1, so entries only.
  day.CourseCount = courseDigit % 4;
  day.EntriesOnly = courseDigit / 4 != 0;
  if (line.size() < kMeetingDayLineLength) return false;

  std::vector<std::string_view> used;
  for (int i = 0; i < 3; ++i) {
    std::string_view slot = MeetingDaySlot(line, i);
    if (slot != "000") used.push_back(slot);
  }
  if (static_cast<int>(used.size()) != day.CourseCount) return false;
  day.Courses.reserve(used.size());
  for (std::string_view slot : used) day.Courses.push_back(CourseFromSlot(slot));
  return true;
}

}  // namespace kv
