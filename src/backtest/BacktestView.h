#pragma once

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "backtest/Backtest.h"

namespace kv {

// What the backtest window decides, as plain functions.

// The years that have a results folder (S_DATA/yyyy), ascending.
std::vector<int> StoredResultYears(const std::filesystem::path& dataDir);

// Points (race number from 1, running balance in yen) of a rule's curve for the chart, at most
// `maxPoints` of them: every n-th race, the last race always included, so that eighteen years of
// races draw as fast as one.
std::vector<std::pair<double, double>> CurvePoints(const std::vector<double>& curve,
                                                   size_t maxPoints);

// The prediction logics of DataDir/Data/Ratio.txt as (number from 1, name in UTF-8 without its
// padding); empty when the file is missing or unreadable. Damaged lines are left out.
std::vector<std::pair<int, std::string>> StoredLogicNames(const std::filesystem::path& dataDir);

// The mode box is enabled for every column but ロス.
bool ModeApplies(IndexColumn column);

// The balance axis of the chart: from the lowest to the highest point of all curves, always
// including the break-even line at 0, rounded outwards to a round step (1, 2 or 5 x 10^n yen).
std::pair<double, double> BalanceAxisRange(const BacktestReport& report);
// The longest curve's length: the race axis runs from 0 to it (at least 1).
double RaceAxisLength(const BacktestReport& report);

}  // namespace kv
