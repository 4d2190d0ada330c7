#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace kv {

// One store line file held in memory: its bytes and where each line starts, so that the results
// files (addressed by line number) and the local and overseas files (searched by key) are read
// once however many runs look into them. Lines are Shift-JIS bytes without their CR LF; a lone LF
// or CR also ends a line. Line starts are found only as far as a lookup needs them: a race early
// in a meeting does not pay for scanning the whole file.
class CachedLineFile {
 public:
  CachedLineFile(std::unique_ptr<char[]> bytes, size_t size);

  // The line at 0-based `index`; "" beyond the end of the file.
  std::string_view Line(size_t index) const;
  // Whether the file has a line at `index` (an empty one counts).
  bool HasLine(size_t index) const;
  // The first line whose RaceKey (positions 12-27) is `raceKey`; "" when there is none.
  std::string_view FindByRaceKey(std::string_view raceKey) const;
  // The first line whose RunKey (positions 12-27 and 29-30) is `runKey`; "" when there is none.
  std::string_view FindByRunKey(std::string_view runKey) const;
  size_t ByteCount() const { return m_size; }

 private:
  struct Span {
    uint32_t begin;
    uint32_t length;
  };
  using KeyIndex = std::unordered_map<std::string, uint32_t>;
  // Finds line starts until line `index` is known or the file ends.
  void ScanTo(size_t index) const;
  std::string_view Find(KeyIndex& index, bool& built, std::string_view key, bool runKey) const;

  std::unique_ptr<char[]> m_bytes;
  size_t m_size;
  mutable std::vector<Span> m_lines;
  mutable size_t m_scanned = 0;  // bytes before the next unknown line start
  mutable size_t m_nextCr = 0;   // the nearest CR at or after m_scanned (m_size: none)
  mutable size_t m_nextLf = 0;
  mutable KeyIndex m_raceKeys;
  mutable KeyIndex m_runKeys;
  mutable bool m_raceKeysBuilt = false;
  mutable bool m_runKeysBuilt = false;
};

// The read cache of race card builds. Each store file a build needs is read once; a caller that
// keeps the cache across builds (the meeting day's race cards, the CSV batch) reads it once for
// all of them. BeginBuild makes the next use of every file check its size and modification time
// once, so a file that an import rewrote in the meantime is read afresh. Missing files are
// remembered as missing in the same way.
class CardReadCache {
 public:
  // Starts a new build (see above). A new cache needs no call.
  void BeginBuild() { ++m_generation; }

  // The file's lines, or nullptr when the file does not exist or cannot be read. The pointer
  // stays valid until the next BeginBuild.
  const CachedLineFile* File(const std::filesystem::path& file);

  // Reads done so far (files read from disk, the rereads of changed files included).
  size_t FilesRead() const { return m_filesRead; }
  // Bytes of all files held.
  size_t BytesHeld() const;
  // Drops every file.
  void Clear() { m_files.clear(); }

 private:
  struct Entry {
    std::shared_ptr<const CachedLineFile> lines;  // null: missing
    std::filesystem::file_time_type writeTime{};
    uintmax_t size = 0;
    uint64_t checkedIn = 0;
  };

  std::unordered_map<std::string, Entry> m_files;
  uint64_t m_generation = 1;
  size_t m_filesRead = 0;
};

}  // namespace kv
