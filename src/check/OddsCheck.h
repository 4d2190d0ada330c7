#pragma once

#include <filesystem>

#include "check/AreaChecker.h"

namespace kv {

// The odds files O_DATA/.../TA*: whole days of 12 lines of 224 characters.
class OddsCheck : public AreaChecker {
 public:
  OddsCheck(StoreCheck& result, std::filesystem::path dataDir)
      : AreaChecker(result, std::move(dataDir)) {}

  void CheckOdds(const std::filesystem::path& file);
};

}  // namespace kv
