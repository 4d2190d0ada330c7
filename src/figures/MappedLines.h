#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/MappedFile.h"

namespace kv {

// A store line file mapped read-only and split into lines once, exactly as ReadStoreLines splits
// it (CR LF, a lone LF or CR; a last line without an ending counts). The views stay valid while
// the object lives, even when a writer renames a new file over the old one meanwhile.
class MappedLines {
 public:
  // nullptr when the file is missing or cannot be opened (readers then find nothing stored).
  static std::shared_ptr<const MappedLines> Open(const std::filesystem::path& file);

  explicit MappedLines(MappedFile file);
  // The line at 0-based `index`; "" past the end.
  std::string_view Line(size_t index) const {
    return index < m_lines.size() ? m_lines[index] : std::string_view();
  }
  size_t Count() const { return m_lines.size(); }
  size_t ByteCount() const { return m_file.Bytes().size(); }

 private:
  MappedFile m_file;
  std::vector<std::string_view> m_lines;
};

}  // namespace kv
