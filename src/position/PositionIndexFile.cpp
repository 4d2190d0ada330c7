/*
 * Builds, checks and reads the sorted index kept beside a position file. PositionIndexEntries
 * walks the records into entries ordered by key, and PositionIndexFileBytes puts them behind a
 * header with the source file's version, the entry count and a sum. OpenPositionIndexFile accepts
 * a file when its header equals one recomputed from the wanted version and the entries found;
 * PositionIndexEntryCount and PositionIndexEntryAt rely on that check and do not repeat it.
 */
#include "position/PositionIndexFile.h"

#include <algorithm>

#include "platform/FileIo.h"
#include "platform/KvError.h"
#include "platform/LittleEndian.h"
#include "position/PositionFile.h"

namespace kv {
namespace {

constexpr std::string_view kMagic = "KVPIDX01";
// The 8 magic bytes and six 8-byte fields: device at 8, inode at 16, size at 24, modification time
// at 32, count at 40 and sum at 48. The readers below use such offsets as plain numbers, so they
// must change together with Header.
constexpr size_t kHeaderBytes = 56;
constexpr size_t kEntryBytes = 16;
constexpr size_t kKeyDigits = 16;

// FNV-1a taken over 64-bit little-endian words (entries are whole words): a reader sums the
// megabyte of a long data set's index in a fraction of a millisecond.
uint64_t Fnv1a(std::string_view bytes) {
  uint64_t sum = 0xcbf29ce484222325ULL;
  for (size_t at = 0; at + 8 <= bytes.size(); at += 8) {
    sum ^= LittleEndianAt(bytes, at, 8);
    sum *= 0x100000001b3ULL;
  }
  return sum;
}

std::string Header(const FileVersion& version, size_t count, std::string_view entries) {
  std::string bytes(kMagic);
  AppendLittleEndian(bytes, version.device, 8);
  AppendLittleEndian(bytes, version.inode, 8);
  AppendLittleEndian(bytes, version.size, 8);
  AppendLittleEndian(bytes, static_cast<uint64_t>(version.modifiedNs), 8);
  AppendLittleEndian(bytes, count, 8);
  AppendLittleEndian(bytes, Fnv1a(entries), 8);
  return bytes;
}

// The first byte lands highest, so comparing keys as numbers orders them as their digit text
// would. The record must hold at least 16 digits, since 8 bytes are read after the length field
// without a check.
uint64_t PackedKey(std::string_view bytes, size_t offset) {
  uint64_t key = 0;
  for (size_t i = 0; i < kKeyDigits / 2; ++i) {
    key = (key << 8) | static_cast<unsigned char>(bytes[offset + 4 + i]);
  }
  return key;
}

}  // namespace

std::optional<std::vector<PositionIndexEntry>> PositionIndexEntries(
    std::string_view positionBytes, const std::filesystem::path& path) {
  // Offsets are stored in 32 bits and would be cut in a larger file.
  if (positionBytes.size() > UINT32_MAX) throw KvError("Position file too large: " + path.string());
  std::vector<PositionIndexEntry> races;
  // About one record per 200 bytes in real data sets.
  races.reserve(positionBytes.size() / 128 + 16);
  bool shortLine = false;
  PositionFile::ForEachRecord(positionBytes, path, [&](size_t offset, size_t digits) {
    if (digits < kKeyDigits) {
      shortLine = true;
      // The walk goes on after a short line, so a damaged length further on still throws.
      return;
    }
    races.push_back({PackedKey(positionBytes, offset), static_cast<uint32_t>(offset),
                     static_cast<uint32_t>(digits)});
  });
  if (shortLine) return std::nullopt;
  // Data sets come in date order, so the races are mostly in key order already. A stable sort keeps
  // the records of one race in file order: a lookup finds the first, as in PositionIndex.
  const auto byKey = [](const PositionIndexEntry& a, const PositionIndexEntry& b) {
    return a.key < b.key;
  };
  if (!std::is_sorted(races.begin(), races.end(), byKey)) {
    std::stable_sort(races.begin(), races.end(), byKey);
  }
  return races;
}

std::filesystem::path PositionIndexFileOf(const std::filesystem::path& positionFile) {
  // The name depends on the folder alone: two position files in one folder would share an index
  // path.
  return positionFile.parent_path() / "position.idx";
}

std::string PositionIndexFileBytes(const std::vector<PositionIndexEntry>& races,
                                   const FileVersion& version) {
  std::string entries;
  entries.reserve(races.size() * kEntryBytes);
  for (const PositionIndexEntry& race : races) {
    AppendLittleEndian(entries, race.key, 8);
    AppendLittleEndian(entries, race.offset, 4);
    AppendLittleEndian(entries, race.digits, 4);
  }
  return Header(version, races.size(), entries) + entries;
}

std::optional<MappedFile> OpenPositionIndexFile(const std::filesystem::path& indexFile,
                                                const FileVersion& version) {
  std::optional<MappedFile> mapped = MappedFile::Open(indexFile);
  if (!mapped || mapped->Bytes().size() < kHeaderBytes) return std::nullopt;
  const std::string_view all = mapped->Bytes();
  const uint64_t count = LittleEndianAt(all, 40, 8);
  // Dividing the size instead of multiplying the count keeps a damaged, huge count from
  // overflowing. A file of 88 bytes leaves 32 after the header, which is 2 entries; one of 90
  // leaves a remainder of 2 and is refused.
  if ((all.size() - kHeaderBytes) % kEntryBytes != 0 ||
      (all.size() - kHeaderBytes) / kEntryBytes != count) {
    return std::nullopt;
  }
  if (all.substr(0, kHeaderBytes) != Header(version, count, all.substr(kHeaderBytes))) {
    return std::nullopt;
  }
  return mapped;
}

// Below 56 bytes the subtraction would wrap, so the mapping must be one that OpenPositionIndexFile
// accepted.
size_t PositionIndexEntryCount(const MappedFile& indexFile) {
  return (indexFile.Bytes().size() - kHeaderBytes) / kEntryBytes;
}

PositionIndexEntry PositionIndexEntryAt(const MappedFile& indexFile, size_t i) {
  // Entry 2 starts at 56 + 2 * 16 = 88. The caller keeps i below the entry count; it is not
  // checked here.
  const std::string_view entries = indexFile.Bytes().substr(kHeaderBytes + i * kEntryBytes);
  return {LittleEndianAt(entries, 0, 8), static_cast<uint32_t>(LittleEndianAt(entries, 8, 4)),
          static_cast<uint32_t>(LittleEndianAt(entries, 12, 4))};
}

std::optional<std::vector<PositionIndexEntry>> ReadPositionIndexFile(
    const std::filesystem::path& indexFile, const FileVersion& version) {
  const std::optional<MappedFile> mapped = OpenPositionIndexFile(indexFile, version);
  if (!mapped) return std::nullopt;
  std::vector<PositionIndexEntry> races(PositionIndexEntryCount(*mapped));
  for (size_t i = 0; i < races.size(); ++i) races[i] = PositionIndexEntryAt(*mapped, i);
  return races;
}

std::string PositionIndexFileProblem(const std::filesystem::path& indexFile,
                                     const std::filesystem::path& positionFile) {
  const std::optional<std::string> bytes = ReadFileBytes(indexFile);
  if (!bytes) return "cannot be read";
  const std::optional<MappedFile> position = MappedFile::Open(positionFile);
  if (!position) return "no position.dat beside it";
  const auto races = PositionIndexEntries(position->Bytes(), positionFile);
  if (!races) return "position.dat holds lines shorter than a race key, which are not indexed";
  const std::string expected = PositionIndexFileBytes(*races, position->Version());
  // The sort is stable and the layout fixed, so one version of the position file gives the same
  // bytes each time and a plain comparison is enough.
  if (*bytes == expected) return {};
  // One made from another version of position.dat (a registration whose index write was cut, a
  // copied store) is never read and is made again by the next reader: not a fault.
  if (bytes->size() >= kHeaderBytes && bytes->compare(0, kMagic.size(), kMagic) == 0 &&
      bytes->compare(kMagic.size(), 32, expected, kMagic.size(), 32) != 0) {
    const std::string_view all(*bytes);
    const uint64_t count = LittleEndianAt(all, 40, 8);
    const std::string_view entries = all.substr(kHeaderBytes);
    if (entries.size() == count * kEntryBytes && LittleEndianAt(all, 48, 8) == Fnv1a(entries))
      return {};
  }
  return "damaged: its races do not match position.dat";
}

void WritePositionIndexFile(const std::filesystem::path& positionFile) {
  const std::filesystem::path indexFile = PositionIndexFileOf(positionFile);
  const std::optional<MappedFile> position = MappedFile::Open(positionFile);
  const auto races =
      position ? PositionIndexEntries(position->Bytes(), positionFile) : std::nullopt;
  // Both a missing position file and one with short lines end here. A damaged one throws earlier
  // and leaves the old index file in place.
  if (!races) {
    RemoveFile(indexFile);
    return;
  }
  // Entries and version come from the same mapping, so the header names the file the offsets were
  // read from.
  WriteFileAtomically(indexFile, PositionIndexFileBytes(*races, position->Version()));
}

}  // namespace kv
