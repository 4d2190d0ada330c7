#include "check/CalendarCheck.h"

#include <set>
#include <string>
#include <vector>

#include "platform/FileIo.h"
#include "store/Calendar.h"
#include "store/JvRecord.h"
#include "store/LineFile.h"
#include "store/StorePaths.h"

namespace kv {

namespace fs = std::filesystem;
namespace {

constexpr size_t kCalendarBlock = 1024;
constexpr size_t kCalendarEntry = 8;

}  // namespace

void CalendarCheck::CheckCalendar(const fs::path& file) {
  auto bytes = Read(file);
  if (!bytes) return;
  if (bytes->size() % kCalendarBlock != 0) {
    Problem(file, 0, std::to_string(bytes->size()) + " bytes, not whole year blocks of 1024");
  }
  for (size_t block = 0; (block + 1) * kCalendarBlock <= bytes->size(); ++block) {
    const int year = 2008 + static_cast<int>(block);
    bool freeSeen = false;
    std::set<std::string> dates;
    for (size_t e = 0; e < kCalendarBlock / kCalendarEntry; ++e) {
      const size_t at = block * kCalendarBlock + e * kCalendarEntry;
      const std::string_view entry = std::string_view(*bytes).substr(at, kCalendarEntry);
      const std::string line = CalendarEntryLine(entry);
      const size_t number = block * 128 + e + 1;
      if (line.empty()) {
        freeSeen = true;
        continue;
      }
      if (freeSeen) Problem(file, 0, "entry " + std::to_string(number) + " follows a free entry");
      if (line.size() != 19 || line.substr(0, 4) != std::to_string(year)) {
        Problem(file, 0,
                "entry " + std::to_string(number) + " is not a day of " + std::to_string(year));
        continue;
      }
      if (!dates.insert(line.substr(0, 8)).second) {
        Problem(file, 0,
                "entry " + std::to_string(number) + ": a second entry of " + line.substr(0, 8));
      }
      CheckCalendarDay(file, number, line);
    }
  }
}

void CalendarCheck::CheckCalendarDay(const fs::path& file, size_t number, const std::string& line) {
  const std::string date = line.substr(0, 8);
  for (size_t slot = 0; slot < 3; ++slot) {
    const std::string code = line.substr(10 + slot * 3, 3);
    if (code == "000") continue;
    const int course = std::stoi(code.substr(0, 1), nullptr, 16);
    const int meeting = std::stoi(code.substr(1, 1), nullptr, 16);
    const int day = std::stoi(code.substr(2, 1), nullptr, 16);
    const auto races =
        MeetingFileName(m_dataDir, StoreFile::ResultRaces, date.substr(0, 4), course, meeting);
    bool found = false;
    if (races && day >= 1) {
      auto bytes = ReadFileBytesIfReadable(WithDat(*races));
      std::vector<std::string_view> lines;
      if (bytes) lines = SplitLineViews(*bytes);
      for (size_t r = 0; r < 12; ++r) {
        const size_t at = static_cast<size_t>(day - 1) * 12 + r;
        if (at < lines.size() && lines[at].size() >= 19 && lines[at].substr(11, 8) == date) {
          found = true;
        }
      }
    }
    if (!found) {
      Problem(file, 0,
              "entry " + std::to_string(number) + " (" + line + "): no race of " + code + " on " +
                  date + " in the results files");
    }
  }
}

}  // namespace kv
