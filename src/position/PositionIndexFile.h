#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/MappedFile.h"

namespace kv {

// One race of a position file as its index holds it.
struct PositionIndexEntry {
  uint64_t key;     // the record's first 8 packed bytes: the race key's 16 digits
  uint32_t offset;  // of the record's length field
  uint32_t digits;
  bool operator==(const PositionIndexEntry&) const = default;
};

// The races of a position file in RaceKey order (the records of one race in file order), as
// PositionFileIndex looks them up; nullopt when a record holds fewer than 16 digits, which only a
// damaged data set has and which the index file does not hold. Throws KvError for a damaged
// position file, naming `path`.
std::optional<std::vector<PositionIndexEntry>> PositionIndexEntries(
    std::string_view positionBytes, const std::filesystem::path& path);

// "position.idx" beside the position file: its races indexed, so that a reader needs not walk the
// whole position file (see docs/store-format.md). The index names the version (device, inode,
// size, modification time) of the position file it was made from and carries a sum of its
// entries; one that names another version, or whose bytes do not add up, is never used.
std::filesystem::path PositionIndexFileOf(const std::filesystem::path& positionFile);

// The bytes of the index file of `races`, the entries of the position file version `version`.
std::string PositionIndexFileBytes(const std::vector<PositionIndexEntry>& races,
                                   const FileVersion& version);

// The index file at `indexFile` mapped, when it is sound and made from the position file version
// `version`; nullopt when it is missing, damaged or stale. Its entries are read in place.
std::optional<MappedFile> OpenPositionIndexFile(const std::filesystem::path& indexFile,
                                                const FileVersion& version);
size_t PositionIndexEntryCount(const MappedFile& indexFile);
PositionIndexEntry PositionIndexEntryAt(const MappedFile& indexFile, size_t i);

// The entries of the index file at `indexFile` when it is sound and made from the position file
// version `version`; nullopt when it is missing, damaged or stale.
std::optional<std::vector<PositionIndexEntry>> ReadPositionIndexFile(
    const std::filesystem::path& indexFile, const FileVersion& version);

// What is wrong with the index file at `indexFile` beside the position file at `positionFile`, in
// words: "" when it holds that file's races, and also when it is a sound index of another version
// of the file (stale: never read, made again by the next reader). Throws KvError for a damaged
// position file. For the store check.
std::string PositionIndexFileProblem(const std::filesystem::path& indexFile,
                                     const std::filesystem::path& positionFile);

// Writes the index file of the position file at `positionFile` (replacing any, atomically), or
// removes it when none is kept or the position file is gone. Only with the store's writer lock
// held. Throws KvError for a damaged position file or a failed write.
void WritePositionIndexFile(const std::filesystem::path& positionFile);

}  // namespace kv
