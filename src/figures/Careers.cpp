#include "figures/Careers.h"

#include <algorithm>
#include <span>

#include "card/PastRuns.h"
#include "card/RunValues.h"
#include "store/JvRecord.h"

namespace kv {

const RunRow& Careers::SlowRow(std::string_view runKey) {
  auto slow = m_slow.find(runKey);
  if (slow == m_slow.end()) {
    PastRun completed = GatheredRun(runKey, m_sources);
    SeisekiStruct(completed, m_sources);
    completed.Level = RunLevel(completed);
    slow = m_slow.emplace(std::string(runKey), RowOf(completed)).first;
  }
  return slow->second;
}

void Careers::RunsBefore(std::string_view horseId, std::string_view shownDay,
                         std::optional<int32_t> raceDay, std::vector<FigureRun>& runs) {
  runs.clear();
  const HorseCareers::Career* career = m_careers.Of(horseId);
  if (!career) return;
  if (career->error) std::rethrow_exception(career->error);
  // Dates of eight digits compare as numbers as they compare as texts; any other shown day is
  // compared as text.
  const bool numeric = shownDay.size() == 8 && AllDigits(shownDay);
  const int32_t shown = numeric ? FieldInt(shownDay, 1, 8) : 0;
  auto from = career->runs.begin();
  if (numeric && career->newestFirst) {
    // The runs on or after the shown day lead the career: they are stepped over at once.
    from = std::partition_point(from, career->runs.end(),
                                [&](const HorseCareers::Run& run) { return run.date >= shown; });
  }
  runs.reserve(static_cast<size_t>(career->runs.end() - from));
  for (const HorseCareers::Run& run : std::span(from, career->runs.end())) {
    const std::string_view key(run.key.data(), run.key.size());
    if (numeric ? run.date >= shown : !shownDay.empty() && key.substr(0, 8) >= shownDay) continue;
    runs.push_back(RunAsOf(run.held ? run.row : SlowRow(key), raceDay));
  }
}

}  // namespace kv
