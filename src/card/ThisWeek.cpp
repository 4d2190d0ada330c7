#include "card/ThisWeek.h"

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "store/CalendarUnit.h"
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
  if (std::filesystem::exists(file)) TkvCal(dataDir).ReadCalendar(lines, file);
  return lines;
}

bool DirectlyBefore(std::string_view earlier, std::string_view later) {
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
  // A Saturday and Sunday of one meeting share their runner file: read each file once.
  std::map<std::filesystem::path, std::vector<std::string>> runnerFiles;
  for (const std::string& line : *days) {
    const std::string_view date = Field(line, 1, 8);
    context.ThisWeekDays.Add(std::string(date));
    for (size_t slot = 0; slot < 3; ++slot) {
      const std::string_view digits = Field(line, 11 + 3 * slot, 2);
      if (digits.size() < 2 || digits == "00") continue;
      const auto name =
          MeetingFileName(context.DataDir, StoreFile::ResultRunners, date.substr(0, 4),
                          HexDigitValue(digits[0]), HexDigitValue(digits[1]));
      if (!name) continue;
      auto [it, fresh] = runnerFiles.try_emplace(*name);
      if (fresh) it->second = ReadStoreLines(WithDat(*name));
      for (const std::string& runner : it->second) {
        if (RecordDate(runner) == date) JockeyTally(context.ThisWeekTally, runner);
      }
    }
  }
  context.ThisWeekDayCount = static_cast<int>(days->size());
  return ThisWeekSource::Store;
}

}  // namespace kv
