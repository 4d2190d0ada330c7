#pragma once

#include <filesystem>
#include <string>

#include "check/AreaChecker.h"

namespace kv {

// calendar.dat: whole year blocks, no entry after a free one, each entry a day of its block's
// year, once, whose course slots have their races in the results files.
class CalendarCheck : public AreaChecker {
 public:
  CalendarCheck(StoreCheck& result, std::filesystem::path dataDir)
      : AreaChecker(result, std::move(dataDir)) {}

  void CheckCalendar(const std::filesystem::path& file);

 private:
  // Every course slot of the day must have its races in the results file of its meeting.
  void CheckCalendarDay(const std::filesystem::path& file, size_t number, const std::string& line);
};

}  // namespace kv
