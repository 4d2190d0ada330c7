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

namespace kv {

// The races of a position file found by RaceKey without unpacking the file: a program that builds
// a few race cards looks up a few hundred races out of tens of thousands, so only the record
// offsets are indexed and a line is unpacked when it is asked for. Lookups agree with a
// PositionIndex loaded from the same file: the first record of a race wins.
class PositionFileIndex {
 public:
  // Indexes the mapped position file; throws KvError for a damaged one, naming `path`, as loading
  // PositionIndex does.
  PositionFileIndex(MappedFile file, const std::filesystem::path& path);

  // The position line of the first record of `raceKey` (16 characters); nullopt when there is none.
  // The line is unpacked once and stays valid as long as the index.
  std::optional<std::string_view> Line(std::string_view raceKey) const;
  size_t RecordCount() const { return m_races.size() + m_shortLines.size(); }
  const FileVersion& Version() const { return m_file.Version(); }

 private:
  struct Race {
    uint64_t key;     // the record's first 8 packed bytes: the race key's 16 digits
    uint32_t offset;  // of the record's length field
    uint32_t digits;
  };

  MappedFile m_file;
  std::vector<Race> m_races;              // by key, then file order
  std::vector<std::string> m_shortLines;  // lines of fewer than 16 digits, in file order
  mutable std::unordered_map<uint32_t, std::string> m_unpacked;  // by record offset
};

}  // namespace kv
