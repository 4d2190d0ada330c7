/*
 * Maps regular files read-only and tells their versions apart from stat data. Open takes size and
 * version from the same descriptor it maps, so both describe the mapped inode even if another file
 * is renamed over the path meanwhile; VersionOf looks the path up again, and comparing the two
 * shows whether the file was replaced. A mapping has one owner: a move hands the pointer over and
 * leaves null behind, which the destructor and ReleasePages take as nothing mapped.
 */
#include "platform/MappedFile.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <utility>

namespace kv {
namespace {

FileVersion VersionFromStat(const struct stat& info) {
  return {static_cast<uintmax_t>(info.st_dev), static_cast<uintmax_t>(info.st_ino),
          static_cast<uintmax_t>(info.st_size),
          static_cast<int64_t>(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec};
}

size_t PageSize() {
  static const size_t size = static_cast<size_t>(sysconf(_SC_PAGESIZE));
  return size;
}

}  // namespace

std::optional<FileVersion> VersionOf(const std::filesystem::path& file) {
  struct stat info {};
  if (stat(file.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
  return VersionFromStat(info);
}

std::optional<MappedFile> MappedFile::Open(const std::filesystem::path& file) {
  const int fd = open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  struct stat info {};
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    close(fd);
    return std::nullopt;
  }
  const auto size = static_cast<size_t>(info.st_size);
  void* data = nullptr;
  // mmap refuses a length of zero, so an empty file becomes a valid object with a null pointer and
  // size 0, not nullopt.
  if (size > 0) {
    data = mmap(nullptr, size, PROT_READ, MAP_SHARED, fd, 0);
    if (data == MAP_FAILED) {
      close(fd);
      return std::nullopt;
    }
  }
  // The mapping holds the file on its own; the descriptor is not needed any more.
  close(fd);
  return MappedFile(static_cast<const char*>(data), size, VersionFromStat(info));
}

MappedFile::MappedFile(MappedFile&& other) noexcept
    : m_data(std::exchange(other.m_data, nullptr)),
      m_size(std::exchange(other.m_size, 0)),
      m_version(other.m_version) {}

MappedFile& MappedFile::operator=(MappedFile&& other) noexcept {
  if (this != &other) {
    if (m_data != nullptr) munmap(const_cast<char*>(m_data), m_size);
    m_data = std::exchange(other.m_data, nullptr);
    m_size = std::exchange(other.m_size, 0);
    m_version = other.m_version;
  }
  return *this;
}

MappedFile::~MappedFile() {
  if (m_data != nullptr) munmap(const_cast<char*>(m_data), m_size);
}

void MappedFile::ReleasePages(size_t offset, size_t length) const {
  if (m_data == nullptr || offset >= m_size) return;
  // A read-only shared mapping loses nothing by this: a page looked at again is mapped again from
  // the same file, so views into released pages stay valid.
  const size_t page = PageSize();
  // madvise needs a page-aligned start, so the offset is rounded down: with 4096-byte pages, 5000
  // becomes 4096.
  const size_t first = offset / page * page;
  const size_t end = std::min(m_size, offset + length);
  madvise(const_cast<char*>(m_data) + first, end - first, MADV_DONTNEED);
}

}  // namespace kv
