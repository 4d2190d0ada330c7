#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace kv {

// Byte patches to files of one folder that must all land or be made again: the in-place writes of
// a horse-index pair (new blocks, the blocks that link to them, run counts, index entries), which
// no rename can make atomic. The patches are first written to a journal file beside the files
// (temporary file, then rename: it is there whole or not at all), then applied, then the journal
// is removed. A writer killed while applying leaves the journal, and the next writer applies it
// again (ReplayJournal): the same bytes at the same offsets, so the files end as if the first had
// finished.
//
// Journal bytes: "KVJ1", then per patch the file name length (2 bytes), the name (a plain name in
// the journal's folder), the offset (8 bytes), the length (4 bytes) and the bytes; then "END!" and
// a 64-bit FNV-1a sum of everything before it. Numbers big-endian.
class PatchJournal {
 public:
  // Patches `file` (in the journal's folder) at `offset`; a missing file is created.
  void Add(const std::filesystem::path& file, uint64_t offset, std::string_view bytes);
  bool Empty() const { return m_patches.empty(); }
  // Journals, applies and removes the journal. Throws KvError("Cannot create " + path) for the
  // file that could not be written; the journal then stays for the next writer.
  void Apply(const std::filesystem::path& journal);

 private:
  struct Patch {
    std::string name;
    uint64_t offset;
    std::string bytes;
  };
  std::vector<Patch> m_patches;
};

enum class JournalReplay {
  Applied,  // a whole journal was applied again and removed
  Dropped,  // a journal that does not read as one, or not as one of its pair, was removed; it
            // changed nothing
};
// Applies what a killed writer left in `journal` ("URbbbb.jnl"): only when every patch goes to
// "URbbbb.dat" or "URbbbb.idx" beside it and starts inside the file or at its end (as the patches
// before it in the journal leave it). Throws KvError when a file cannot be written.
JournalReplay ReplayJournal(const std::filesystem::path& journal);

// Whether ReplayJournal would apply `journal` (rather than drop it); reads only.
bool JournalWouldApply(const std::filesystem::path& journal);

// The journal of a horse-index pair (its name without extension): "URbbbb.jnl".
std::filesystem::path PairJournalFile(const std::filesystem::path& pairName);

}  // namespace kv
