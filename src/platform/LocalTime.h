#pragma once

#include <ctime>

namespace kv {

// The present moment in the machine's time zone.
std::tm LocalTimeNow();

}  // namespace kv
