#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>

namespace kv {

// What tells one version of a file from another: the store replaces a file by renaming a new one
// over it, so a new inode (or a new size or modification time) means new content.
struct FileVersion {
  uintmax_t device = 0;
  uintmax_t inode = 0;
  uintmax_t size = 0;
  int64_t modifiedNs = 0;
  bool operator==(const FileVersion&) const = default;
};

// The version of the file at `file` now; nullopt when it cannot be looked at (missing above all).
std::optional<FileVersion> VersionOf(const std::filesystem::path& file);

// A whole file mapped read-only. The mapping keeps the bytes of the version that was opened even
// after a writer renames a new file over it, so views into it stay consistent for as long as the
// object lives; the pages come straight from the page cache, nothing is copied or zero-filled.
// Store files are only ever replaced by rename or appended to, never cut short in place, which a
// mapping could not survive.
class MappedFile {
 public:
  // The file's bytes; nullopt when it does not exist or cannot be opened or mapped.
  static std::optional<MappedFile> Open(const std::filesystem::path& file);

  // The bytes at `data`, which `keep` holds (unmaps or frees them when the last owner goes): for
  // the file layers that open files.
  MappedFile(const char* data, size_t size, FileVersion version, std::shared_ptr<const void> keep)
      : m_data(data), m_size(size), m_version(version), m_keep(std::move(keep)) {}
  MappedFile(MappedFile&& other) noexcept;
  MappedFile& operator=(MappedFile&& other) noexcept;
  MappedFile(const MappedFile&) = delete;
  MappedFile& operator=(const MappedFile&) = delete;
  ~MappedFile() = default;

  std::string_view Bytes() const { return {m_data, m_size}; }
  const FileVersion& Version() const { return m_version; }
  // Gives the pages of [offset, offset + length) back to the page cache: the process no longer
  // counts them as resident, and the next look at them maps them again. For readers that walk a
  // large file to find a few lines. Does nothing for bytes held in memory.
  void ReleasePages(size_t offset, size_t length) const;
  // Set by the layer for a real mapping, whose pages ReleasePages may give back.
  void SetReleasable() { m_releasable = true; }

 private:
  const char* m_data = nullptr;
  size_t m_size = 0;
  FileVersion m_version;
  std::shared_ptr<const void> m_keep;
  bool m_releasable = false;
};

}  // namespace kv
