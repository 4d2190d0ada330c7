#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/MappedFile.h"
#include "position/PositionIndexFile.h"

namespace kv {

// The races of a position file found by RaceKey without unpacking the file: a program that builds
// a few race cards looks up a few hundred races out of tens of thousands, so only the record
// offsets are indexed and a line is unpacked when it is asked for. Lookups agree with a
// PositionIndex loaded from the same file: the first record of a race wins. The offsets come from
// the index file beside the position file (PositionIndexFileOf) when it is sound and made from
// this version of it; else the position file is walked.
class PositionFileIndex {
 public:
  // Indexes the mapped position file; throws KvError for a damaged one, naming `path`, as loading
  // PositionIndex does.
  PositionFileIndex(MappedFile file, const std::filesystem::path& path);

  // Whether the races were found by walking the position file although an index file could hold
  // them: the index file is missing, damaged or stale, and a writer may write it (WriteIndexFile).
  bool IndexFileWanted() const { return m_walked && m_shortLines.empty(); }
  // Writes the index file of the races found. Only with the store's writer lock held; throws
  // KvError when the write fails.
  void WriteIndexFile() const;

  // The position line of the first record of `raceKey` (16 characters); nullopt when there is none.
  // The line is unpacked once and stays valid as long as the index.
  std::optional<std::string_view> Line(std::string_view raceKey) const;
  size_t RecordCount() const;
  const FileVersion& Version() const { return m_file.Version(); }

 private:
  // Finds the races by walking the position file.
  void Walk() const;
  // Whether the record at the entry's offset is the entry's race.
  bool Matches(const PositionIndexEntry& race) const;

  // The first race of `key` in the index file or the races walked.
  std::optional<PositionIndexEntry> Find(uint64_t key) const;

  MappedFile m_file;
  std::filesystem::path m_path;
  std::optional<MappedFile> m_indexFile;  // sound and of this version; unused once walked
  mutable bool m_walked = false;
  mutable std::vector<PositionIndexEntry> m_races;  // by key, then file order
  mutable std::vector<std::string> m_shortLines;    // lines of fewer than 16 digits, in file order
  mutable std::unordered_map<uint32_t, std::string> m_unpacked;  // by record offset
};

}  // namespace kv
