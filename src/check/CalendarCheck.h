#pragma once

#include <filesystem>
#include <map>
#include <set>
#include <string>

#include "check/AreaChecker.h"
#include "check/ResultsCover.h"

namespace kv {

// calendar.dat: whole year blocks, no entry after a free one, each entry a day of its block's
// year, once, whose course slots have their races in the results files; and (CheckRacesListed,
// after the results files) every results race of a recorded day listed. Entries that are merely
// out of place are mended by making the file again from the results (Mend::Repair); a day whose
// races the results lack needs them filed again (Mend::Setup).
class CalendarCheck : public AreaChecker {
 public:
  CalendarCheck(StoreCheck& result, std::filesystem::path dataDir)
      : AreaChecker(result, std::move(dataDir)) {}

  void CheckCalendar(const std::filesystem::path& file);
  void CheckRacesListed(const ResultsCover& cover, Mend mend);

 private:
  // Notes the course slots of a day, whose races must be in the results files.
  void CheckCalendarDay(const std::filesystem::path& file, size_t number, const std::string& line);

  struct Entry {
    std::filesystem::path file;
    size_t number;     // 1-based, over the whole file
    std::string line;  // its meeting-day line
  };
  std::map<std::string, Entry> m_listed;  // date + slot code of every entry's course slots
  bool m_there = false;                   // the walk found the file
  bool m_read = false;
};

}  // namespace kv
