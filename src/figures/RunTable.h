#pragma once

#include <filesystem>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "card/CardSources.h"
#include "figures/MeetingRuns.h"

namespace kv {

// The completed JRA runs of one year: every meeting of S_DATA/yyyy, by course and meeting number.
class YearRuns {
 public:
  // The row of the run `runKey` (18 characters of this year) when its runner line stands at its
  // own slot; nullptr otherwise.
  const RunRow* Find(std::string_view runKey) const;
  size_t RunCount() const;

 private:
  friend YearRuns CompleteYearRuns(const std::filesystem::path&, int, const CardSources&);
  std::unordered_map<int, MeetingRuns> m_meetings;  // course * 100 + meeting
};

// Completes every run of the year's JRA meeting files (see CompleteMeetingRuns).
YearRuns CompleteYearRuns(const std::filesystem::path& dataDir, int year,
                          const CardSources& sources);

// The completed runs of a range of years, filled year by year. A year is set once, by one thread,
// and read only after the setter has handed it over (the engine's workers wait for the years
// before theirs); reading a year while it is set is not allowed.
class RunTable {
 public:
  RunTable(int firstYear, int lastYear);
  void Set(int year, YearRuns runs);
  // The row of `runKey` (RunKey of 18 characters) from the year it names; nullptr when that year
  // is outside the table or has no such run at its slot.
  const RunRow* Find(std::string_view runKey) const;

 private:
  int m_firstYear;
  std::vector<std::unique_ptr<YearRuns>> m_years;
};

}  // namespace kv
