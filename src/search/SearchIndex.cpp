/*
 * Builds the search index of horses, races and jockeys from the results files and keeps it in text
 * caches. LoadSearchIndex first tries one cache of the whole index, then a cache per year, and
 * reads the results only for years where neither fits. A cache fits when its header holds the
 * fingerprint of the present results files, and its closing count must agree. MergeSearchYears
 * joins the years and folds the names into search keys, which are computed on each load and not
 * stored. SearchYearText and ParseSearchYearText are a pair and must change together.
 */
#include "search/SearchIndex.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <optional>
#include <string_view>
#include <unordered_map>

#include "platform/FileIo.h"
#include "platform/MappedFile.h"
#include "platform/ShiftJis.h"
#include "search/SearchText.h"
#include "store/JvRecord.h"
#include "store/StorePaths.h"

namespace kv {

namespace fs = std::filesystem;

namespace {

// Opens each cache file and also goes into each fingerprint, so changing this text makes all
// stored caches stale. A change to the cache layout needs that.
constexpr std::string_view kCacheMagic = "KelvaneSearch1 ";

// Positions of the results lines (a stored line is its record without CR LF).
constexpr size_t kRaceKeyPos = 12;
// Positions count from 1. The name and grade positions here, like the short names below, belong to
// RA lines.
constexpr size_t kRaceNamePos = 33;
constexpr size_t kRaceNameLen = 60;
constexpr size_t kGradePos = 615;
// From here to the finish the positions belong to SE lines, one line per runner.
constexpr size_t kHorseNoPos = 29;
constexpr size_t kRegNoPos = 31;
constexpr size_t kHorseNamePos = 41;
constexpr size_t kHorseNameLen = 36;
constexpr size_t kJockeyCodePos = 297;
constexpr size_t kJockeyNamePos = 307;
constexpr size_t kAbnormalPos = 332;
constexpr size_t kFinishPos = 335;
struct ShortName {
  size_t pos;
  size_t len;
};
constexpr ShortName kShortNames[] = {{573, 20}, {593, 12}, {605, 6}};

std::string Text(std::string_view line, size_t pos, size_t len) {
  return WithoutTrailingBlanks(SjisToUtf8(Field(line, pos, len)));
}

// Calls `visit` for each line that is not empty, without its line end; a last line without a line
// feed is visited too. The views point into `bytes`, so a visitor must copy what it keeps beyond
// the life of the mapped file.
template <class Visit>
void ForEachLine(std::string_view bytes, Visit visit) {
  size_t start = 0;
  while (start < bytes.size()) {
    size_t end = bytes.find('\n', start);
    if (end == std::string_view::npos) end = bytes.size();
    std::string_view line = bytes.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (!line.empty()) visit(line);
    start = end + 1;
  }
}

// The results files of one kind ("SR" or "SU") of a year folder, by name.
std::vector<fs::path> YearFiles(const fs::path& folder, std::string_view prefix) {
  std::vector<fs::path> files;
  std::error_code error;
  // A folder that cannot be opened sets `error` and gives an empty list; a failure on the way ends
  // the listing with the files found so far.
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    const std::string name = it->path().filename().string();
    // The two-letter prefix and ".dat" take six characters, so a name needs at least one more
    // between them.
    if (name.size() > 6 && name.compare(0, prefix.size(), prefix) == 0 &&
        name.compare(name.size() - 4, 4, ".dat") == 0) {
      files.push_back(it->path());
    }
  }
  // Directory order is not defined, and the fingerprint depends on the order in which files are
  // hashed.
  std::sort(files.begin(), files.end());
  return files;
}

// The finish bucket of a runner for the tallies, -1 for a runner that counts nowhere.
int FinishBucket(std::string_view line) {
  const int abnormal = FieldInt(line, kAbnormalPos, 1);
  const int finish = FieldInt(line, kFinishPos, 2);
  const bool placed = finish >= 1 && finish <= 3;
  // A runner with abnormality 1-3 and no place counts nowhere. Other runners go to bucket 0-2 for
  // finishes 1-3 and to bucket 3 for the rest, so a normal fifth place gives 3.
  if (abnormal >= 1 && abnormal <= 3 && !placed) return -1;
  return placed ? finish - 1 : 3;
}

// One horse's runs within a year. The name stays in Shift-JIS while lines are read, so that it is
// converted once per horse and not once per run.
struct YearHorse {
  int Runs = 0;
  std::string LastRunKey;
  std::string SjisName;
};

struct YearJockey {
  std::string LastRide;
  std::string SjisName;
  FinishCounts Counts{0, 0, 0, 0};
};

struct Winner {
  std::string SjisName;
  std::string RegNo;
};

// Reads runner lines into three maps that are shared by all SU files of the year, so a horse or
// jockey found in several files is still counted as one.
void ReadRunners(std::string_view bytes, std::unordered_map<std::string, YearHorse>& horses,
                 std::map<std::string, YearJockey>& jockeys,
                 std::unordered_map<std::string, Winner>& winners) {
  ForEachLine(bytes, [&](std::string_view line) {
    if (Field(line, 1, 2) != "SE") return;
    const std::string_view regNo = Field(line, kRegNoPos, 10);
    // Without a ten-digit registration number the whole line is skipped, the jockey's ride
    // included.
    if (regNo.size() != 10 || !AllDigits(regNo)) return;
    std::string runKey(Field(line, kRaceKeyPos, 16));
    runKey += Field(line, kHorseNoPos, 2);
    YearHorse& horse = horses[std::string(regNo)];
    // Counts each runner line, also one that FinishBucket leaves out of the jockey tallies.
    ++horse.Runs;
    // The key starts with yyyymmdd, so comparing it as text compares dates first. A new horse has
    // an empty key, which any run beats. The name follows the newest run.
    if (runKey > horse.LastRunKey) {
      horse.LastRunKey = runKey;
      horse.SjisName = std::string(Field(line, kHorseNamePos, kHorseNameLen));
    }
    const int bucket = FinishBucket(line);
    if (bucket == 0) {
      Winner& winner = winners[runKey.substr(0, 16)];
      // In a dead heat for first, the winner read first stays.
      if (winner.RegNo.empty())
        winner = {std::string(Field(line, kHorseNamePos, kHorseNameLen)), std::string(regNo)};
    }
    const std::string_view code = Field(line, kJockeyCodePos, 5);
    // The horse and winner are already recorded at this point; only the jockey part is dropped.
    if (code.size() != 5 || !AllDigits(code)) return;
    YearJockey& jockey = jockeys[std::string(code)];
    const std::string_view date = Field(line, kRaceKeyPos, 8);
    // Equal dates pass as well, so among rides on one day the name on the last line read is kept.
    if (date >= jockey.LastRide) {
      jockey.LastRide = std::string(date);
      jockey.SjisName = std::string(Field(line, kJockeyNamePos, 8));
    }
    // A ride with bucket -1 has still moved LastRide above but adds to no count.
    if (bucket >= 0) ++jockey.Counts[static_cast<size_t>(bucket)];
  });
}

void ReadRaces(std::string_view bytes, std::vector<RaceEntry>& races) {
  ForEachLine(bytes, [&](std::string_view line) {
    if (Field(line, 1, 2) != "RA") return;
    RaceEntry race;
    race.Name = Text(line, kRaceNamePos, kRaceNameLen);
    for (const ShortName& s : kShortNames) {
      std::string name = Text(line, s.pos, s.len);
      if (!name.empty()) race.ShortNames.push_back(std::move(name));
    }
    // A race without any name could never match a query, so it is left out of the index.
    if (race.Name.empty() && race.ShortNames.empty()) return;
    race.RaceKey = std::string(Field(line, kRaceKeyPos, 16));
    race.Grade = std::string(Field(line, kGradePos, 1));
    races.push_back(std::move(race));
  });
}

// Folds the text into a running hash byte by byte, so the result depends on the order of the
// calls. The cast to unsigned char keeps bytes above 127 from being sign-extended, which would
// differ between platforms.
uint64_t Mix(uint64_t hash, std::string_view text) {
  for (const char c : text) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 1099511628211ULL;
  }
  return hash;
}

std::string HexText(uint64_t hash) {
  // Sixteen hexadecimal digits, padded with zeros, and the closing null.
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
  return text;
}

// A derived file: a store that cannot take it still answers, reading the results next time.
void WriteCacheFile(const fs::path& file, const std::string& text) {
  try {
    if (MakeFolders(file.parent_path())) WriteFileAtomically(file, text);
  } catch (const std::exception&) {
  }
}

// Gives at least one cell even for a line without tabs, so ParseLine may read cells[0] unchecked.
// Empty cells are kept, which holds the later ones at their fixed places.
void SplitTabs(std::string_view line, std::vector<std::string_view>& cells) {
  cells.clear();
  size_t start = 0;
  while (true) {
    const size_t tab = line.find('\t', start);
    cells.push_back(line.substr(start, tab == std::string_view::npos ? tab : tab - start));
    if (tab == std::string_view::npos) return;
    start = tab + 1;
  }
}

bool ToInt(std::string_view text, int& value) {
  // Nine digits at most, since 999999999 still fits an int.
  if (text.empty() || text.size() > 9 || !AllDigits(text)) return false;
  value = 0;
  for (const char c : text) value = value * 10 + (c - '0');
  return true;
}

// Reads one line as SearchYearText writes it and adds the entry to `year`. An unknown letter, a
// wrong number of cells or a bad number gives false, and the whole text is then refused.
bool ParseLine(std::string_view line, std::vector<std::string_view>& cells, SearchYear& year) {
  SplitTabs(line, cells);
  if (cells[0] == "H" && cells.size() == 5) {
    HorseEntry horse{std::string(cells[1]), std::string(cells[4]), 0, std::string(cells[3])};
    if (!ToInt(cells[2], horse.Runs)) return false;
    year.Horses.push_back(std::move(horse));
    return true;
  }
  if (cells[0] == "R" && cells.size() >= 6) {
    // The cells are key, grade, winner's number, winner's name and race name, while the entry
    // takes them in another order. The short names come last because their number varies.
    RaceEntry race{std::string(cells[1]), std::string(cells[5]), {},
                   std::string(cells[2]), std::string(cells[4]), std::string(cells[3])};
    for (size_t i = 6; i < cells.size(); ++i) race.ShortNames.emplace_back(cells[i]);
    year.Races.push_back(std::move(race));
    return true;
  }
  if (cells[0] == "J" && cells.size() >= 4) {
    JockeyEntry jockey{std::string(cells[1]), std::string(cells[3]), std::string(cells[2]), {}};
    // Then one cell per year: yyyy, wins, seconds, thirds, others, colon-separated.
    for (size_t i = 4; i < cells.size(); ++i) {
      std::string_view rest = cells[i];
      int numbers[5] = {};
      for (int& number : numbers) {
        const size_t colon = rest.find(':');
        // "2024:10:8:5:40" becomes year 2024 with 10 wins, 8 seconds, 5 thirds and 40 others. With
        // fewer than five numbers the rest runs empty and ToInt refuses it.
        if (!ToInt(rest.substr(0, colon), number)) return false;
        rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
      }
      jockey.Years[numbers[0]] = {numbers[1], numbers[2], numbers[3], numbers[4]};
    }
    year.Jockeys.push_back(std::move(jockey));
    return true;
  }
  return false;
}

}  // namespace

FinishCounts JockeyEntry::TallyOf(int year) const {
  const auto it = Years.find(year);
  return it == Years.end() ? FinishCounts{0, 0, 0, 0} : it->second;
}

// Builds one year straight from its results files, without the caches. A file that cannot be
// mapped is passed over.
SearchYear ReadSearchYear(const fs::path& dataDir, int year) {
  SearchYear result;
  result.Year = year;
  const fs::path folder = StoreRoot(dataDir) / "S_DATA" / std::to_string(year);
  std::unordered_map<std::string, YearHorse> horses;
  std::map<std::string, YearJockey> jockeys;
  std::unordered_map<std::string, Winner> winners;
  for (const fs::path& file : YearFiles(folder, "SU")) {
    if (std::optional<MappedFile> mapped = MappedFile::Open(file)) {
      ReadRunners(mapped->Bytes(), horses, jockeys, winners);
    }
  }
  for (const fs::path& file : YearFiles(folder, "SR")) {
    if (std::optional<MappedFile> mapped = MappedFile::Open(file)) {
      ReadRaces(mapped->Bytes(), result.Races);
    }
  }
  // Winners come from runner lines and races from race lines, so they can be joined only after
  // both kinds of file are read. A race without a recorded winner keeps empty winner fields.
  for (RaceEntry& race : result.Races) {
    const auto it = winners.find(race.RaceKey);
    if (it == winners.end()) continue;
    race.WinnerName = WithoutTrailingBlanks(SjisToUtf8(it->second.SjisName));
    race.WinnerRegNo = it->second.RegNo;
  }
  result.Horses.reserve(horses.size());
  for (auto& [regNo, horse] : horses) {
    result.Horses.push_back(
        {regNo, WithoutTrailingBlanks(SjisToUtf8(horse.SjisName)), horse.Runs, horse.LastRunKey});
  }
  // The hash map has no fixed order; sorting gives the same list, and so the same cache text, for
  // the same results. The jockeys come from an ordered map and need no sort.
  std::sort(result.Horses.begin(), result.Horses.end(),
            [](const HorseEntry& a, const HorseEntry& b) { return a.RegNo < b.RegNo; });
  for (auto& [code, jockey] : jockeys) {
    JockeyEntry entry{
        code, WithoutTrailingBlanks(SjisToUtf8(jockey.SjisName)), jockey.LastRide, {}};
    entry.Years[year] = jockey.Counts;
    result.Jockeys.push_back(std::move(entry));
  }
  return result;
}

// Joins the years into one index with a single entry per horse and jockey, then makes the search
// keys. Races are simply appended.
SearchIndex MergeSearchYears(std::vector<SearchYear> years) {
  // Oldest first, so that a later year is merged onto the earlier ones.
  std::sort(years.begin(), years.end(),
            [](const SearchYear& a, const SearchYear& b) { return a.Year < b.Year; });
  SearchIndex index;
  if (years.size() == 1) {
    // The whole index from its cache file: nothing to merge.
    index.Horses = std::move(years[0].Horses);
    index.Races = std::move(years[0].Races);
    index.Jockeys = std::move(years[0].Jockeys);
    // With the list empty the merge loop is skipped, and only the keys below remain to be made.
    years.clear();
  }
  std::unordered_map<std::string, size_t> horseAt;
  std::unordered_map<std::string, size_t> jockeyAt;
  for (SearchYear& year : years) {
    for (HorseEntry& horse : year.Horses) {
      // The map stores the position the horse will get, so the size must be read before the
      // push_back. For a known horse, emplace changes nothing and returns the earlier position.
      const auto [it, added] = horseAt.emplace(horse.RegNo, index.Horses.size());
      if (added) {
        index.Horses.push_back(std::move(horse));
        continue;
      }
      HorseEntry& known = index.Horses[it->second];
      // Runs add up over the years: 4 in one year and 6 in the next give 10. Name and last run
      // come from the newer key.
      known.Runs += horse.Runs;
      if (horse.LastRunKey > known.LastRunKey) {
        known.LastRunKey = std::move(horse.LastRunKey);
        known.Name = std::move(horse.Name);
      }
    }
    for (RaceEntry& race : year.Races) index.Races.push_back(std::move(race));
    for (JockeyEntry& jockey : year.Jockeys) {
      const auto [it, added] = jockeyAt.emplace(jockey.Code, index.Jockeys.size());
      if (added) {
        index.Jockeys.push_back(std::move(jockey));
        continue;
      }
      JockeyEntry& known = index.Jockeys[it->second];
      // Assigned, not added: each year's entry carries only its own year's tally, so no two
      // entries hold counts for the same year.
      for (const auto& [y, counts] : jockey.Years) known.Years[y] = counts;
      if (jockey.LastRide >= known.LastRide) {
        known.LastRide = std::move(jockey.LastRide);
        known.Name = std::move(jockey.Name);
      }
    }
  }
  // HorseKeys, RaceKeys and JockeyKeys run parallel to their lists: key i belongs to entry i.
  // FindInIndex returns these positions, so the lists must not be reordered after this.
  index.HorseKeys.reserve(index.Horses.size());
  for (const HorseEntry& horse : index.Horses) index.HorseKeys.push_back(FoldForSearch(horse.Name));
  index.RaceKeys.reserve(index.Races.size());
  for (const RaceEntry& race : index.Races) {
    // The full name comes first and the short names follow; a query may match any of them.
    std::vector<std::u32string> keys{FoldForSearch(race.Name)};
    for (const std::string& name : race.ShortNames) keys.push_back(FoldForSearch(name));
    index.RaceKeys.push_back(std::move(keys));
  }
  for (const JockeyEntry& jockey : index.Jockeys) {
    index.JockeyKeys.push_back(FoldForSearch(jockey.Name));
  }
  return index;
}

std::vector<int> ResultYears(const fs::path& dataDir) {
  std::vector<int> years;
  std::error_code error;
  for (fs::directory_iterator it(StoreRoot(dataDir) / "S_DATA", error), end; !error && it != end;
       it.increment(error)) {
    const std::string name = it->path().filename().string();
    // Only folders named with four digits count as years, so stoi can neither fail nor overflow.
    if (name.size() == 4 && AllDigits(name) && it->is_directory(error)) {
      years.push_back(std::stoi(name));
    }
  }
  std::sort(years.begin(), years.end());
  return years;
}

// Hashes name, size, inode, device and modification time of the year's SR and SU files without
// reading their contents. An added, removed or rewritten file thus makes the year's cache stale.
std::string SearchYearFingerprint(const fs::path& dataDir, int year) {
  const fs::path folder = StoreRoot(dataDir) / "S_DATA" / std::to_string(year);
  uint64_t hash = Mix(14695981039346656037ULL, kCacheMagic);
  for (const char* prefix : {"SR", "SU"}) {
    for (const fs::path& file : YearFiles(folder, prefix)) {
      const std::optional<FileVersion> version = VersionOf(file);
      if (!version) continue;
      char parts[96];
      // The separators keep neighbouring numbers apart, so that 1 and 23 do not hash like 12 and
      // 3. Four 64-bit numbers with their marks need at most 86 characters, the null included.
      std::snprintf(parts, sizeof parts, "|%ju|%ju|%ju|%lld;", version->size, version->inode,
                    version->device, static_cast<long long>(version->modifiedNs));
      hash = Mix(Mix(hash, file.filename().string()), parts);
    }
  }
  return HexText(hash);
}

fs::path SearchCacheFile(const fs::path& dataDir, int year) {
  return StoreRoot(dataDir) / "Cache" / ("Search" + std::to_string(year) + ".txt");
}

// Writes the header with the fingerprint, then one tab-separated line per entry. The year number
// itself is not stored. Jockey lines take a cell for each year, so the same format serves a single
// year and the whole index.
std::string SearchYearText(const SearchYear& year, const std::string& fingerprint) {
  std::string text(kCacheMagic);
  text += fingerprint + "\r\n";
  for (const HorseEntry& h : year.Horses) {
    text += "H\t" + h.RegNo + "\t" + std::to_string(h.Runs) + "\t" + h.LastRunKey + "\t" + h.Name +
            "\r\n";
  }
  for (const RaceEntry& r : year.Races) {
    text += "R\t" + r.RaceKey + "\t" + r.Grade + "\t" + r.WinnerRegNo + "\t" + r.WinnerName + "\t" +
            r.Name;
    for (const std::string& name : r.ShortNames) text += "\t" + name;
    text += "\r\n";
  }
  for (const JockeyEntry& j : year.Jockeys) {
    text += "J\t" + j.Code + "\t" + j.LastRide + "\t" + j.Name;
    for (const auto& [number, counts] : j.Years) {
      text += "\t" + std::to_string(number);
      for (const int count : counts) text += ":" + std::to_string(count);
    }
    text += "\r\n";
  }
  // The closing count tells a whole file from one cut short.
  text +=
      "E\t" + std::to_string(year.Horses.size() + year.Races.size() + year.Jockeys.size()) + "\r\n";
  return text;
}

// On false, `year` may hold the entries read before the fault, so the caller must replace or
// discard them.
bool ParseSearchYearText(std::string_view text, const std::string& fingerprint, SearchYear& year) {
  const std::string header = std::string(kCacheMagic) + fingerprint + "\r\n";
  // A stale cache is turned away here, before any line is parsed.
  if (text.substr(0, header.size()) != header) return false;
  bool good = true;
  bool closed = false;
  std::vector<std::string_view> cells;
  ForEachLine(text.substr(header.size()), [&](std::string_view line) {
    // A line after the closing count also spoils the text.
    if (!good || closed) {
      good = false;
    } else if (line.substr(0, 2) == "E\t") {
      int count = 0;
      closed = true;
      // With 3 horses, 2 races and 1 jockey read, the closing line must say 6.
      good = ToInt(line.substr(2), count) && static_cast<size_t>(count) == year.Horses.size() +
                                                                               year.Races.size() +
                                                                               year.Jockeys.size();
    } else {
      good = ParseLine(line, cells, year);
    }
  });
  // A text that ends without its closing line is refused even when each line was good.
  return good && closed;
}

namespace {

// Combines the year fingerprints into one and hands them back in the order of `years`, so that
// LoadSearchIndex can use the same index for both lists.
std::string WholeFingerprint(const fs::path& dataDir, const std::vector<int>& years,
                             std::vector<std::string>& yearFingerprints) {
  uint64_t whole = Mix(14695981039346656037ULL, kCacheMagic);
  for (const int number : years) {
    yearFingerprints.push_back(SearchYearFingerprint(dataDir, number));
    whole = Mix(Mix(whole, std::to_string(number)), yearFingerprints.back());
  }
  return HexText(whole);
}

}  // namespace

// Gives the value LoadSearchIndex stores in the index for the same files, so comparing the two
// shows whether a loaded index is out of date.
std::string SearchIndexFingerprint(const fs::path& dataDir) {
  std::vector<std::string> ignored;
  return WholeFingerprint(dataDir, ResultYears(dataDir), ignored);
}

SearchIndex LoadSearchIndex(const fs::path& dataDir) {
  const std::vector<int> numbers = ResultYears(dataDir);
  std::vector<std::string> fingerprints;
  // Taken before any results are read: if a file changes during the load, the caches carry the
  // earlier fingerprint and the next load does not accept them.
  const std::string wholeFingerprint = WholeFingerprint(dataDir, numbers, fingerprints);
  const fs::path wholeFile = StoreRoot(dataDir) / "Cache" / "Search.txt";
  SearchYear merged;
  if (std::optional<MappedFile> mapped = MappedFile::Open(wholeFile)) {
    if (ParseSearchYearText(mapped->Bytes(), wholeFingerprint, merged)) {
      SearchIndex index = MergeSearchYears({std::move(merged)});
      index.CachedYears = static_cast<int>(numbers.size());
      index.Fingerprint = wholeFingerprint;
      return index;
    }
  }
  // The whole index is stale: the years whose results did not change come from their own
  // cache files, so that an import of one week reads only its year again.
  std::vector<SearchYear> years;
  int built = 0;
  for (size_t i = 0; i < numbers.size(); ++i) {
    const fs::path cache = SearchCacheFile(dataDir, numbers[i]);
    SearchYear year;
    // The cache text does not hold the year, and MergeSearchYears sorts by it.
    year.Year = numbers[i];
    if (std::optional<MappedFile> mapped = MappedFile::Open(cache)) {
      if (ParseSearchYearText(mapped->Bytes(), fingerprints[i], year)) {
        years.push_back(std::move(year));
        continue;
      }
    }
    // The assignment also throws away whatever a failed parse left in `year`.
    year = ReadSearchYear(dataDir, numbers[i]);
    ++built;
    // Must come before the move into `years`, which empties `year`.
    WriteCacheFile(cache, SearchYearText(year, fingerprints[i]));
    years.push_back(std::move(year));
  }
  SearchIndex index = MergeSearchYears(std::move(years));
  // Copies, because `index` is still to be returned. They also replace any entries left from a
  // refused whole cache.
  merged.Horses = index.Horses;
  merged.Races = index.Races;
  merged.Jockeys = index.Jockeys;
  WriteCacheFile(wholeFile, SearchYearText(merged, wholeFingerprint));
  index.BuiltYears = built;
  // With ten years of which one was read again, BuiltYears is 1 and CachedYears 9.
  index.CachedYears = static_cast<int>(numbers.size()) - built;
  index.Fingerprint = wholeFingerprint;
  return index;
}

}  // namespace kv
