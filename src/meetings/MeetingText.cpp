/*
 * Renders meeting days as plain text, either one line for a day or a grid of twelve races by
 * course. Columns line up by display width rather than by bytes: DisplayWidth decodes UTF-8 and
 * counts wide characters as two, and PadTo adds blanks from that count.
 */
#include "meetings/MeetingText.h"

#include <algorithm>
#include <cstdio>

#include "base/CodeTables.h"
#include "meetings/MeetingDay.h"
#include "meetings/MeetingSelection.h"
#include "meetings/MeetingWindow.h"
#include "meetings/RaceGrid.h"
#include "store/JvRecord.h"

namespace kv {

namespace {

constexpr size_t kColumnWidth = 30;

bool IsWide(char32_t c) {
  return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0xA4CF) ||
         (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xF900 && c <= 0xFAFF) ||
         (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFF60) ||
         (c >= 0xFFE0 && c <= 0xFFE6);
}

// A text at or over the width comes back uncut, so a long one pushes the rest of its row to the
// right.
std::string PadTo(std::string text, size_t width) {
  const size_t used = DisplayWidth(text);
  if (used < width) text.append(width - used, ' ');
  return text;
}

}  // namespace

size_t DisplayWidth(std::string_view utf8) {
  size_t width = 0;
  for (size_t i = 0; i < utf8.size();) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    // A sequence cut off at the end of the text is decoded from the bytes left, so nothing is read
    // past the end.
    length = std::min(length, utf8.size() - i);
    // Strips the length bits of the lead byte: for three bytes 0x3F >> 2 leaves 0x0F, so E5 9C 9F
    // becomes U+571F, a wide character.
    char32_t c = length == 1 ? lead : lead & (0x3F >> (length - 1));
    for (size_t k = 1; k < length; ++k) {
      c = (c << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
    }
    width += IsWide(c) ? 2 : 1;
    i += length;
  }
  return width;
}

std::string MeetingDayListingLine(std::string_view line) {
  std::string text(line);
  const std::string_view date = Field(line, 1, 8);
  text += "  ";
  if (date.size() == 8) {
    text += std::string(date.substr(0, 4)) + "/" + std::string(date.substr(4, 2)) + "/" +
            std::string(date.substr(6, 2));
  }
  const std::string weekday = WeekdayName(Field(line, 9, 1));
  if (!weekday.empty()) text += " (" + weekday + ")";
  for (int i = 0; i < 3; ++i) {
    const std::string course = SelectionCourseText(MeetingDaySlot(line, i));
    if (!course.empty()) text += "  " + course;
  }
  // Same test as EntriesOnly in ParseMeetingDay: digit / 4 is nonzero from 4 up.
  if (FieldInt(line, 10, 1) >= 4) text += "  (entries)";
  return text;
}

std::string MeetingGridText(const MeetingDay& day) {
  std::string text = MeetingCaption(day) + "\n";
  std::string heading = "    ";
  for (const MeetingCourse& course : day.Courses) {
    heading += PadTo(CourseHeadingText(course), kColumnWidth);
  }
  while (!heading.empty() && heading.back() == ' ') heading.pop_back();
  text += heading + "\n";
  for (size_t r = 0; r < 12; ++r) {
    char number[8];
    std::snprintf(number, sizeof number, "%2zu  ", r + 1);
    std::string row = number;
    for (const MeetingCourse& course : day.Courses) {
      const RaceCellPaint paint = PaintOfRaceCell(RaceGridCell(course.Races[r]));
      // The mark takes 8 of the 30 columns. A blank cell is padded as well, so the courses after
      // it keep their place.
      row += PadTo(paint.Blank ? std::string() : PadTo(paint.Mark, 8) + paint.Text, kColumnWidth);
    }
    while (!row.empty() && row.back() == ' ') row.pop_back();
    text += row + "\n";
  }
  return text;
}

}  // namespace kv
