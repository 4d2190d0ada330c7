/*
 * Turns a meeting day into the texts and decisions the meeting window shows, with no widget
 * involved. Stepping replaces the day's line and parses it again; the window then loads the races
 * before asking for cells.
 */
#include "meetings/MeetingWindow.h"

#include "meetings/MeetingDay.h"
#include "meetings/RaceGrid.h"
#include "platform/ShiftJis.h"

namespace kv {

std::string MeetingCaption(const MeetingDay& day) {
  std::string caption = std::to_string(day.Year) + "年" + std::to_string(day.Month) + "月" +
                        std::to_string(day.Day) + "日";
  if (!day.Weekday.empty()) caption += "（" + SjisToUtf8(day.Weekday) + "）";
  return caption;
}

std::string CourseHeadingText(const MeetingCourse& course) {
  return SjisToUtf8(course.PlaceName) + std::to_string(course.Kai) + "回" +
         std::to_string(course.Nichi) + "日目";
}

DayNavigation NavigationFor(int listPos, int listLength) {
  return {listPos + 1 != listLength, listPos != 0};
}

bool StepMeetingDay(MeetingDay& day, DayStep step, const std::vector<std::string>& newestFirst) {
  const int pos = day.ListPos + (step == DayStep::Older ? 1 : -1);
  // The list may have been read again since the selection, so the smaller length counts: with
  // ListLength 10 and 8 lines, position 7 is the last one reachable.
  const int bound = std::min(day.ListLength, static_cast<int>(newestFirst.size()));
  if (pos < 0 || pos >= bound) return false;
  day.ListPos = pos;
  day.Line = newestFirst[static_cast<size_t>(pos)];
  ParseMeetingDay(day);
  return true;
}

std::array<std::string, 12> CourseColumnCells(const MeetingCourse& course) {
  std::array<std::string, 12> cells;
  for (size_t i = 0; i < cells.size(); ++i) cells[i] = RaceGridCell(course.Races[i]);
  return cells;
}

}  // namespace kv
