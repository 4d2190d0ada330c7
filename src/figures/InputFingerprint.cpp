/*
 * Condenses what a year's figures are computed from into one hex text, so that a change in the
 * inputs shows as a different text. Store files count by name, size and write time, position
 * records by their bytes, and the reference lists by their lines. Of chains the parts of every
 * year from the first in the store up to the one asked for, because a runner's figures draw on its
 * earlier runs. List hashes, year parts and the first year are kept after first use, so an object
 * does not notice later changes to them.
 */
#include "figures/InputFingerprint.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <system_error>

#include "figures/FigureFile.h"
#include "platform/MappedFile.h"
#include "position/PositionFile.h"
#include "store/Calendar.h"
#include "store/StoreEncoding.h"
#include "store/StorePaths.h"

namespace kv {
namespace {

namespace fs = std::filesystem;

// Bumped whenever what the engine computes from the same inputs changes.
constexpr std::string_view kEngineVersion = "figures 3";

// Only the first four characters count: "20240505" gives 2024. Callers turn nullopt into year 0,
// the group for entries without a year.
std::optional<int> YearOfText(std::string_view text) {
  if (text.size() < 4) return std::nullopt;
  int year = 0;
  for (char c : text.substr(0, 4)) {
    if (c < '0' || c > '9') return std::nullopt;
    year = year * 10 + (c - '0');
  }
  return year;
}

// The position file's records by the year their race key begins with (0: none), each year's
// packed bytes as one checksum: the records themselves, not a list loaded from them, so that the
// fingerprint is the same whether or not a program holds the position lines in memory. Throws
// KvError for a damaged position file.
std::map<int, uint64_t> PositionRecordsByYear(const ProgramContext& context) {
  const fs::path file = context.StorePath() / "position.dat";
  const std::optional<MappedFile> mapped = MappedFile::Open(file);
  std::map<int, BodyChecksum> years;
  if (mapped) {
    const std::string_view bytes = mapped->Bytes();
    PositionFile::ForEachRecord(bytes, file, [&](size_t offset, size_t digits) {
      // A record is four bytes followed by its digits packed two to a byte, an odd count rounded
      // up: 7 digits make 4 + 4 = 8 bytes. The first two packed bytes hold the four digits of the
      // year.
      const std::string_view record = bytes.substr(offset, 4 + (digits + 1) / 2);
      const std::string year = digits >= 4 ? UnpackDecimal(record.substr(4, 2)) : "";
      years[YearOfText(year).value_or(0)].Add(record);
    });
  }
  std::map<int, uint64_t> checksums;
  for (const auto& [year, checksum] : years) checksums[year] = checksum.Value();
  return checksums;
}

}  // namespace

void AddFolderListing(PieceHash& hash, const fs::path& folder) {
  std::error_code error;
  std::vector<std::pair<std::string, std::pair<uintmax_t, int64_t>>> files;
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    std::error_code fileError;
    const uintmax_t size = it->file_size(fileError);
    const auto time = it->last_write_time(fileError);
    files.push_back(
        {it->path().filename().string(),
         {fileError ? 0 : size, static_cast<int64_t>(time.time_since_epoch().count())}});
  }
  // Directory iteration has no promised order; without the sort the same files could hash
  // differently. A folder that does not exist adds just its name, as an empty one does.
  std::sort(files.begin(), files.end());
  hash.Add(folder.filename().string());
  for (const auto& [name, meta] : files) {
    hash.Add(name);
    hash.Add(static_cast<uint64_t>(meta.first));
    hash.Add(static_cast<uint64_t>(meta.second));
  }
}

void PieceHash::Add(std::string_view bytes) {
  constexpr uint64_t kPrime = 1099511628211ull;
  for (unsigned char c : bytes) m_hash = (m_hash ^ c) * kPrime;
  // The extra step closes the piece: without it "ab" then "c" would hash the same as "a" then
  // "bc".
  m_hash = (m_hash ^ 0xFF) * kPrime;
}

void PieceHash::Add(uint64_t value) {
  char bytes[8];
  // Lowest byte first by shifting, so the result does not depend on the machine's byte order: 258
  // gives 2, 1 and six zeros.
  for (int i = 0; i < 8; ++i) bytes[i] = static_cast<char>(value >> (8 * i));
  Add(std::string_view(bytes, 8));
}

std::string PieceHash::Hex() const {
  // Sixteen digits and the closing null; the zero padding keeps the text the same length for every
  // hash.
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(m_hash));
  return text;
}

InputFingerprints::InputFingerprints(const ProgramContext& context) : m_context(context) {}

std::vector<std::string> InputFingerprints::ResultsDays(int year) const {
  std::vector<std::string> days;
  const fs::path calendar = CalendarFile(m_context.DataDir);
  std::error_code error;
  if (!fs::exists(calendar, error)) return days;
  Calendar(m_context.DataDir).ReadCalendarYear(days, calendar, year);
  std::sort(days.begin(), days.end());
  return days;
}

// The first call for any year also hashes the lists and the position file, and so can throw for a
// damaged one; m_listsHashed is set last, so a later call then starts over.
uint64_t InputFingerprints::YearPart(int year) {
  if (!m_listsHashed) {
    PieceHash reference;
    reference.Add(kEngineVersion);
    for (const std::string& line : m_context.RecordTimeList.Lines()) reference.Add(line);
    // Marks where one list ends, so that a line moving from the end of the first to the start of
    // the second changes the hash.
    reference.Add("|");
    for (const std::string& line : m_context.FurlongStdList.Lines()) reference.Add(line);
    m_referenceHash = reference.Value();
    std::map<int, PieceHash> parts;
    for (const std::string& line : m_context.TrackVariantList.Lines()) {
      parts[YearOfText(NameValueList::ValueOf(line)).value_or(0)].Add(line);
    }
    for (const auto& [partYear, checksum] : PositionRecordsByYear(m_context)) {
      parts[partYear].Add(checksum);
    }
    for (const auto& [partYear, hash] : parts) m_listParts[partYear] = hash.Value();
    m_listsHashed = true;
  }
  auto found = m_yearParts.find(year);
  if (found != m_yearParts.end()) return found->second;
  PieceHash hash;
  const fs::path root = StoreRoot(m_context.DataDir);
  for (const char* folder : {"S_DATA", "T_DATA", "F_DATA"}) {
    AddFolderListing(hash, root / folder / std::to_string(year));
  }
  auto list = m_listParts.find(year);
  // A year without list entries still adds a piece, a zero.
  hash.Add(list == m_listParts.end() ? 0 : list->second);
  return m_yearParts[year] = hash.Value();
}

int InputFingerprints::FirstYear() {
  if (m_firstYear == 0) {
    // 0 means not looked up yet; 9999 stays when no year folder is found, which leaves the loop
    // over the years in Of empty for any ordinary year.
    m_firstYear = 9999;
    const fs::path root = StoreRoot(m_context.DataDir);
    for (const char* folder : {"S_DATA", "T_DATA", "F_DATA"}) {
      std::error_code error;
      for (fs::directory_iterator it(root / folder, error), end; !error && it != end;
           it.increment(error)) {
        const std::string name = it->path().filename().string();
        const std::optional<int> year = YearOfText(name);
        // YearOfText accepts longer names that begin with four digits, so the length is checked
        // here.
        if (year && name.size() == 4) m_firstYear = std::min(m_firstYear, *year);
      }
    }
  }
  return m_firstYear;
}

std::string InputFingerprints::Of(int year) {
  PieceHash hash;
  YearPart(year);  // hashes the lists on first use
  hash.Add(m_referenceHash);
  // Entries of group 0 cannot be tied to a year, so a change in them alters the fingerprint of
  // every year.
  hash.Add(m_listParts.count(0) ? m_listParts[0] : 0);  // entries without a year
  // With a store starting in 2001, the fingerprint of 2003 takes in 2001, 2002 and 2003: a file
  // changed in 2002 alters 2002 and later years but leaves 2001 valid.
  for (int y = FirstYear(); y <= year; ++y) hash.Add(YearPart(y));
  for (const std::string& day : ResultsDays(year)) hash.Add(day);
  return hash.Hex();
}

}  // namespace kv
