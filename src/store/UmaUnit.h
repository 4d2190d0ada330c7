#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace kv {

class StoreReport;

// TkvUma: the horse index, one pair of files per year part of the registration number
// (U_DATA/bbbb/URbbbb.idx and .dat). The .idx holds 5-byte entries (six registration digits packed,
// first block number); the .dat holds 256-byte blocks chaining each horse's run codes
// (docs/store-format.md). Holds no state; `dataDir` holds "Data".
class TkvUma {
 public:
  explicit TkvUma(std::filesystem::path dataDir, StoreReport* report = nullptr);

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

// One index pair held for a job: the whole .idx in memory, .dat blocks read when first needed and
// kept. Save writes changed blocks in place, appends new blocks and index entries (a new file is
// written whole, atomically). Chains are followed at most as many steps as the file has blocks.
class HorseIndexPair {
 public:
  explicit HorseIndexPair(std::filesystem::path pairName);
  HorseIndexPair(const HorseIndexPair&) = delete;
  HorseIndexPair& operator=(const HorseIndexPair&) = delete;

  // Files one run; true when the pair changed. A refused record leaves `whyNot` set.
  bool AddRun(std::string_view record, std::string& whyNot);
  // The run codes of the horse with these six registration digits, in chain order; empty when
  // the horse has no entry. Throws KvError for a broken chain.
  std::vector<std::string> Runs(std::string_view sixDigits);
  bool HasIndexFile() const { return m_idxExisted; }
  bool HasDataFile() const { return m_datExisted; }
  const std::string& IndexBytes() const { return m_idx; }
  void Save();

 private:
  using Block = std::string;  // 256 bytes
  Block& BlockAt(uint32_t number);
  uint32_t BlockCount() const { return m_datBlocks + static_cast<uint32_t>(m_newBlocks.size()); }
  std::vector<uint32_t> Chain(uint32_t first, uint32_t owner);
  std::vector<std::string> ChainCodes(const std::vector<uint32_t>& chain);

  std::filesystem::path m_idxFile;
  std::filesystem::path m_datFile;
  std::string m_idx;
  size_t m_idxLoaded = 0;
  bool m_idxExisted = false;
  bool m_datExisted = false;
  uint32_t m_datBlocks = 0;                             // whole blocks in the file as loaded
  std::unordered_map<uint32_t, uint32_t> m_firstBlock;  // packed digits -> first block (first wins)
  std::map<uint32_t, Block> m_loaded;                   // blocks read from the file
  std::map<uint32_t, bool> m_dirty;                     // loaded blocks changed
  std::vector<Block> m_newBlocks;                       // appended, numbered from m_datBlocks
  bool m_wholeRead = false;  // a small .dat is read whole on the first block it needs
  std::ifstream m_datIn;
};

}  // namespace kv
