#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace kv {

// Names of the store files under DataDir/"Data" (layout: docs/store-format.md). Every name is
// built only from record fields that were checked first: years, month-days, meeting numbers and
// registration digits must be ASCII digits, JRA course codes "01"-"10", local course codes two
// digits or upper-case letters. A record that fails the check gets no name (nullopt and the reason
// in `whyNot`), so outside bytes can never steer a path out of the store.
//
// `dataDir` is the folder that holds "Data" (ProgramContext::DataDir). Names of record files are
// returned WITHOUT ".dat", the form the writers take; their folder is name.parent_path(), which
// the caller creates before writing.

enum class StoreFile {
  ResultRaces,      // S_DATA/yyyy/SR yyyy c k      "RA" final results
  ResultRunners,    // S_DATA/yyyy/SU yyyy c k      "SE" final results
  EntryRaces,       // R_DATA/yyyy/DE yyyy MMDD     "RA" entries
  EntryRunners,     // R_DATA/yyyy/DU yyyy MMDD     "SE" entries
  LocalRaces,       // T_DATA/yyyy/SL yyyy cc       "RA" local-government races
  LocalRunners,     // T_DATA/yyyy/UL yyyy cc       "SE" local-government races
  OverseasRaces,    // F_DATA/yyyy/SF yyyy          "RA" overseas races
  OverseasRunners,  // F_DATA/yyyy/UF yyyy          "SE" overseas races
  Odds,             // O_DATA/yyyy/TA yyyy c k      "O1" odds
};

std::filesystem::path StoreRoot(const std::filesystem::path& dataDir);     // dataDir / "Data"
std::filesystem::path CalendarFile(const std::filesystem::path& dataDir);  // Data/calendar.dat
std::filesystem::path JockeyFile(const std::filesystem::path& dataDir);    // Data/kisyu.dat

// The file of `kind` that `record` belongs to (year 12-15, MMDD 16-19, course 20-21, meeting
// 22-23 as the kind needs them).
std::optional<std::filesystem::path> StoreFileName(const std::filesystem::path& dataDir,
                                                   StoreFile kind, std::string_view record,
                                                   std::string* whyNot = nullptr);

// A meeting file (ResultRaces, ResultRunners or Odds) by its parts: year "yyyy", JRA course 1-10,
// meeting number >= 1.
std::optional<std::filesystem::path> MeetingFileName(const std::filesystem::path& dataDir,
                                                     StoreFile kind, std::string_view year,
                                                     int course, int meeting);
// A day file (EntryRaces or EntryRunners) by its date "yyyymmdd", which must be a real date.
std::optional<std::filesystem::path> DayFileName(const std::filesystem::path& dataDir,
                                                 StoreFile kind, std::string_view yyyymmdd);
// The file of a local (LocalRaces/LocalRunners, two-character course code) or overseas
// (OverseasRaces/OverseasRunners, course ignored) year.
std::optional<std::filesystem::path> OtherFileName(const std::filesystem::path& dataDir,
                                                   StoreFile kind, std::string_view year,
                                                   std::string_view courseCode);

// The horse-index pair of a registration number (10 digits): U_DATA/bbbb/UR bbbb, without
// extension (the pair is that name + ".idx" and + ".dat"). All ten characters must be digits.
std::optional<std::filesystem::path> HorseIndexName(const std::filesystem::path& dataDir,
                                                    std::string_view registrationNumber,
                                                    std::string* whyNot = nullptr);

// True when `file` lies inside dataDir/"Data" (lexically, after normalisation, no ".." left).
// The writers refuse names that do not.
bool IsInsideStore(const std::filesystem::path& dataDir, const std::filesystem::path& file);

// `name` + ".dat" (names are passed around without the extension).
std::filesystem::path WithDat(const std::filesystem::path& name);

}  // namespace kv
