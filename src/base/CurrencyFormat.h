#pragma once

#include <string>

namespace kv {

// The locale's currency form for yen amounts, as the windows and the CLI show them: the symbol
// written before the digits and the thousands separator ("¥" and "," on a Japanese system:
// "¥12,340"). UTF-8. The core receives it from the caller, which asks the system locale.
struct CurrencyFormat {
  std::string symbol;
  std::string groupSeparator;
};

}  // namespace kv
