#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "check/AreaChecker.h"
#include "check/ResultsCover.h"

namespace kv {

// The line files of the store: results (SR, SU), entries (DE, DU), local (SL, UL), overseas
// (SF, UF) and our payouts (HR). Every line must have its kind's width and record type, belong to
// the file it is in, sit in its slot (slotted files) and appear once; UL and UF stay sorted. An SR
// file needs its SU and HR files; an HR file holds payouts whose amounts are digits. The races and
// runners found go to `cover` for the calendar and the horse index.
class LineFileCheck : public AreaChecker {
 public:
  LineFileCheck(StoreCheck& result, std::filesystem::path dataDir, ResultsCover& cover)
      : AreaChecker(result, std::move(dataDir)), m_cover(cover) {}

  // The kinds of line file, by the first two letters of their names.
  struct LineKind;

  // Checks `file` when it is a line file (`top` is its folder under the store root, `name` its
  // file name) and says whether it was one.
  bool CheckIfLineFile(const std::filesystem::path& file, const std::string& top,
                       const std::string& name);

 private:
  void CheckLineFile(const std::filesystem::path& file, const LineKind& kind);
  // A line in another line's slot; whether it can be put in its own.
  bool CheckSlot(const std::filesystem::path& file, const LineKind& kind,
                 const std::vector<std::string_view>& lines, size_t i);
  // The SU and HR files an SR file needs beside it.
  void CheckMeetingFiles(const std::filesystem::path& srFile);
  void CheckPayoutAmounts(const std::filesystem::path& file, std::string_view line, size_t i);
  void Cover(const std::filesystem::path& file, const LineKind& kind, std::string_view line);

  ResultsCover& m_cover;
  size_t m_coverFile = static_cast<size_t>(-1);  // this file's place in m_cover.files
};

}  // namespace kv
