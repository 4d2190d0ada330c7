/*
 * Returns a year's race figures from its cache file when the file's first line carries the current
 * fingerprint, and otherwise computes them day by day and rewrites the file. The fingerprint
 * chains hashes of the year folders, the reference lists and the calendar days. Folder and list
 * hashes are kept in the object after first use, so one object goes on seeing those inputs as they
 * were then.
 */
#include "backtest/FigureCache.h"

#include <algorithm>
#include <cstdio>
#include <system_error>

#include "platform/FileIo.h"
#include "platform/KvError.h"
#include "store/Calendar.h"
#include "store/StorePaths.h"

namespace kv {
namespace {

namespace fs = std::filesystem;

// Bumped whenever what the batch computes or the cache's lines change.
constexpr const char* kCacheMagic = "KVFIG 1 ";

// Changing either constant changes the fingerprints, so existing cache files would be computed
// again.
constexpr uint64_t kFnvOffset = 1469598103934665603ull;
constexpr uint64_t kFnvPrime = 1099511628211ull;

// XORs in each byte, then multiplies. Without the closing step, "ab" then "c" would hash the same
// as "a" then "bc".
void Mix(uint64_t& hash, std::string_view bytes) {
  for (unsigned char c : bytes) hash = (hash ^ c) * kFnvPrime;
  hash = (hash ^ 0xFF) * kFnvPrime;  // separates consecutive pieces
}

// Feeds the bytes lowest first, so the result does not depend on the machine's byte order.
void Mix(uint64_t& hash, uint64_t value) {
  char bytes[8];
  for (int i = 0; i < 8; ++i) bytes[i] = static_cast<char>(value >> (8 * i));
  Mix(hash, std::string_view(bytes, 8));
}

// Reads only the first four characters: 20240105 gives 2024. A shorter text or a non-digit among
// them gives nullopt.
std::optional<int> YearOfText(std::string_view text) {
  if (text.size() < 4) return std::nullopt;
  int year = 0;
  for (char c : text.substr(0, 4)) {
    if (c < '0' || c > '9') return std::nullopt;
    year = year * 10 + (c - '0');
  }
  return year;
}

// Names, sizes and modification times of the files of one year folder, in name order.
void MixFolder(uint64_t& hash, const fs::path& folder) {
  std::error_code error;
  std::vector<std::pair<std::string, std::pair<uintmax_t, int64_t>>> files;
  // A folder that cannot be opened sets `error` and lists nothing, so a missing folder hashes like
  // an empty one, by its name alone.
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    std::error_code fileError;
    const uintmax_t size = it->file_size(fileError);
    const auto time = it->last_write_time(fileError);
    files.push_back(
        {it->path().filename().string(),
         {fileError ? 0 : size, static_cast<int64_t>(time.time_since_epoch().count())}});
  }
  // Directory iteration has no fixed order; sorting gives unchanged files the same hash at each
  // run.
  std::sort(files.begin(), files.end());
  Mix(hash, folder.filename().string());
  for (const auto& [name, meta] : files) {
    Mix(hash, name);
    Mix(hash, static_cast<uint64_t>(meta.first));
    Mix(hash, static_cast<uint64_t>(meta.second));
  }
}

// Sixteen digits with leading zeros, plus the terminator, fill the 17 characters.
std::string Hex(uint64_t value) {
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(value));
  return text;
}

}  // namespace

FigureCache::FigureCache(ProgramContext& context) : m_context(context) {}

std::vector<std::string> FigureCache::DaysOf(int year) const {
  // The calendar holds the days with final results; the entries files add days still to come.
  std::vector<std::string> days;
  const fs::path calendar = CalendarFile(m_context.DataDir);
  std::error_code error;
  if (!fs::exists(calendar, error)) return days;
  Calendar(m_context.DataDir).ReadCalendarYear(days, calendar, year);
  // Fingerprint hashes these lines in sequence, so their order must be stable.
  std::sort(days.begin(), days.end());
  return days;
}

fs::path FigureCache::FileOf(int year) const {
  return StoreRoot(m_context.DataDir) / "Cache" / ("Figures" + std::to_string(year) + ".txt");
}

// The first call hashes the lists for all years at once: record and standard times into one shared
// hash, track variants and position lines into a hash per year. Each year's folders are hashed
// when first asked for.
uint64_t FigureCache::YearPart(int year) {
  if (!m_listsHashed) {
    m_referenceHash = kFnvOffset;
    for (const std::string& line : m_context.RecordTimeList.Lines()) Mix(m_referenceHash, line);
    // Marks the border between the lists, so a line moved from the end of one to the start of the
    // other changes the hash.
    Mix(m_referenceHash, "|");
    for (const std::string& line : m_context.FurlongStdList.Lines()) Mix(m_referenceHash, line);
    // Starts a year's hash at the offset on first use and returns the running one afterwards.
    auto part = [this](int y) -> uint64_t& {
      return m_listParts.try_emplace(y, kFnvOffset).first->second;
    };
    for (const std::string& line : m_context.TrackVariantList.Lines()) {
      // The year stands in the value here but in the name for position lines. An entry without a
      // readable year goes under 0, which Fingerprint mixes in for every year.
      Mix(part(YearOfText(NameValueList::ValueOf(line)).value_or(0)), line);
    }
    for (const std::string& line : m_context.PositionIndex.Lines()) {
      Mix(part(YearOfText(NameValueList::NameOf(line)).value_or(0)), line);
    }
    m_listsHashed = true;
  }
  // Fingerprints of later years ask for the earlier ones again: after 2021, asking for 2022 hashes
  // only the 2022 folders.
  auto found = m_yearParts.find(year);
  if (found != m_yearParts.end()) return found->second;
  uint64_t hash = kFnvOffset;
  const fs::path root = StoreRoot(m_context.DataDir);
  for (const char* folder : {"S_DATA", "T_DATA", "F_DATA"}) {
    MixFolder(hash, root / folder / std::to_string(year));
  }
  auto list = m_listParts.find(year);
  Mix(hash, list == m_listParts.end() ? 0 : list->second);
  return m_yearParts[year] = hash;
}

int FigureCache::FirstYear() {
  // 0 means not searched yet. With no year folder the result stays 9999, and the year loop in
  // Fingerprint runs zero times for ordinary years.
  if (m_firstYear == 0) {
    m_firstYear = 9999;
    const fs::path root = StoreRoot(m_context.DataDir);
    for (const char* folder : {"S_DATA", "T_DATA", "F_DATA"}) {
      std::error_code error;
      for (fs::directory_iterator it(root / folder, error), end; !error && it != end;
           it.increment(error)) {
        const std::string name = it->path().filename().string();
        const std::optional<int> year = YearOfText(name);
        if (year && name.size() == 4) m_firstYear = std::min(m_firstYear, *year);
      }
    }
  }
  return m_firstYear;
}

std::string FigureCache::Fingerprint(int year) {
  uint64_t hash = kFnvOffset;
  // Must run before the next two lines, which read the shared hash and the year 0 entry it fills.
  YearPart(year);  // hashes the lists on first use
  Mix(hash, m_referenceHash);
  Mix(hash, m_listParts.count(0) ? m_listParts[0] : 0);  // entries without a year
  // A changed file of 2020 leaves the fingerprint of 2019 alone but changes those of 2020 and
  // later.
  for (int y = FirstYear(); y <= year; ++y) Mix(hash, YearPart(y));
  for (const std::string& day : DaysOf(year)) Mix(hash, day);
  return Hex(hash);
}

std::optional<std::vector<RaceFigures>> FigureCache::Year(int year, Progress& progress,
                                                          const std::function<bool()>& cancelled) {
  // Taken before the figures: an import running meanwhile leaves a file that no longer matches.
  const std::string header = kCacheMagic + Fingerprint(year);
  const fs::path file = FileOf(year);
  std::error_code error;
  if (fs::is_regular_file(file, error)) {
    const std::optional<std::string> bytes = ReadFileBytes(file);
    // The 2 is the CR LF after the header; including it demands that the whole first line match.
    if (bytes && bytes->compare(0, header.size() + 2, header + "\r\n") == 0) {
      std::optional<std::vector<RaceFigures>> races =
          ReadFigureLines(std::string_view(*bytes).substr(header.size() + 2));
      // Lines that ReadFigureLines does not accept fall through to computing the year, which
      // replaces the file.
      if (races) return races;
    }
  }
  const std::vector<std::string> days = DaysOf(year);
  progress.SetMax(static_cast<int>(days.size()));
  std::vector<RaceFigures> races;
  std::string out = header + "\r\n";
  for (const std::string& day : days) {
    progress.Yield();
    if (cancelled && cancelled()) return std::nullopt;
    for (RaceFigures& race : FiguresOfDay(m_context, day, m_readCache)) {
      // Must come before the move below, which empties `race` into the result.
      AppendFigureLines(race, out);
      races.push_back(std::move(race));
    }
    progress.Step();
  }
  // Reached only when no day was cancelled; the year counts as computed even if writing the file
  // then fails.
  ++m_computed;
  // The file only saves time: a store that cannot take it (read-only, full) is still backtested.
  fs::create_directories(file.parent_path(), error);
  try {
    WriteFileAtomically(file, out);
  } catch (const KvError&) {
  }
  return races;
}

}  // namespace kv
