/*
 * Builds the completed runs of whole years and finds one by its run key. CompleteYearRuns opens
 * the meeting files of a year and stores their rows by meeting; RunTable holds one such result per
 * year. A lookup goes from the year in the key to the meeting, then to the runner slot, where
 * MeetingRuns compares the month and day. The year itself is checked only by RunTable, so YearRuns
 * must be asked for keys of its own year.
 */
#include "figures/RunTable.h"

#include <set>
#include <string>
#include <system_error>

#include "store/JvRecord.h"
#include "store/StorePaths.h"

namespace kv {

const RunRow* YearRuns::Find(std::string_view runKey) const {
  // Every part the slot is found by must be digits, so that the slot's run has this very key.
  if (runKey.size() != 18 || !AllDigits(runKey.substr(8))) return nullptr;
  const int course = FieldInt(runKey, 9, 2);
  const int meeting = FieldInt(runKey, 11, 2);
  const int day = FieldInt(runKey, 13, 2);
  const int race = FieldInt(runKey, 15, 2);
  const int horse = FieldInt(runKey, 17, 2);
  if (!ValidSlot(day, race) || horse < 1 || horse > 18) return nullptr;
  // Meeting has two digits, so the number is unique: course 5, meeting 3 gives 503.
  const auto found = m_meetings.find(course * 100 + meeting);
  if (found == m_meetings.end()) return nullptr;
  return found->second.Find(runKey, RunnerSlot(day, race) + static_cast<size_t>(horse - 1));
}

size_t YearRuns::RunCount() const {
  size_t count = 0;
  for (const auto& [key, meeting] : m_meetings) count += meeting.RunCount();
  return count;
}

YearRuns CompleteYearRuns(const std::filesystem::path& dataDir, int year,
                          const CardSources& sources) {
  YearRuns runs;
  const std::string yearText = std::to_string(year);
  std::set<std::string> names;
  // A missing folder sets the error and leaves `names` empty, which yields a year without runs.
  std::error_code error;
  const std::filesystem::path folder = StoreRoot(dataDir) / "S_DATA" / yearText;
  for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end;
       it.increment(error)) {
    names.insert(it->path().filename().string());
  }
  if (names.empty()) return runs;
  for (int course = 1; course <= 10; ++course) {
    for (int meeting = 1; meeting <= 99; ++meeting) {
      const auto su = MeetingFileName(dataDir, StoreFile::ResultRunners, yearText, course, meeting);
      // One listing of the folder answers for all 990 course and meeting pairs, so only files that
      // were listed are opened.
      if (!su || !names.count(WithDat(*su).filename().string())) continue;
      const auto runners = MappedLines::Open(WithDat(*su));
      if (!runners) continue;
      const auto sr = MeetingFileName(dataDir, StoreFile::ResultRaces, yearText, course, meeting);
      const auto races = sr ? MappedLines::Open(WithDat(*sr)) : nullptr;
      runs.m_meetings.emplace(
          course * 100 + meeting,
          CompleteMeetingRuns(yearText, course, meeting, races.get(), *runners, sources));
    }
  }
  return runs;
}

// Both ends count: 2020 to 2024 makes five years. A last year before the first makes an empty
// table.
RunTable::RunTable(int firstYear, int lastYear)
    : m_firstYear(firstYear),
      m_years(static_cast<size_t>(lastYear >= firstYear ? lastYear - firstYear + 1 : 0)) {}

void RunTable::Set(int year, YearRuns runs) {
  if (year < m_firstYear || year - m_firstYear >= static_cast<int>(m_years.size())) return;
  // Setting a year again destroys its old rows, and with them the pointers Find has returned.
  m_years[static_cast<size_t>(year - m_firstYear)] = std::make_unique<YearRuns>(std::move(runs));
}

const RunRow* RunTable::Find(std::string_view runKey) const {
  const int year = FieldInt(runKey, 1, 4, -1);
  if (year < m_firstYear || year - m_firstYear >= static_cast<int>(m_years.size())) return nullptr;
  const auto& runs = m_years[static_cast<size_t>(year - m_firstYear)];
  // A year inside the range that has not been set holds no object yet and finds nothing.
  return runs ? runs->Find(runKey) : nullptr;
}

}  // namespace kv
