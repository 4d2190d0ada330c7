#pragma once

#include <ctime>
#include <functional>

namespace kv {

// The present moment in the machine's time zone, read from the process's clock (below). Every
// "today" of the program (CurrentYear, TodayYmd, the import's log times) comes from here.
std::tm LocalTimeNow();

// The process's clock: seconds since the epoch. An empty function (the start) is the system clock.
// Tests set a fixed moment so that date-relative defaults can be checked at any date; set it
// before anything reads the clock, from the thread that reads it.
using ClockFunction = std::function<std::time_t()>;
void SetClock(ClockFunction clock);

}  // namespace kv
