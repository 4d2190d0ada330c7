/*
 * Scores runners from jockey records that stop at the previous race day. When the date changes,
 * the finished day's tally is folded into its week and into all time, and the three periods are
 * rendered as lists that PredictScore then reads for each race of the new day. AddResults fills
 * the current day's tally apart from those lists, so a result counts only from the next day on.
 * The logic itself comes from the ratio file and stays fixed for the scorer's life.
 */
#include "backtest/LogicScore.h"

#include <cstdio>

#include "platform/FileIo.h"
#include "platform/KvError.h"
#include "platform/ShiftJis.h"
#include "selection/PredictScore.h"
#include "store/LineFile.h"
#include "store/StoreEncoding.h"

namespace kv {
namespace {

// Days since 1970 of the Monday of the week of `date`; nullopt for a text that is not a date.
std::optional<int> MondayOf(const std::string& date) {
  const std::optional<std::chrono::year_month_day> ymd = ParseYmd(date);
  if (!ymd) return std::nullopt;
  const std::chrono::sys_days day{*ymd};
  const std::chrono::weekday weekday{day};
  // iso_encoding runs from 1 for Monday to 7 for Sunday, so a Wednesday steps back 2 days and a
  // Sunday 6.
  const auto monday = day - std::chrono::days{weekday.iso_encoding() - 1};
  return static_cast<int>(monday.time_since_epoch().count());
}

// A tally as tally-list lines: code "=" four counts of `digits` digits each.
NameValueList ListOf(const std::map<std::string, std::array<int32_t, 4>>& tally, int digits) {
  NameValueList list;
  for (const auto& [code, counts] : tally) {
    std::string line = code + "=";
    for (int32_t count : counts) {
      char text[16];
      // Zero padding keeps the fields apart without a separator: counts 3, 0, 12, 5 at 3 digits
      // become 003000012005 after the "=".
      std::snprintf(text, sizeof text, "%0*d", digits, count);
      line += text;
    }
    list.Add(std::move(line));
  }
  return list;
}

void Merge(std::map<std::string, std::array<int32_t, 4>>& into,
           const std::map<std::string, std::array<int32_t, 4>>& from) {
  for (const auto& [code, counts] : from) {
    // A code new to `into` starts from four zeros, since operator[] value-initialises the array.
    auto& sum = into[code];
    for (size_t k = 0; k < 4; ++k) sum[k] += counts[k];
  }
}

}  // namespace

void LogicScorer::BeginDay(const std::string& date) {
  if (!m_day.empty()) {
    // The old day is folded in before m_day changes, because its own Monday is the key of its
    // week.
    if (const std::optional<int> monday = MondayOf(m_day)) Merge(m_weeks[*monday], m_dayTally);
    Merge(m_allTimeTally, m_dayTally);
  }
  m_dayTally.clear();
  m_day = date;
  const std::optional<int> monday = MondayOf(date);
  // A date that does not parse gives 0: no week since 1970 is dropped, and both week lists come
  // out empty.
  const int thisWeek = monday.value_or(0);
  // Only this week and the one before are ever asked for again.
  while (!m_weeks.empty() && m_weeks.begin()->first < thisWeek - 7) m_weeks.erase(m_weeks.begin());
  const auto find = [this](int week) {
    auto found = m_weeks.find(week);
    return found == m_weeks.end() ? Tally{} : found->second;
  };
  m_thisWeek = monday ? ListOf(find(thisWeek), 3) : NameValueList();
  m_prevWeek = monday ? ListOf(find(thisWeek - 7), 3) : NameValueList();
  m_allTime = ListOf(m_allTimeTally, 6);
}

std::vector<int64_t> LogicScorer::Scores(const RaceFigures& race) {
  if (race.Date != m_day) BeginDay(race.Date);
  const JockeyLists lists{m_thisWeek, m_prevWeek, m_allTime};
  std::vector<int64_t> scores;
  for (const RunnerFigures& runner : race.Runners) {
    RaceRunner horse;
    horse.JockeyCode = runner.JockeyCode;
    // Only the number of past runs is known here, so the entries are default-built; a negative
    // count gives none.
    horse.Runs.resize(static_cast<size_t>(std::max(0, runner.RunCount)));
    horse.TenIndexText = runner.TenIndexText;
    horse.LastIndexText = runner.LastIndexText;
    horse.LevelText = runner.LevelText;
    horse.PerfText = runner.PerfText;
    horse.LossText = runner.LossText;
    horse.Hosei = runner.Hosei;
    horse.Waku = runner.Waku;
    horse.Umaban = runner.Umaban;
    scores.push_back(PredictScore(horse, m_logic, lists));
  }
  return scores;
}

void LogicScorer::AddResults(const RaceFigures& race) {
  for (const RunnerFigures& runner : race.Runners) {
    if (runner.Finish < 1 || runner.JockeyCode.empty()) continue;
    // Slots 0 to 2 hold the first three places and slot 3 the rest: a 7th place gives min(7, 4) -
    // 1 = 3.
    ++m_dayTally[runner.JockeyCode][static_cast<size_t>(std::min(runner.Finish, 4) - 1)];
  }
}

RatioLogic LogicOfStore(const std::filesystem::path& dataDir, int number) {
  const std::filesystem::path file = RatioFile(dataDir);
  const std::optional<std::string> bytes = ReadFileBytes(file);
  if (!bytes) throw KvError("Cannot read " + file.string());
  NameValueList list;
  for (std::string& line : SplitLines(*bytes)) list.Add(std::move(line));
  // Logics count from 1 and the lookup from 0; a number below 1 is refused whatever the lookup
  // returns.
  const std::optional<RatioLogic> logic = RatioAt(list, number - 1);
  if (number < 1 || !logic) {
    throw KvError("予想ロジック " + std::to_string(number) + " is not in " + file.string());
  }
  return *logic;
}

}  // namespace kv
