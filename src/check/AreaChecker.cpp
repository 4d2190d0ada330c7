/*
 * Reads files for the area checkers and collects what is wrong with them in the shared result. A
 * failed read becomes a problem and an empty optional, so a checker just returns. The lines handed
 * out are views into the caller's bytes, which must outlive them.
 */
#include "check/AreaChecker.h"

#include "platform/FileIo.h"
#include "platform/KvError.h"

namespace kv {

namespace fs = std::filesystem;

void AreaChecker::Problem(const fs::path& file, size_t line, std::string what, Mend mend) {
  m_result.problems.push_back(StoreProblem{file, line, std::move(what), mend});
}

std::optional<std::string> AreaChecker::Read(const fs::path& file, Mend unreadable) {
  try {
    // Counted before the read, so a file that cannot be read counts as checked too.
    ++m_result.filesChecked;
    return ReadFileBytes(file);
  } catch (const KvError& e) {
    Problem(file, 0, e.what(), unreadable);
    return std::nullopt;
  }
}

std::vector<std::string_view> AreaChecker::Lines(const fs::path& file, std::string_view bytes,
                                                 Mend broken) {
  std::vector<std::string_view> lines;
  size_t at = 0;
  while (at < bytes.size()) {
    size_t end = bytes.find("\r\n", at);
    std::string_view line = bytes.substr(at, end == std::string_view::npos ? bytes.npos : end - at);
    if (end == std::string_view::npos) {
      // The unended last line is still returned, so its content gets checked as well.
      Problem(file, lines.size() + 1, "the last line does not end in CR LF", Mend::Repair);
    }
    if (line.find_first_of("\r\n") != std::string_view::npos) {
      Problem(file, lines.size() + 1, "a lone CR or LF inside the line", broken);
    }
    lines.push_back(line);
    if (end == std::string_view::npos) break;
    at = end + 2;
  }
  return lines;
}

}  // namespace kv
