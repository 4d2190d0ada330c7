#pragma once

#include <array>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/MappedFile.h"
#include "store/LineBytes.h"
#include "store/LineRules.h"

namespace kv {

// The in-memory side of every line-file writer. One store line file is held as its lines plus the
// index its rule needs; Apply files one record by the placement and replacement rule of the file
// kind (docs/store-format.md). The single-record writers (ResultsFiles, EntriesFiles) load an
// image, apply one record and save it; StoreBatch loads each file once, applies every record of a
// delivered file in delivery order and saves once. Both run this one Apply, so both give the same
// bytes.
class LineFileImage {
 public:
  // `lines` as loaded (empty for a new file).
  LineFileImage(LineRule rule, std::vector<std::string> lines);
  // The file content as loaded ("" for a new file), split as SplitLines does; the lines stay in
  // the loaded bytes instead of being copied one by one.
  LineFileImage(LineRule rule, std::string bytes);
  // The same for a file mapped whole (its pages are read where they lie, not copied).
  LineFileImage(LineRule rule, MappedFile file);
  LineFileImage(const LineFileImage& other);
  LineFileImage& operator=(const LineFileImage& other);
  LineFileImage(LineFileImage&&) = default;
  LineFileImage& operator=(LineFileImage&&) = default;
  ~LineFileImage();

  // Files one record that passed CheckLineRecord. Returns true when the lines changed.
  bool Apply(std::string_view record);

  LineRule Rule() const { return m_rule; }
  std::vector<std::string> Lines() const;
  size_t LineCount() const { return m_entries.size(); }
  std::string Bytes() const;  // the file content: every line + CR LF
  // The same content as pieces to be written one after the other, without copying the lines:
  // lines that stand together in memory with their CR LF go out as one piece.
  std::vector<std::string_view> Pieces() const;
  // Whether the content is byte for byte what was loaded (false for an image made by copying).
  bool SameAsLoaded() const;

 private:
  struct Entry {
    std::string_view line;  // into m_bytes
    std::string sortKey;    // UL/UF/DU only: the key the file is sorted by ("" for an empty line)
  };

  void Load(std::vector<std::string_view> lines);
  bool ApplyResultRace(std::string_view record);
  bool ApplyResultRunner(std::string_view record);
  bool ApplySlotted(std::string_view record, size_t slot, size_t padTo);
  bool ApplyOtherRace(std::string_view record);
  bool ApplyOtherRunner(std::string_view record);
  bool ApplyEntryRace(std::string_view record);
  bool ApplyEntryRunner(std::string_view record);

  std::string KeyOf(std::string_view line) const;
  std::string SortKeyOf(std::string_view line) const;
  void BuildIndex();
  bool AllLinesInTheirSlots() const;
  void PutAt(size_t index, const std::string& key, std::string_view line);
  bool ReplaceIf(size_t index, std::string_view line, std::string_view record, bool sameDateToo);
  void PadTo(size_t count);
  // Sorted kinds.
  bool IsSorted() const;
  size_t FindSorted(const std::string& key) const;  // index or npos
  void InsertSorted(Entry entry);
  bool SortAll();
  // Entries race files.
  void NoteSlotCourses();
  bool RebuildEntrySlots();

  LineRule m_rule;
  LineBytes m_bytes;
  std::string_view m_loaded;  // the content as loaded, in m_bytes
  bool m_loadedKnown = false;
  std::vector<Entry> m_entries;
  std::unordered_map<std::string, size_t> m_index;  // key -> first line with it (unsorted kinds)
  // SR/SU: every line stands in the slot its own day, race (and horse) numbers give, so the one
  // line that can hold a key is the key's slot and no index is needed. A file that breaks this
  // (edited or damaged) is served by m_index instead.
  bool m_slotted = false;
  bool m_sorted = true;
  std::array<int, 3> m_slotCourse{0, 0, 0};  // DE only
};

}  // namespace kv
