#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "check/StoreCheck.h"

namespace kv {

// What every store area's checker shares: the check's result it adds problems to, the store's
// Data folder, and the reading of a file as the checks need it. A file that cannot be read is a
// problem, never a crash.
class AreaChecker {
 protected:
  AreaChecker(StoreCheck& result, std::filesystem::path dataDir)
      : m_result(result), m_dataDir(std::move(dataDir)) {}

  void Problem(const std::filesystem::path& file, size_t line, std::string what, Mend mend);
  // The whole file, counted as checked; nothing (and a problem mended by `unreadable`) when it
  // cannot be read.
  std::optional<std::string> Read(const std::filesystem::path& file,
                                  Mend unreadable = Mend::DeleteAndSetup);
  // Lines ending in CR LF, the last one too (a last line without it is mended by --repair); a lone
  // CR or LF is a problem (it splits a record) mended by `broken`.
  std::vector<std::string_view> Lines(const std::filesystem::path& file, std::string_view bytes,
                                      Mend broken = Mend::DeleteAndSetup);

  StoreCheck& m_result;
  std::filesystem::path m_dataDir;
};

inline uint8_t Byte(std::string_view bytes, size_t at) { return static_cast<uint8_t>(bytes[at]); }

}  // namespace kv
