/*
 * Passes version lookups and mappings to the current file layer, and holds the moving and
 * page-releasing parts of a mapping, whose bytes live as long as m_keep.
 */
#include "platform/MappedFile.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>

#include "platform/FileLayer.h"

namespace kv {
namespace {

size_t PageSize() {
  static const size_t size = static_cast<size_t>(sysconf(_SC_PAGESIZE));
  return size;
}

}  // namespace

std::optional<FileVersion> VersionOf(const std::filesystem::path& file) {
  const PathInfo info = Files().Info(file);
  if (info.kind != PathKind::File) return std::nullopt;
  return info.version;
}

std::optional<MappedFile> MappedFile::Open(const std::filesystem::path& file) {
  return Files().Map(file);
}

// The source is left with no bytes, so its Bytes() is empty and ReleasePages on it returns at
// once.
MappedFile::MappedFile(MappedFile&& other) noexcept
    : m_data(std::exchange(other.m_data, nullptr)),
      m_size(std::exchange(other.m_size, 0)),
      m_version(other.m_version),
      m_keep(std::move(other.m_keep)),
      m_releasable(other.m_releasable) {}

MappedFile& MappedFile::operator=(MappedFile&& other) noexcept {
  if (this != &other) {
    m_data = std::exchange(other.m_data, nullptr);
    m_size = std::exchange(other.m_size, 0);
    m_version = other.m_version;
    m_keep = std::move(other.m_keep);
    m_releasable = other.m_releasable;
  }
  return *this;
}

void MappedFile::ReleasePages(size_t offset, size_t length) const {
  if (!m_releasable || m_data == nullptr || offset >= m_size) return;
  // A read-only shared mapping loses nothing by this: a page looked at again is mapped again from
  // the same file, so views into released pages stay valid.
  const size_t page = PageSize();
  // madvise needs a page-aligned start, so it is rounded down. With 4096-byte pages, offset 5000
  // and length 100 give first 4096 and end 5100, and the kernel rounds the 1004 bytes up to one
  // page.
  const size_t first = offset / page * page;
  const size_t end = std::min(m_size, offset + length);
  madvise(const_cast<char*>(m_data) + first, end - first, MADV_DONTNEED);
}

}  // namespace kv
