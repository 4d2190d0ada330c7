#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "backtest/RaceFigures.h"
#include "base/NameValueList.h"
#include "selection/RatioFile.h"

namespace kv {

// Scores the runners of backtest races by a prediction logic of Ratio.txt, as the prediction sheet
// scores a race card (PredictScore), from the race's figures and the jockeys' records as they
// stood before the race day. The jockey rates of the sheet's three periods are taken from the
// races the backtest has walked through: this block is the race days of the race's own week
// (Monday to Sunday) before its day, the previous block the race days of the week before, and
// all time every race day before it since the first year of the backtest.
class LogicScorer {
 public:
  explicit LogicScorer(RatioLogic logic) : m_logic(std::move(logic)) {}

  // The scores of the race's runners (in Runners order). Races must come in date order; the
  // first race of a new day folds the days before it into the jockey records.
  std::vector<int64_t> Scores(const RaceFigures& race);
  // Adds a race's finishes to its day's jockey records (call after Scores of that race).
  void AddResults(const RaceFigures& race);

  const NameValueList& ThisWeek() const { return m_thisWeek; }
  const NameValueList& PrevWeek() const { return m_prevWeek; }
  const NameValueList& AllTime() const { return m_allTime; }

 private:
  using Counts = std::array<int32_t, 4>;  // wins, seconds, thirds, others
  using Tally = std::map<std::string, Counts>;
  void BeginDay(const std::string& date);

  RatioLogic m_logic;
  std::string m_day;             // the day being scored
  Tally m_dayTally;              // that day's results so far
  std::map<int, Tally> m_weeks;  // days since epoch of a Monday -> that week's days before m_day
  Tally m_allTimeTally;
  NameValueList m_thisWeek, m_prevWeek, m_allTime;
};

// Logic `number` (1-based, as the ratio editor numbers them) of DataDir/Data/Ratio.txt. Throws
// KvError when the file is missing or unreadable or the line is not a logic.
RatioLogic LogicOfStore(const std::filesystem::path& dataDir, int number);

}  // namespace kv
