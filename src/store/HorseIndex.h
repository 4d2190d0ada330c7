#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kv {

class FileBlocks;
class StoreReport;

// The byte layout of the horse index pair (docs/store-format.md), shared by its writer and checker.
namespace horse_index_layout {
constexpr size_t kBlockBytes = 256;
constexpr size_t kIndexEntryBytes = 5;
constexpr size_t kRunsPerBlock = 41;
constexpr size_t kRunBytes = 6;
constexpr size_t kFirstRun = 7;
}  // namespace horse_index_layout

// HorseIndex: the horse index, one pair of files per year part of the registration number
// (U_DATA/bbbb/URbbbb.idx and .dat). The .idx holds 5-byte entries (six registration digits packed,
// first block number); the .dat holds 256-byte blocks chaining each horse's run codes
// (docs/store-format.md). Holds no state; `dataDir` holds "Data".
class HorseIndex {
 public:
  explicit HorseIndex(std::filesystem::path dataDir, StoreReport* report = nullptr);

  // Adds the run of an "SE" record to its horse's chain; `pairName` is the pair without extension
  // (HorseIndexName). Creates the files when missing (not the folder). A run already in the chain
  // is not added again. Returns false, reports and writes nothing for a refused record (bad
  // registration digits, fields that make no run code, a foreign first block, 255 runs, no block
  // number left). Throws KvError when the horse's chain is broken.
  bool AddHorseRun(std::string_view record, const std::filesystem::path& pairName);
  // The index entries as "digits=block" lines (six digits, four hexadecimal digits), in file
  // order, into `entries` (emptied first). A missing .idx gives none.
  void ReadHorseIndex(std::vector<std::string>& entries,
                      const std::filesystem::path& pairName) const;

 private:
  std::filesystem::path m_dataDir;
  StoreReport* m_report;
};

// The six bytes of the run an "SE" record adds to the horse index; "" with `whyNot` set when it
// cannot be indexed whatever the pair holds: too short, a registration number that is not 10
// digits, fields that make no run code.
std::string HorseRunBytes(std::string_view record, std::string& whyNot);

// One index pair held for a job: the whole .idx in memory, .dat blocks read when first needed and
// kept. Save writes changed blocks in place, appends new blocks and index entries (a new file is
// written whole, atomically). Chains are followed at most as many steps as the file has blocks.
class HorseIndexPair {
 public:
  explicit HorseIndexPair(std::filesystem::path pairName);
  ~HorseIndexPair();
  HorseIndexPair(const HorseIndexPair&) = delete;
  HorseIndexPair& operator=(const HorseIndexPair&) = delete;

  // Files one run; true when the pair changed. A refused record leaves `whyNot` set.
  bool AddRun(std::string_view record, std::string& whyNot);
  // The same for a record whose HorseRunBytes are `runBytes`, worked out by the caller.
  bool AddCheckedRun(std::string_view record, const std::string& runBytes, std::string& whyNot);
  // The run codes of the horse with these six registration digits, in chain order; empty when
  // the horse has no entry. Throws KvError for a broken chain.
  std::vector<std::string> Runs(std::string_view sixDigits);
  // Runs without the error: false, with `runs` empty, for a broken chain. For readers that meet
  // many broken chains and only skip them.
  bool RunsOfWholeChain(std::string_view sixDigits, std::vector<std::string>& runs);
  bool HasIndexFile() const { return m_idxExisted; }
  bool HasDataFile() const { return m_datExisted; }
  const std::string& IndexBytes() const { return m_idx; }
  void Save();
  // Whether Save has changes to write.
  bool Pending() const {
    return !m_changed.empty() || m_newBlockCount != 0 || m_idx.size() != m_idxLoaded;
  }
  // About what the pair takes in memory.
  size_t HeldBytes() const {
    return m_idx.size() + m_whole.size() + m_newBlocks.size() +
           static_cast<size_t>(m_loadedChunks.size()) * 64 * 256 + m_firstBlock.Bytes() +
           m_loadedAt.Bytes();
  }

 private:
  // The 256 bytes of block `number`, read from the file when first needed. Pointers stay valid
  // until the next new block is appended.
  char* BlockAt(uint32_t number);
  uint32_t BlockCount() const { return m_datBlocks + m_newBlockCount; }
  void MarkChanged(uint32_t number);
  // The blocks of a horse's chain from `first`, into `chain`. Throws KvError for a broken chain.
  void Chain(uint32_t first, uint32_t owner, std::vector<uint32_t>& chain);
  // The same without the error: what is wrong with the chain, or nullptr when it is whole.
  const char* FollowChain(uint32_t first, uint32_t owner, std::vector<uint32_t>& chain);
  // The runs of Runs; what is wrong with the horse's chain (`owner` set), or nullptr.
  const char* CollectRuns(std::string_view sixDigits, std::vector<std::string>& runs,
                          uint32_t& owner);
  std::vector<std::string> ChainCodes(const std::vector<uint32_t>& chain);
  // Whether one of the used run entries of the chain holds these 6 bytes.
  bool ChainHolds(const std::vector<uint32_t>& chain, const char* runBytes);
  void AppendBlock(const std::string& block);

  // Reads the whole .dat into m_whole, keeping the blocks read one by one so far.
  void ReadWhole();
  // A block read on its own: where it is kept, and a new place for the next one.
  char* LoadedBlock(uint32_t place);
  uint32_t NewLoadedPlace();

  // Numbers to numbers (packed registration digits or block numbers), the first entry of a key
  // winning. Open addressing, as a batch fills these for every pair it touches.
  class NumberTable {
   public:
    void Reserve(size_t count);
    void Insert(uint32_t key, uint32_t value);  // an entry already there stays
    const uint32_t* Find(uint32_t key) const;   // nullptr when the key has none
    size_t Bytes() const { return (m_keys.capacity() + m_values.capacity()) * sizeof(uint32_t); }
    template <class Visit>
    void ForEach(Visit visit) const {
      for (size_t i = 0; i < m_keys.size(); ++i) {
        if (m_keys[i] != 0) visit(m_keys[i] - 1, m_values[i]);
      }
    }

   private:
    size_t Start(uint32_t key) const;
    std::vector<uint32_t> m_keys;  // key + 1; 0 is a free slot
    std::vector<uint32_t> m_values;
    size_t m_used = 0;
  };

  std::filesystem::path m_idxFile;
  std::filesystem::path m_datFile;
  std::string m_yearPart;  // bbbb of "URbbbb": the registration numbers this pair holds
  std::string m_idx;
  size_t m_idxLoaded = 0;
  bool m_idxExisted = false;
  bool m_datExisted = false;
  uint32_t m_datBlocks = 0;  // whole blocks in the file as loaded
  NumberTable m_firstBlock;  // packed digits -> first block
  bool m_wholeRead = false;  // a small .dat is read whole on the first block it needs ...
  std::string m_whole;       // ... into here
  // Blocks of a large .dat read one by one: block number -> place, places kept in chunks.
  NumberTable m_loadedAt;
  std::vector<std::unique_ptr<char[]>> m_loadedChunks;
  uint32_t m_loadedCount = 0;
  std::vector<uint32_t> m_changed;  // blocks of the file that changed (repeats allowed)
  std::vector<uint32_t> m_chain;    // scratch for AddRun
  std::string m_newBlocks;          // appended blocks, from m_datBlocks on
  uint32_t m_newBlockCount = 0;
  std::unique_ptr<FileBlocks> m_datIn;
};

}  // namespace kv
