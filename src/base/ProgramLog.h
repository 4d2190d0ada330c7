#pragma once

#include <filesystem>
#include <string_view>

namespace kv {

// The import's audit trail: result lines of JV-Link calls and import steps ("JVInit正常終了:0"),
// appended with a time stamp to DataDir/Kelvane.log. Logging never fails the caller: a log that
// cannot be written is skipped silently.
class ProgramLog {
 public:
  explicit ProgramLog(std::filesystem::path file) : m_file(std::move(file)) {}
  // `line` is UTF-8 and may end in CR LF; the file gets one line per call, ending in LF.
  void Write(std::string_view line) const;
  const std::filesystem::path& File() const { return m_file; }

 private:
  std::filesystem::path m_file;
};

}  // namespace kv
