/*
 * Turns the settable clock, or the system's when the function is empty, into broken-down local
 * time, with one conversion call per platform.
 */
#include "platform/LocalTime.h"

#include <utility>

namespace kv {

namespace {

ClockFunction& Clock() {
  static ClockFunction clock;
  return clock;
}

}  // namespace

void SetClock(ClockFunction clock) { Clock() = std::move(clock); }

std::tm LocalTimeNow() {
  const std::time_t now = Clock() ? Clock()() : std::time(nullptr);
  std::tm local{};
#ifdef _WIN32
  localtime_s(&local, &now);
#else
  localtime_r(&now, &local);
#endif
  return local;
}

}  // namespace kv
