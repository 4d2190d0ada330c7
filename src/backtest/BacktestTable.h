#pragma once

#include <string>
#include <vector>

#include "backtest/Backtest.h"

namespace kv {

// The results table of a backtest, the same for the window, the terminal and CSV: a heading row,
// then per rule its total ("全体") and one row per split key (split order, keys in text order).
// Texts are UTF-8; rates have one decimal, yen are whole numbers.
std::vector<std::string> ReportHeadings();
std::vector<std::vector<std::string>> ReportRows(const BacktestReport& report);

// The table as aligned text for a terminal (a title line with score and years first).
std::string ReportText(const BacktestReport& report);
// The table as CSV (UTF-8, CR LF, fields quoted when they hold a comma or a quote).
std::string ReportCsv(const BacktestReport& report);

// Display width of a UTF-8 text: 2 for wide (CJK, full-width) characters, 1 otherwise.
int DisplayWidth(const std::string& text);

}  // namespace kv
