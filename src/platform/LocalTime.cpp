/*
 * Reads the system clock and splits it into local calendar fields in caller-owned storage.
 */
#include "platform/LocalTime.h"

namespace kv {

std::tm LocalTimeNow() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
#ifdef _WIN32
  localtime_s(&local, &now);
#else
  localtime_r(&now, &local);
#endif
  return local;
}

}  // namespace kv
