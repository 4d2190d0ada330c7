#pragma once

#include <filesystem>

#include "check/AreaChecker.h"

namespace kv {

// kisyu.dat: one line per jockey, 5 digits, "=", 24 digits.
class JockeyCheck : public AreaChecker {
 public:
  JockeyCheck(StoreCheck& result, std::filesystem::path dataDir)
      : AreaChecker(result, std::move(dataDir)) {}

  void CheckJockeys(const std::filesystem::path& file);
};

}  // namespace kv
