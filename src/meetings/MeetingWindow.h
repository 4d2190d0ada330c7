#pragma once

#include <array>
#include <string>
#include <vector>

#include "base/Records.h"

namespace kv {

// The decisions of the meeting window that do not need a widget: caption, course headings, the
// grid's cell texts, which navigation buttons are enabled and where everything sits.

// "2019年7月20日（土）": numbers without leading zeros; the weekday part only when Weekday is set.
std::string MeetingCaption(const MeetingDay& day);

// "福島2回7日目": PlaceName, Kai + "回", Nichi + "日目", no blanks.
std::string CourseHeadingText(const MeetingCourse& course);

// "次へ" (the next, newer day) is enabled unless the day is the newest of the list (ListPos 0);
// "前へ" (the previous, older day) unless it is the oldest (ListPos + 1 == ListLength).
struct DayNavigation {
  bool PrevEnabled = false;
  bool NextEnabled = false;
};
DayNavigation NavigationFor(int listPos, int listLength);

enum class DayStep { Older, Newer };

// Moves `day` one step within `newestFirst` (the year's lines, newest first, as the selection
// showed them): sets Line and ListPos and parses the line again. Refuses, returning false and
// changing nothing, when the step would leave the list or pass the ListLength kept from the
// selection.
bool StepMeetingDay(MeetingDay& day, DayStep step, const std::vector<std::string>& newestFirst);

// The grid texts of one course: race numbers 1-12 (see RaceGridCell).
std::array<std::string, 12> CourseColumnCells(const MeetingCourse& course);

// Whether "開催選択" and "出馬表選択(&S)" may be used: only when no child window is open.
inline bool MeetingSelectionEnabled(int openChildWindows) { return openChildWindows == 0; }

// Layout of the meeting window, in pixels. Fixed sizes, not scaled with the font.
struct MeetingLayout {
  static constexpr int GridLeft = 0;
  static constexpr int GridTop = 75;
  static constexpr int NumberColumnWidth = 25;
  static constexpr int CourseColumnWidth = 210;  // 50 + 40 + 100 + 20
  static constexpr int RowHeight = 20;
  static constexpr int RowCount = 12;
  static constexpr int ExitLeft = 9, ExitTop = 9, ExitSize = 32;
  static constexpr int PrevLeft = 50, NextLeft = 116, StepTop = 13, StepWidth = 65;
  static constexpr int BatchLeft = 195, BatchTop = 16;
  static constexpr int HeadingTop = 48, HeadingWidth = 120, HeadingHeight = 20;
  static constexpr int HeadingOffset = 28;  // from the grid's left edge
  static constexpr int ClientMargin = 2;    // below and right of the grid

  static constexpr int HeadingLeft(int index) {
    return GridLeft + HeadingOffset + index * CourseColumnWidth;
  }
};

}  // namespace kv
