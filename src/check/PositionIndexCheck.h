#pragma once

#include <filesystem>

#include "check/AreaChecker.h"

namespace kv {

// position.idx: the races of position.dat, made from the position.dat that is there now. A
// damaged or stale one is never read (readers walk position.dat instead); --repair writes it again.
class PositionIndexCheck : public AreaChecker {
 public:
  PositionIndexCheck(StoreCheck& result, std::filesystem::path dataDir)
      : AreaChecker(result, std::move(dataDir)) {}

  void CheckPositionIndex(const std::filesystem::path& file);
};

// Writes position.idx again from position.dat (or removes it when position.dat is gone or keeps
// no index). Only with the store's writer lock held; throws KvError when the write fails.
void RebuildPositionIndex(const std::filesystem::path& file);

}  // namespace kv
