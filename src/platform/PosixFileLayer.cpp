/*
 * Carries out file and folder operations with POSIX system calls and decides which layer the
 * program uses. Files() returns the layer set through UseFileLayer, or a built-in one when none is
 * set. Open hands out an object that owns one descriptor, and reads, writes, locking and syncs of
 * that file go through it until Close. Status results are 0 or an errno value, while reads return
 * a byte count or a negated errno value. Writes, truncations, renames and removals pass
 * WriteKillPoint just before their system call.
 */
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>

#include "platform/FileIo.h"
#include "platform/FileLayer.h"

namespace kv {
namespace {

// Device and inode tell a replaced file from the old one even when size and time agree. The time
// is one count of nanoseconds: 2 s and 5 ns give 2000000005, widened to 64 bits before
// multiplying.
FileVersion VersionFromStat(const struct stat& info) {
  return {static_cast<uintmax_t>(info.st_dev), static_cast<uintmax_t>(info.st_ino),
          static_cast<uintmax_t>(info.st_size),
          static_cast<int64_t>(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec};
}

PathInfo InfoFromStat(const struct stat& info) {
  PathInfo out;
  out.kind = S_ISREG(info.st_mode)   ? PathKind::File
             : S_ISDIR(info.st_mode) ? PathKind::Folder
                                     : PathKind::Other;
  out.size = static_cast<uint64_t>(info.st_size);
  out.version = VersionFromStat(info);
  return out;
}

// Must run before another call can change errno. EIO stands in for 0, which callers would read as
// success.
int Errno() { return errno != 0 ? errno : EIO; }

class PosixFile final : public LayerFile {
 public:
  explicit PosixFile(int fd) : m_fd(fd) {}
  // An error from this close is lost; a caller that needs it calls Close itself first.
  ~PosixFile() override { Close(); }

  // May return fewer bytes than asked, and 0 at the end of the file; only an interrupted call is
  // repeated.
  int64_t ReadAt(uint64_t offset, char* into, size_t size) override {
    for (;;) {
      ssize_t n = ::pread(m_fd, into, size, static_cast<off_t>(offset));
      if (n < 0 && errno == EINTR) continue;
      return n < 0 ? -Errno() : n;
    }
  }

  // Continues after partial writes: if 4 of 10 bytes at offset 100 are taken, the next call writes
  // 6 at 104. After an error, earlier bytes may already be in the file.
  int WriteAt(uint64_t offset, std::string_view bytes) override {
    while (!bytes.empty()) {
      WriteKillPoint();
      ssize_t n = ::pwrite(m_fd, bytes.data(), bytes.size(), static_cast<off_t>(offset));
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) return Errno();
      // Without this, a call that takes nothing would repeat forever.
      if (n == 0) return EIO;
      bytes.remove_prefix(static_cast<size_t>(n));
      offset += static_cast<uint64_t>(n);
    }
    return 0;
  }

  // The pieces in order with as few calls as the system allows.
  int Append(const std::vector<std::string_view>& pieces) override {
    std::vector<iovec> vectors;
    vectors.reserve(pieces.size());
    for (std::string_view piece : pieces) {
      if (!piece.empty()) vectors.push_back(iovec{const_cast<char*>(piece.data()), piece.size()});
    }
    size_t next = 0;
    while (next < vectors.size()) {
      // writev refuses more than IOV_MAX pieces at once; with a limit of 1024, 5000 pieces need at
      // least five calls.
      int count = static_cast<int>(std::min<size_t>(vectors.size() - next, IOV_MAX));
      WriteKillPoint();
      ssize_t n = ::writev(m_fd, &vectors[next], count);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) return Errno();
      // Skip what was written; a partial write leaves the rest of one piece for the next call.
      auto left = static_cast<size_t>(n);
      // With pieces of 5, 3 and 4 bytes and 6 written, the first is passed over and the second
      // resumes at its second byte with 2 left.
      while (next < vectors.size() && left >= vectors[next].iov_len)
        left -= vectors[next++].iov_len;
      if (left > 0) {
        vectors[next].iov_base = static_cast<char*>(vectors[next].iov_base) + left;
        vectors[next].iov_len -= left;
      }
    }
    return 0;
  }

  int Truncate(uint64_t size) override {
    WriteKillPoint();
    return ::ftruncate(m_fd, static_cast<off_t>(size)) == 0 ? 0 : Errno();
  }

  int Sync() override { return ::fsync(m_fd) == 0 ? 0 : Errno(); }

  // A length of 0 means up to the end of the file. This only starts the writing and promises
  // nothing about durability, so Sync is still needed.
  void StartWriteOut() override {
#ifdef __linux__
    ::sync_file_range(m_fd, 0, 0, SYNC_FILE_RANGE_WRITE);
#endif
  }

  PathInfo Info() override {
    struct stat info {};
    if (::fstat(m_fd, &info) != 0) return PathInfo{PathKind::Missing, 0, {}, Errno()};
    return InfoFromStat(info);
  }

  // The lock belongs to this open of the file: a second open conflicts even within the same
  // process, and closing releases it.
  bool TryLock() override { return ::flock(m_fd, LOCK_EX | LOCK_NB) == 0; }
  int NativeDescriptor() const override { return m_fd; }

  int Close() override {
    if (m_fd < 0) return EBADF;
    const int result = ::close(m_fd) == 0 ? 0 : Errno();
    // Cleared even after a failed close, since the number may already belong to another file; a
    // second Close then gets EBADF.
    m_fd = -1;
    return result;
  }

 private:
  int m_fd;
};

int OpenFlags(OpenMode mode) {
  switch (mode) {
    case OpenMode::Read:
      return O_RDONLY;
    case OpenMode::ReadWrite:
      return O_RDWR;
    case OpenMode::Create:
      // O_NOFOLLOW makes the open fail when the last part of the path is a symbolic link.
      return O_RDWR | O_CREAT | O_NOFOLLOW;
    case OpenMode::CreateNew:
      return O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW;
    case OpenMode::Append:
      // On Linux, O_APPEND sends even positioned writes to the end, so the offset given to WriteAt
      // has no effect in this mode.
      return O_WRONLY | O_CREAT | O_APPEND;
  }
  return O_RDONLY;
}

class PosixFileLayer final : public FileLayer {
 public:
  std::unique_ptr<LayerFile> Open(const std::filesystem::path& file, OpenMode mode,
                                  int& error) override {
    error = 0;
    // Non-blocking, so that a FIFO in the file's place is refused below instead of waiting for a
    // peer that never comes; a regular file reads and writes the same either way.
    const int fd = ::open(file.c_str(), OpenFlags(mode) | O_CLOEXEC | O_NONBLOCK, 0644);
    if (fd < 0) {
      error = Errno();
      return nullptr;
    }
    struct stat info {};
    // Checked on the descriptor, so the answer concerns the very file that was opened. A folder
    // can be opened read-only and is turned away here with EISDIR.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
      error = S_ISDIR(info.st_mode) ? EISDIR : EINVAL;
      ::close(fd);
      return nullptr;
    }
    return std::make_unique<PosixFile>(fd);
  }

  // An existing target is replaced in one step; the new name is sure to survive a power loss only
  // after SyncFolder.
  int Rename(const std::filesystem::path& from, const std::filesystem::path& to) override {
    WriteKillPoint();
    return std::rename(from.c_str(), to.c_str()) == 0 ? 0 : Errno();
  }

  int Remove(const std::filesystem::path& path) override {
    WriteKillPoint();
    return std::remove(path.c_str()) == 0 ? 0 : Errno();
  }

  int MakeFolder(const std::filesystem::path& folder) override {
    return ::mkdir(folder.c_str(), 0755) == 0 ? 0 : Errno();
  }

  int SyncFolder(const std::filesystem::path& folder) override {
    // The parent path of a bare file name is empty and means the current folder.
    const int fd =
        ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return Errno();
    int result = ::fsync(fd) == 0 ? 0 : Errno();
    // Some file systems cannot sync a folder and say so; they keep its names in order anyway.
    if (result == EINVAL || result == ENOTSUP) result = 0;
    ::close(fd);
    return result;
  }

  PathInfo Info(const std::filesystem::path& path) override {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
      const int error = Errno();
      // A path that does not exist is an ordinary answer with error 0; other failures, such as
      // EACCES, keep their code so that they are not taken for absence.
      return PathInfo{PathKind::Missing, 0, {}, error == ENOENT || error == ENOTDIR ? 0 : error};
    }
    return InfoFromStat(info);
  }

  // Describes a symbolic link itself, which comes out as Other, where Info follows it to its
  // target.
  PathInfo LinkInfo(const std::filesystem::path& path) override {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0) {
      const int error = Errno();
      return PathInfo{PathKind::Missing, 0, {}, error == ENOENT || error == ENOTDIR ? 0 : error};
    }
    return InfoFromStat(info);
  }

  std::vector<std::string> List(const std::filesystem::path& folder, int& error) override {
    error = 0;
    std::vector<std::string> names;
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr) {
      error = Errno();
      return names;
    }
    errno = 0;
    while (const dirent* entry = ::readdir(dir)) {
      const std::string_view name = entry->d_name;
      if (name != "." && name != "..") names.emplace_back(name);
    }
    ::closedir(dir);
    return names;
  }

  std::optional<MappedFile> Map(const std::filesystem::path& file) override {
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return std::nullopt;
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
      ::close(fd);
      return std::nullopt;
    }
    const auto size = static_cast<size_t>(info.st_size);
    void* data = nullptr;
    // mmap rejects a length of 0, so an empty file yields a null pointer and size 0 and still
    // counts as mapped.
    if (size > 0) {
      // The file must not shrink while mapped: touching a page past its new end raises SIGBUS.
      data = ::mmap(nullptr, size, PROT_READ, MAP_SHARED, fd, 0);
      if (data == MAP_FAILED) {
        ::close(fd);
        return std::nullopt;
      }
    }
    // The mapping holds the file on its own; the descriptor is not needed any more.
    ::close(fd);
    std::shared_ptr<const void> keep;
    // munmap needs the length again, so the deleter carries it; the last owner of the pointer
    // unmaps.
    if (data != nullptr)
      keep.reset(data, [size](const void* p) { ::munmap(const_cast<void*>(p), size); });
    MappedFile mapped(static_cast<const char*>(data), size, VersionFromStat(info), std::move(keep));
    mapped.SetReleasable();
    return mapped;
  }
};

PosixFileLayer& Posix() {
  static PosixFileLayer layer;
  return layer;
}

std::atomic<FileLayer*> g_layer{nullptr};

}  // namespace

FileLayer& Files() {
  FileLayer* layer = g_layer.load(std::memory_order_acquire);
  return layer != nullptr ? *layer : Posix();
}

// The layer is not owned and must outlive its use; null brings back the built-in one. References
// obtained from Files() earlier still point to the previous layer.
void UseFileLayer(FileLayer* layer) { g_layer.store(layer, std::memory_order_release); }

std::string ErrorText(int error) { return std::strerror(error); }

}  // namespace kv
