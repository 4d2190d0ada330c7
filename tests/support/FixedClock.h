#pragma once

#include <chrono>
#include <ctime>
#include <filesystem>

#include "platform/LocalTime.h"

namespace kv {

// A local date and time as seconds since the epoch.
inline std::time_t LocalMoment(int year, int month, int day, int hour = 12, int minute = 0) {
  std::tm local{};
  local.tm_year = year - 1900;
  local.tm_mon = month - 1;
  local.tm_mday = day;
  local.tm_hour = hour;
  local.tm_min = minute;
  local.tm_isdst = -1;
  return std::mktime(&local);
}

// Gives `file` the last-write time of a local date and time, so that what is read from a file's
// date does not depend on when the test runs.
inline void SetLocalWriteTime(const std::filesystem::path& file, int year, int month, int day,
                              int hour = 12) {
  const auto moment = std::chrono::system_clock::from_time_t(LocalMoment(year, month, day, hour));
  std::filesystem::last_write_time(file, std::chrono::file_clock::from_sys(moment));
}

// Sets the process's clock (LocalTimeNow) to a local date and time for the life of the object,
// then back to the system clock.
class FixedClock {
 public:
  FixedClock(int year, int month, int day, int hour = 12, int minute = 0) {
    const std::time_t moment = LocalMoment(year, month, day, hour, minute);
    SetClock([moment] { return moment; });
  }
  ~FixedClock() { SetClock(nullptr); }
  FixedClock(const FixedClock&) = delete;
  FixedClock& operator=(const FixedClock&) = delete;
};

}  // namespace kv
