#pragma once

#include <string>

#include "base/CurrencyFormat.h"

namespace kv {

// What the windows and the CLI take from the system, so that both show the same texts.

// The system locale's currency symbol and thousands separator. A locale without a currency of
// its own (the "C" locale of a bare Linux machine) gives the Japanese yen form, the currency every
// amount of this program is in.
CurrencyFormat SystemCurrencyFormat();

// Today's date on the process's clock (LocalTimeNow), "yyyymmdd".
std::string TodayDigits();

}  // namespace kv
