/*
 * Finds the block of meeting days before a shown day and tallies its results into the program
 * context. The calendar's lines become day serials in ascending order, from which the end of the
 * earlier block is found and walked backwards; the resulting lines then drive the tally.
 */
#include "meetings/PrevWeek.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <optional>

#include "meetings/MeetingDay.h"
#include "store/Calendar.h"
#include "store/JockeyTally.h"
#include "store/JvRecord.h"
#include "store/LineFile.h"
#include "store/StoreEncoding.h"
#include "store/StorePaths.h"

namespace kv {

namespace {

constexpr std::string_view kLastUnrecordedDay = "20080719";

struct CalendarDay {
  int Serial;
  std::string Line;
};

std::vector<CalendarDay> InDateOrder(const std::vector<std::string>& lines) {
  std::vector<CalendarDay> days;
  days.reserve(lines.size());
  for (const std::string& line : lines) {
    if (auto serial = DaySerialOf(Field(line, 1, 8))) days.push_back({*serial, line});
  }
  std::stable_sort(days.begin(), days.end(),
                   [](const CalendarDay& a, const CalendarDay& b) { return a.Serial < b.Serial; });
  return days;
}

// Needs the days in date order; a second line of the same date differs by 0 and ends the run.
bool FollowsDirectly(const std::vector<CalendarDay>& days, size_t i) {
  return i > 0 && days[i].Serial == days[i - 1].Serial + 1;
}

// Index of the last day of the previous block, if there is one.
std::optional<size_t> ReferenceDay(const std::vector<CalendarDay>& days, int shownSerial) {
  // With days on the 20th, 21st, 27th and 28th and the 28th shown, the search lands on index 3,
  // the loop goes back to 2, and index 1 (the 21st) is returned. A date not in the list lands on
  // the next later day and needs no walk back.
  auto it = std::lower_bound(days.begin(), days.end(), shownSerial,
                             [](const CalendarDay& d, int serial) { return d.Serial < serial; });
  size_t start = static_cast<size_t>(it - days.begin());
  if (it != days.end() && it->Serial == shownSerial) {
    while (FollowsDirectly(days, start)) --start;
  }
  if (start == 0) return std::nullopt;
  return start - 1;
}

}  // namespace

std::vector<std::string> PrevWeekBlock(std::string_view shownDate,
                                       const std::vector<std::string>& calendarLines) {
  const auto shownSerial = DaySerialOf(shownDate);
  // Comparing as text works because yyyymmdd digits of equal length sort like dates.
  if (!shownSerial || shownDate <= kLastUnrecordedDay) return {};
  const std::vector<CalendarDay> days = InDateOrder(calendarLines);
  const auto reference = ReferenceDay(days, *shownSerial);
  if (!reference) return {};
  std::vector<std::string> block;
  size_t i = *reference;
  block.push_back(days[i].Line);
  while (FollowsDirectly(days, i)) block.push_back(days[--i].Line);
  return block;
}

namespace {

std::vector<std::string> CalendarLines(const std::filesystem::path& dataDir) {
  std::vector<std::string> lines;
  const std::filesystem::path file = CalendarFile(dataDir);
  if (std::filesystem::exists(file)) Calendar(dataDir).ReadCalendar(lines, file);
  return lines;
}

}  // namespace

void RebuildPrevWeek(ProgramContext& context, std::string_view shownDate) {
  // Cleared first, so an empty block leaves no figures of the day shown before.
  context.PrevWeekTally.Clear();
  context.PrevWeekDays.Clear();
  const std::vector<std::string> block = PrevWeekBlock(shownDate, CalendarLines(context.DataDir));
  TallyMeetingDays(context.DataDir, block, context.PrevWeekTally, context.PrevWeekDays);
  context.PrevWeekDayCount = static_cast<int>(context.PrevWeekDays.Count());
}

}  // namespace kv
