#pragma once

#include <filesystem>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "check/AreaChecker.h"

namespace kv {

// The horse-index pairs U_DATA/bbbb/URbbbb.idx and .dat: whole entries and blocks, one entry per
// horse, chains that neither break nor loop nor leave blocks unreached, run counts that agree, and
// (CheckRunsAgainstResults, after every pair) each run of a JRA course with its results line.
class HorseIndexCheck : public AreaChecker {
 public:
  HorseIndexCheck(StoreCheck& result, std::filesystem::path dataDir)
      : AreaChecker(result, std::move(dataDir)) {}

  // `pair` is the path of the pair without extension.
  void CheckPair(const std::filesystem::path& pair);
  // Every run of a JRA course in the index must have its runner line in the results.
  void CheckRunsAgainstResults();

  // Pairs (U_DATA/bbbb/URbbbb without extension) with problems of their own.
  const std::set<std::filesystem::path>& DamagedPairs() const { return m_damagedPairs; }

 private:
  void CheckChain(const std::filesystem::path& datFile, std::string_view dat, size_t first,
                  std::string_view owner, const std::string& digits, const std::string& yearPart,
                  std::vector<bool>& reached);

  struct IndexedRun {
    std::filesystem::path pairFile;
    std::string registration;
    std::string runKey;
  };

  std::set<std::filesystem::path> m_damagedPairs;
  std::vector<IndexedRun> m_runs;
};

}  // namespace kv
