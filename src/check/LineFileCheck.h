#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "check/AreaChecker.h"

namespace kv {

// The line files of the store: results (SR, SU), entries (DE, DU), local (SL, UL), overseas
// (SF, UF) and our payouts (HR). Every line must have its kind's width and record type, belong to
// the file it is in, sit in its slot (slotted files) and appear once; UL and UF stay sorted.
class LineFileCheck : public AreaChecker {
 public:
  LineFileCheck(StoreCheck& result, std::filesystem::path dataDir)
      : AreaChecker(result, std::move(dataDir)) {}

  // The kinds of line file, by the first two letters of their names.
  struct LineKind;

  // Checks `file` when it is a line file (`top` is its folder under the store root, `name` its
  // file name) and says whether it was one.
  bool CheckIfLineFile(const std::filesystem::path& file, const std::string& top,
                       const std::string& name);

 private:
  void CheckLineFile(const std::filesystem::path& file, const LineKind& kind);
  void CheckSlot(const std::filesystem::path& file, const LineKind& kind, std::string_view line,
                 size_t i);
};

}  // namespace kv
