#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace kv {

class StoreReport;

// EntriesFiles: the entries files of a race day, DE (36 race lines in three course slots) and DU
// (one 160-byte line per runner, sorted by race, horse number and name); layouts in
// docs/store-format.md. Holds no state; `dataDir` holds "Data". Writers behave as ResultsFiles's
// (bounded wait, atomic rewrite, refusal reported and returned as false).
class EntriesFiles {
 public:
  explicit EntriesFiles(std::filesystem::path dataDir, StoreReport* report = nullptr);

  // `fileName` without ".dat" (StoreFileName with EntryRaces / EntryRunners).
  bool WriteEntryRace(std::string_view record, const std::filesystem::path& fileName);
  bool WriteEntryRunner(std::string_view record, const std::filesystem::path& fileName);

  // The meeting-day lines (19 characters, see Calendar) of `year` ("yyyy"; empty for the year of
  // today's local date) in ascending date order: the calendar's days, a day with an entries file
  // taking its entries line instead. Returns the year used. A missing calendar counts as a
  // calendar without days; a year that is not four digits gives no days.
  std::string ListMeetingDays(std::vector<std::string>& days, std::string_view year = {}) const;

  // The meeting-day line of one DE file (full name): date and weekday of its first race line,
  // 4 + the number of courses, and the three course slots. "" for a file without race lines.
  static std::string EntriesDayLine(const std::filesystem::path& deFile);

  // Readers for a day "yyyymmdd": the 36 DE lines (empty strings for free slots; all 36 empty when
  // there is no file) and all DU lines, as stored (no CR LF).
  std::vector<std::string> ReadEntryRaces(std::string_view yyyymmdd) const;
  std::vector<std::string> ReadEntryRunners(std::string_view yyyymmdd) const;

 private:
  std::filesystem::path m_dataDir;
  StoreReport* m_report;
};

}  // namespace kv
