#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace kv {

// One horse of the JRA results: its registration number, its name as the newest run gives it,
// its number of runs and its newest run. Texts are UTF-8 without their padding blanks.
struct HorseEntry {
  std::string RegNo;  // 10 digits (血統登録番号)
  std::string Name;
  int Runs = 0;
  std::string LastRunKey;  // RunKey of the newest run: yyyymmdd, course, 回, 日目, race, horse
};

// One JRA race with a name (races without one, the plain class races, are not indexed).
struct RaceEntry {
  std::string RaceKey;                  // 16 characters: yyyymmdd, course, 回, 日目, race
  std::string Name;                     // 競走名本題
  std::vector<std::string> ShortNames;  // the 10-, 6- and 3-character short names that are set
  std::string Grade;                    // the grade code (one character, blank for none)
  std::string WinnerName;
  std::string WinnerRegNo;
};

// Wins, seconds, thirds and every other finish, counted as the jockey tallies count them: a
// runner that did not start and was not placed counts nowhere.
using FinishCounts = std::array<int, 4>;

// One jockey (騎手コード) with the short name the newest ride gives and the rides per year.
struct JockeyEntry {
  std::string Code;      // 5 characters
  std::string Name;      // 騎手名略称
  std::string LastRide;  // yyyymmdd
  std::map<int, FinishCounts> Years;
  FinishCounts TallyOf(int year) const;
};

// What one year of the results holds for the search.
struct SearchYear {
  int Year = 0;
  std::vector<HorseEntry> Horses;  // runs and newest run within the year
  std::vector<RaceEntry> Races;
  std::vector<JockeyEntry> Jockeys;  // one year in Years
};

// The whole search index: the years merged, each name with its folded form (SearchText.h).
struct SearchIndex {
  std::vector<HorseEntry> Horses;
  std::vector<RaceEntry> Races;
  std::vector<JockeyEntry> Jockeys;
  std::vector<std::u32string> HorseKeys;              // per horse: the folded name
  std::vector<std::vector<std::u32string>> RaceKeys;  // per race: name, then short names
  std::vector<std::u32string> JockeyKeys;             // per jockey: the folded name
  int BuiltYears = 0;       // years read from the results files for this index
  int CachedYears = 0;      // years taken from their cache file
  std::string Fingerprint;  // of the results it was made from (SearchIndexFingerprint)
};

// Reads the search part of one year from the results files S_DATA/yyyy/SR*.dat and SU*.dat under
// `dataDir`/Data (a missing folder gives an empty year).
SearchYear ReadSearchYear(const std::filesystem::path& dataDir, int year);

// Merges years (any order) into an index: a horse's runs add up and its name and newest run come
// from its newest run; a jockey's name from the newest ride.
SearchIndex MergeSearchYears(std::vector<SearchYear> years);

// The index of every year of the results under `dataDir`/Data. It is read from the cache file
// Data/Cache/Search.txt while that file's fingerprint matches the results files of every year
// (their names, sizes, modification times and inodes). Otherwise each year comes from its own
// cache file Data/Cache/Search yyyy.txt while that one matches its year, or else from the results
// files; the stale cache files are written again. A cache file that cannot be written is left
// out. Layout of the cache files in docs/store-format.md.
SearchIndex LoadSearchIndex(const std::filesystem::path& dataDir);

// The fingerprint of every year's results files together: an index whose Fingerprint differs
// is out of date.
std::string SearchIndexFingerprint(const std::filesystem::path& dataDir);

// The years that have a results folder, ascending.
std::vector<int> ResultYears(const std::filesystem::path& dataDir);
// The fingerprint of a year's results files (16 hexadecimal digits).
std::string SearchYearFingerprint(const std::filesystem::path& dataDir, int year);
std::filesystem::path SearchCacheFile(const std::filesystem::path& dataDir, int year);

// The cache file's text of a year (or of the whole index, merged into one SearchYear), and the
// entries read back from one; false for a text that is not a cache file of that fingerprint.
std::string SearchYearText(const SearchYear& year, const std::string& fingerprint);
bool ParseSearchYearText(std::string_view text, const std::string& fingerprint, SearchYear& year);

}  // namespace kv
