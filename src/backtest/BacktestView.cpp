/*
 * Prepares what the backtest window shows: the years and logics to choose from, read from the data
 * folder, and the points and axis ranges of the balance chart, worked out from a finished report.
 * The functions keep no state, and what cannot be read yields an empty list instead of an error.
 */
#include "backtest/BacktestView.h"

#include <algorithm>
#include <cmath>
#include <system_error>

#include "platform/FileIo.h"
#include "platform/KvError.h"
#include "platform/ShiftJis.h"
#include "selection/RatioFile.h"
#include "store/LineFile.h"
#include "store/StorePaths.h"

namespace kv {

std::vector<int> StoredResultYears(const std::filesystem::path& dataDir) {
  std::vector<int> years;
  std::error_code error;
  for (std::filesystem::directory_iterator it(StoreRoot(dataDir) / "S_DATA", error), end;
       !error && it != end; it.increment(error)) {
    const std::string name = it->path().filename().string();
    // Exactly four digits, so stoi cannot fail and other entries are passed over.
    if (name.size() == 4 && name.find_first_not_of("0123456789") == std::string::npos) {
      years.push_back(std::stoi(name));
    }
  }
  // Directory iteration has no defined order.
  std::sort(years.begin(), years.end());
  return years;
}

std::vector<std::pair<double, double>> CurvePoints(const std::vector<double>& curve,
                                                   size_t maxPoints) {
  std::vector<std::pair<double, double>> points;
  if (curve.empty() || maxPoints == 0) return points;
  // Rounded up to stay within maxPoints: 10 races and 4 points give a step of 3, so races 3, 6 and
  // 9 are taken and race 10 is added as the last.
  const size_t step = std::max<size_t>(1, (curve.size() + maxPoints - 1) / maxPoints);
  for (size_t i = step - 1; i < curve.size(); i += step) {
    points.emplace_back(static_cast<double>(i + 1), curve[i]);
  }
  if (points.back().first != static_cast<double>(curve.size())) {
    if (points.size() == maxPoints) points.pop_back();
    points.emplace_back(static_cast<double>(curve.size()), curve.back());
  }
  return points;
}

std::vector<std::pair<int, std::string>> StoredLogicNames(const std::filesystem::path& dataDir) {
  std::vector<std::pair<int, std::string>> names;
  std::optional<std::string> bytes;
  try {
    bytes = ReadFileBytes(RatioFile(dataDir));
  } catch (const KvError&) {
  }
  if (!bytes) return names;
  const std::vector<std::string> lines = SplitLines(*bytes);
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::optional<RatioLogic> logic = ParseRatioLine(lines[i]);
    if (!logic) continue;
    std::string name = SjisToUtf8(logic->Name);
    while (!name.empty() && name.back() == ' ') name.pop_back();
    // Damaged lines are skipped but still counted, so each number stays the line's position in the
    // file.
    names.emplace_back(static_cast<int>(i) + 1, std::move(name));
  }
  return names;
}

bool ModeApplies(IndexColumn column) { return column != IndexColumn::Loss; }

std::pair<double, double> BalanceAxisRange(const BacktestReport& report) {
  double low = 0, high = 0;
  for (const RuleReport& rule : report.Rules) {
    for (double value : rule.Curve) {
      low = std::min(low, value);
      high = std::max(high, value);
    }
  }
  // The minimum keeps the logarithm below defined when no curve leaves 0.
  const double span = std::max(high - low, 100.0);
  const double magnitude = std::pow(10.0, std::floor(std::log10(span / 5)));
  double step = magnitude;
  // Takes the first step that splits the span into at most 8 parts. From -1300 to 700 the span is
  // 2000 and the magnitude 100; 100 and 200 give 20 and 10 parts, 500 gives 4, so the axis runs
  // from -1500 to 1000.
  for (double factor : {1.0, 2.0, 5.0, 10.0}) {
    step = factor * magnitude;
    if (span / step <= 8) break;
  }
  return {std::floor(low / step) * step, std::ceil(high / step) * step};
}

double RaceAxisLength(const BacktestReport& report) {
  size_t longest = 1;
  for (const RuleReport& rule : report.Rules) longest = std::max(longest, rule.Curve.size());
  return static_cast<double>(longest);
}

}  // namespace kv
