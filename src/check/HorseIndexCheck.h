#pragma once

#include <cstdint>
#include <filesystem>
#include <set>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "check/AreaChecker.h"
#include "check/ResultsCover.h"

namespace kv {

// The horse-index pairs U_DATA/bbbb/URbbbb.idx and .dat: both files there, whole entries and
// blocks, one entry per horse, chains that neither break nor loop nor leave blocks unreached, run
// counts that agree, run codes a runner record gives; after every pair, each run with its results
// line (CheckRunsAgainstResults) and each results runner with its run (CheckRunnersIndexed).
// What the results hold is mended by making the pair again from them (Mend::Repair); a run whose
// results line is gone is not dropped but filed again (Mend::Setup).
class HorseIndexCheck : public AreaChecker {
 public:
  HorseIndexCheck(StoreCheck& result, std::filesystem::path dataDir)
      : AreaChecker(result, std::move(dataDir)) {}

  // `pair` is the path of the pair without extension; a pair is checked once however often named.
  void CheckPair(const std::filesystem::path& pair);
  // Every run in the index must have its runner line in the results.
  void CheckRunsAgainstResults();
  // Every runner of the results whose horse the index records must have its run in it.
  void CheckRunnersIndexed(const ResultsCover& cover, Mend mend);

 private:
  void CheckChain(const std::filesystem::path& datFile, std::string_view dat, size_t first,
                  std::string_view owner, const std::string& digits, const std::string& yearPart,
                  std::vector<bool>& reached);

  struct IndexedRun {
    size_t pairFile;  // into m_pairFiles
    std::string registration;
    std::string runKey;
    bool overseas;  // a letter course, whatever the digits kept of it
  };

  std::set<std::filesystem::path> m_checkedPairs;
  // A run by its horse and run code, both read as hexadecimal numbers.
  struct RunId {
    uint64_t registration;
    uint64_t code;
    bool operator==(const RunId&) const = default;
  };
  struct RunIdHash {
    size_t operator()(const RunId& id) const {
      return id.registration * 0x9E3779B97F4A7C15u ^ id.code;
    }
  };
  static RunId IdOf(std::string_view registration, std::string_view code);

  std::vector<std::filesystem::path> m_pairFiles;  // the .dat of every pair with runs
  std::vector<IndexedRun> m_runs;
  std::unordered_set<RunId, RunIdHash> m_indexed;
};

}  // namespace kv
