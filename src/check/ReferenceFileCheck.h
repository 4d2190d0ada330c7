#pragma once

#include <filesystem>

#include "check/AreaChecker.h"

namespace kv {

// The reference files of fixed-size entries: record.dat, Furlong.dat, Dornet.dat and position.dat.
class ReferenceFileCheck : public AreaChecker {
 public:
  ReferenceFileCheck(StoreCheck& result, std::filesystem::path dataDir)
      : AreaChecker(result, std::move(dataDir)) {}

  // Fixed-size entries of packed digits (decimal nibbles only when `decimal`); `mend` makes the
  // file again.
  void CheckPacked(const std::filesystem::path& file, size_t entry, bool decimal, Mend mend);
  // position.dat: records whose length fields hold.
  void CheckPositions(const std::filesystem::path& file);
};

}  // namespace kv
