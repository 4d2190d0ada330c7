#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/MappedFile.h"
#include "position/PositionFileIndex.h"
#include "store/LineSpansFile.h"

namespace kv {

class CachedLineFile;

// Keeps the pages of the mapped line files that lookups have walked to a few megabytes: each walk
// is counted, and when they add up to the limit every file walked since gives its pages back to
// the page cache. Far cheaper than giving them back after every lookup, and the resident size of a
// card build stays flat however many meeting files it reads.
class PageBudget {
 public:
  explicit PageBudget(size_t limit) : m_limit(limit) {}
  ~PageBudget();
  PageBudget(const PageBudget&) = delete;
  PageBudget& operator=(const PageBudget&) = delete;

  void Walked(const CachedLineFile& file, size_t bytes);
  // A file that goes before its pages were given back.
  void Forget(const CachedLineFile& file);

 private:
  size_t m_limit;
  size_t m_bytes = 0;
  std::vector<const CachedLineFile*> m_walked;
};

// One store line file mapped into memory, with where each line starts, so that the results files
// (addressed by line number) and the local and overseas files (searched by key) are opened once
// however many runs look into them. Lines are Shift-JIS bytes without their CR LF; a lone LF or CR
// also ends a line. Line starts are found only as far as a lookup needs them: a race early in a
// meeting does not pay for scanning the whole file. The pages looked at are counted against a
// PageBudget that gives them back, so a card that looks at one runner in each of hundreds of
// meeting files does not hold the files; the lines handed out stay valid all the same.
class CachedLineFile {
 public:
  CachedLineFile(MappedFile file, PageBudget& budget);
  ~CachedLineFile();
  CachedLineFile(const CachedLineFile&) = delete;
  CachedLineFile& operator=(const CachedLineFile&) = delete;

  // The line at 0-based `index`; "" beyond the end of the file.
  std::string_view Line(size_t index) const;
  // Whether the file has a line at `index` (an empty one counts).
  bool HasLine(size_t index) const;
  // The first line whose RaceKey (positions 12-27) is `raceKey`; "" when there is none.
  std::string_view FindByRaceKey(std::string_view raceKey) const;
  // The first line whose RunKey (positions 12-27 and 29-30) is `runKey`; "" when there is none.
  std::string_view FindByRunKey(std::string_view runKey) const;
  size_t ByteCount() const { return m_bytes.size(); }
  const FileVersion& Version() const { return m_file.Version(); }

  // Takes the file's lines from an earlier walk of the same version (LineSpansFile), so that no
  // lookup walks it again. Only before the first lookup.
  void TakeSpans(std::vector<LineSpan> lines);
  // Every line of the file, walking what no lookup has walked yet.
  std::vector<LineSpan> AllSpans() const;

 private:
  using Span = LineSpan;
  using KeyIndex = std::unordered_map<std::string, uint32_t>;
  friend class PageBudget;
  // Finds line starts until line `index` is known or the file ends.
  void ScanTo(size_t index) const;
  // The mapped bytes of a line whose start is known.
  std::string_view RawLine(size_t index) const;
  // Counts a look at the mapped bytes against the page budget.
  void Walk(size_t offset, size_t length) const;
  std::string_view Find(KeyIndex& index, bool& built, std::string_view key, bool runKey) const;

  MappedFile m_file;
  std::string_view m_bytes;
  PageBudget& m_budget;
  mutable std::vector<bool> m_touched;  // 64 KiB windows looked at since the last give-back
  mutable bool m_listed = false;        // walked since the budget last gave pages back
  mutable std::vector<Span> m_lines;
  mutable size_t m_scanned = 0;  // bytes before the next unknown line start
  mutable size_t m_nextCr = 0;   // the nearest CR at or after m_scanned (the size: none)
  mutable size_t m_nextLf = 0;
  mutable KeyIndex m_raceKeys;
  mutable KeyIndex m_runKeys;
  mutable bool m_raceKeysBuilt = false;
  mutable bool m_runKeysBuilt = false;
};

// The read cache of race card builds. Each store file a build needs is opened once; a caller that
// keeps the cache across builds (the meeting day's race cards, the CSV batch) opens it once for
// all of them. BeginBuild makes the next use of every file check its version (inode, size and
// modification time) once, so a file that an import replaced in the meantime is read afresh.
// Missing files are remembered as missing in the same way. The position file is held here too,
// indexed by race, for builds whose program has not loaded PositionIndex.
class CardReadCache {
 public:
  // `residentBytes`: how much of the mapped files may stay resident before their pages are given
  // back (PageBudget). A long batch over many days gains from more: fewer pages mapped again.
  explicit CardReadCache(size_t residentBytes = kDefaultResidentBytes) : m_budget(residentBytes) {}
  static constexpr size_t kDefaultResidentBytes = 16 * 1024 * 1024;
  // For batches over many days, where the past races of one day's runners come back on later days:
  // nothing is given back. The pages are clean pages of the page cache, which the system takes
  // back by itself when memory runs short; mapping them again day after day costs a third more.
  static constexpr size_t kBatchResidentBytes = SIZE_MAX;

  // Starts a new build (see above). A new cache needs no call.
  void BeginBuild() { ++m_generation; }
  // The current build: File pointers stay valid while it is unchanged.
  uint64_t Build() const { return m_generation; }

  // The file's lines, or nullptr when the file does not exist or cannot be read. The pointer
  // stays valid until the next BeginBuild.
  const CachedLineFile* File(const std::filesystem::path& file);
  // The same for a results file whose line spans a spans file (LineSpansFileOf its year) may
  // hold: a file found there is not walked; one that is not is noted for KeepLineSpans.
  const CachedLineFile* File(const std::filesystem::path& file,
                             const std::filesystem::path& spansFile);
  // Writes the spans of the files noted since the last call into their spans files, beside the
  // sound entries already there, for the next reader. The spans files are derived data: one that
  // cannot be written is left as it was, without a word.
  void KeepLineSpans();
  // The races of the position file at `file`, or nullptr when it does not exist or cannot be
  // read; same lifetime as File. Throws KvError for a damaged file.
  const PositionFileIndex* Positions(const std::filesystem::path& file);

  // Reads done so far (files read from disk, the rereads of changed files included).
  size_t FilesRead() const { return m_filesRead; }
  // Bytes of all line files held (mapped, not necessarily resident).
  size_t BytesHeld() const;
  // Drops every file.
  void Clear() {
    m_files.clear();
    m_spans.clear();
    m_positions = {};
  }

 private:
  template <typename Content>
  struct Entry {
    std::shared_ptr<const Content> content;  // null: missing
    uint64_t checkedIn = 0;
  };
  template <typename Content, typename Make>
  const Content* Current(Entry<Content>& entry, const std::filesystem::path& file, Make make);

  // A spans file as this cache has read it, and the files walked for want of an entry in it.
  struct SpansYear {
    bool opened = false;
    std::optional<LineSpansFile> file;
    // Not kept alive for it: a file the cache has let go of is not written.
    std::map<std::string, std::weak_ptr<const CachedLineFile>> walked;
  };
  std::shared_ptr<const CachedLineFile> MakeFile(MappedFile mapped,
                                                 const std::filesystem::path& file,
                                                 const std::filesystem::path& spansFile);

  PageBudget m_budget;
  std::unordered_map<std::string, Entry<CachedLineFile>> m_files;
  std::map<std::filesystem::path, SpansYear> m_spans;
  Entry<PositionFileIndex> m_positions;
  std::string m_positionsPath;
  uint64_t m_generation = 1;
  size_t m_filesRead = 0;
};

}  // namespace kv
