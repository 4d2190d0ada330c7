#include "figures/Careers.h"

#include <algorithm>

#include "card/PastRuns.h"
#include "card/RunValues.h"
#include "store/JvRecord.h"
#include "store/ResultsFiles.h"

namespace kv {

Careers::Career& Careers::CareerOf(std::string_view horseId) {
  uint64_t number = 0;
  const bool digits = horseId.size() == 10 && AllDigits(horseId);
  for (char c : digits ? horseId : std::string_view()) number = number * 10 + (c - '0');
  if (digits) {
    const auto found = m_horses.find(number);
    if (found != m_horses.end()) return found->second;
  } else {
    const auto found = m_otherHorses.find(std::string(horseId));
    if (found != m_otherHorses.end()) return found->second;
  }
  Career career;
  std::vector<std::string> codes = m_sources.HorseRuns(horseId);
  std::reverse(codes.begin(), codes.end());
  career.reserve(codes.size());
  for (const std::string& code : codes) {
    const std::string key = ResultsFiles::DecodeRunCode(code);
    if (key.size() < 18) continue;
    CareerRun& run = career.emplace_back();
    std::copy_n(key.begin(), run.key.size(), run.key.begin());
  }
  if (digits) return m_horses.emplace(number, std::move(career)).first->second;
  return m_otherHorses.emplace(std::string(horseId), std::move(career)).first->second;
}

const RunRow& Careers::RowOfRun(CareerRun& run) {
  if (run.row) return *run.row;
  const std::string_view key(run.key.data(), run.key.size());
  run.row = m_table.Find(key);
  if (run.row) return *run.row;
  auto slow = m_slow.find(std::string(key));
  if (slow == m_slow.end()) {
    PastRun completed = GatheredRun(key, m_sources);
    SeisekiStruct(completed, m_sources);
    completed.Level = RunLevel(completed);
    slow = m_slow.emplace(std::string(key), RowOf(completed)).first;
  }
  run.row = &slow->second;
  return *run.row;
}

void Careers::RunsBefore(std::string_view horseId, std::string_view shownDay,
                         std::optional<int32_t> raceDay, std::vector<FigureRun>& runs) {
  runs.clear();
  for (CareerRun& run : CareerOf(horseId)) {
    const std::string_view date(run.key.data(), 8);
    if (!shownDay.empty() && date >= shownDay) continue;
    runs.push_back(RunAsOf(RowOfRun(run), raceDay));
  }
}

}  // namespace kv
