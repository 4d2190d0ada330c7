/*
 * Turns the calendar into the list of days of one meeting block and fills the context's tally from
 * it. BlockDays walks back from the race's date over unbroken days, and TallyMeetingDays receives
 * that list. Whether the date was found at all decides between Store and RealTime.
 */
#include "card/ThisWeek.h"

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "store/Calendar.h"
#include "store/JockeyTally.h"
#include "store/JvRecord.h"
#include "store/LineFile.h"
#include "store/StoreEncoding.h"
#include "store/StorePaths.h"

namespace kv {
namespace {

std::vector<std::string> CalendarLines(const std::filesystem::path& dataDir) {
  std::vector<std::string> lines;
  const std::filesystem::path file = CalendarFile(dataDir);
  // Without the file the list stays empty, so no date is found and the result is RealTime.
  if (std::filesystem::exists(file)) Calendar(dataDir).ReadCalendar(lines, file);
  return lines;
}

bool DirectlyBefore(std::string_view earlier, std::string_view later) {
  // Day serials make the last of one month and the first of the next adjacent; a date without a
  // serial ends the block.
  const auto a = DaySerialOf(earlier.substr(0, 8));
  const auto b = DaySerialOf(later.substr(0, 8));
  return a && b && *a + 1 == *b;
}

// The block's calendar lines, the race's day first; nullopt when the calendar lacks the date.
std::optional<std::vector<std::string>> BlockDays(const std::vector<std::string>& calendar,
                                                  std::string_view raceDate) {
  size_t at = calendar.size();
  for (size_t i = 0; i < calendar.size(); ++i) {
    if (std::string_view(calendar[i]).substr(0, 8) == raceDate) {
      at = i;
      break;
    }
  }
  if (at == calendar.size()) return std::nullopt;
  std::vector<std::string> days;
  // An empty list is not nullopt: the date was found, so the result is still Store, with a day
  // count of 0.
  if (at == 0) return days;
  days.push_back(calendar[at]);
  while (at > 0 && DirectlyBefore(calendar[at - 1], calendar[at])) days.push_back(calendar[--at]);
  return days;
}

}  // namespace

ThisWeekSource BuildThisWeekTally(ProgramContext& context, std::string_view raceDate) {
  context.ThisWeekTally.Clear();
  context.ThisWeekDays.Clear();
  context.ThisWeekDayCount = 0;
  const auto days = BlockDays(CalendarLines(context.DataDir), raceDate);
  if (!days) return ThisWeekSource::RealTime;
  TallyMeetingDays(context.DataDir, *days, context.ThisWeekTally, context.ThisWeekDays);
  context.ThisWeekDayCount = static_cast<int>(days->size());
  return ThisWeekSource::Store;
}

}  // namespace kv
