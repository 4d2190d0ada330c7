#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/MappedFile.h"

namespace kv {

// Where a line of a store line file lies: its first byte and its length without the line end.
struct LineSpan {
  uint32_t begin;
  uint32_t length;
  bool operator==(const LineSpan&) const = default;
};

// Every line of one version of a line file, as a walk of its bytes finds them.
struct LineSpans {
  FileVersion version;
  std::vector<LineSpan> lines;
  bool operator==(const LineSpans&) const = default;
};

// "Cache/Lines yyyy.kvl" (docs/store-format.md): the line spans of a year's results files, so
// that a reader that wants one race of a meeting goes straight to its lines instead of walking the
// meeting file from its start. Derived data: each entry names the version (device, inode, size,
// modification time) of the file it was made from and carries a sum of its spans, and is used only
// for that very version.
std::filesystem::path LineSpansFileOf(const std::filesystem::path& dataDir, std::string_view year);

// The bytes of a spans file holding `files` (by file name, such as "SU2024061.dat").
std::string LineSpansFileBytes(const std::map<std::string, LineSpans>& files);

// A spans file mapped, its entries read in place on demand.
class LineSpansFile {
 public:
  // nullopt when the file is missing or is not a spans file at all.
  static std::optional<LineSpansFile> Open(const std::filesystem::path& file);

  // The spans of the file named `name` when the entry for it was made from `version` and is
  // sound; nullopt otherwise.
  std::optional<std::vector<LineSpan>> Find(std::string_view name,
                                            const FileVersion& version) const;
  // Every sound entry, whatever version it names.
  std::map<std::string, LineSpans> All() const;

 private:
  explicit LineSpansFile(MappedFile file) : m_file(std::move(file)) {}
  std::optional<LineSpans> EntryAt(size_t i) const;
  std::string_view NameAt(size_t i) const;
  size_t Count() const;

  MappedFile m_file;
};

}  // namespace kv
