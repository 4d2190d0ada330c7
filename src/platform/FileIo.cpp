/*
 * Reads, replaces, patches, appends to and locks files through POSIX calls. Replacement runs
 * through TempFile: the new bytes go to a fresh name in the target's own folder, are synced there,
 * and a rename puts them in place. WriteFileAtomically does this for one file, while
 * AtomicReplaceSet splits it into staging and Commit so that many files share the wait for the
 * disk. TempFile removes its file unless Keep hands it on, and from then on the staged list has to
 * remove it. FileBlocks and AppendToFile change a file in place, without that protection.
 */
#include "platform/FileIo.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <system_error>
#include <thread>

#include "platform/KvError.h"
#include "platform/ParallelFor.h"

namespace kv {
namespace {

// A write may take fewer bytes than asked, so the loop goes on from where it stopped; a signal
// (EINTR) only repeats the call. Bytes written before a failure stay in the file.
bool WriteAll(int fd, std::string_view bytes) {
  const char* p = bytes.data();
  size_t left = bytes.size();
  while (left > 0) {
    WriteKillPoint();
    ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += n;
    left -= static_cast<size_t>(n);
  }
  return true;
}

// Writes the pieces in order with as few calls as the system allows.
bool WriteAll(int fd, const std::vector<std::string_view>& pieces) {
  std::vector<iovec> vectors;
  vectors.reserve(pieces.size());
  for (std::string_view piece : pieces) {
    if (!piece.empty()) vectors.push_back(iovec{const_cast<char*>(piece.data()), piece.size()});
  }
  size_t next = 0;
  while (next < vectors.size()) {
    // writev refuses more than IOV_MAX pieces in one call, so a longer list goes out in several
    // batches.
    int count = static_cast<int>(std::min<size_t>(vectors.size() - next, IOV_MAX));
    WriteKillPoint();
    ssize_t n = ::writev(fd, &vectors[next], count);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    // Skip what was written; a partial write leaves the rest of one piece for the next call.
    auto left = static_cast<size_t>(n);
    while (next < vectors.size() && left >= vectors[next].iov_len) left -= vectors[next++].iov_len;
    // With pieces of 5, 3 and 4 bytes and n = 6, the first piece is passed over, left is 1, and
    // the second piece becomes its last 2 bytes. A nonzero left also proves that next is still
    // inside the list.
    if (left > 0) {
      vectors[next].iov_base = static_cast<char*>(vectors[next].iov_base) + left;
      vectors[next].iov_len -= left;
    }
  }
  return true;
}

// Room left in a file name for ".", a process id and ".", and a counter.
constexpr size_t kLongestStem = NAME_MAX - 32;
// Names tried before giving up when every one is taken.
constexpr int kNameAttempts = 1000;
// Threads that write and sync the files of an AtomicReplaceSet side by side.
constexpr size_t kWriterThreads = 4;

// Atomic because StageAll creates temporary files on several threads at once; no two of them may
// draw the same number.
std::atomic<uint64_t> g_tempCounter{0};

// IsTemporaryName recognises leftovers by this ".tmp" ending, so the two must change together.
std::string TempStemFor(const std::filesystem::path& file) {
  return file.filename().string() + ".tmp";
}

KvError CannotCreate(const std::filesystem::path& file) {
  return KvError("Cannot create " + file.string());
}

// Writes left before the process kills itself; -1 when no kill was asked for.
long KillCountdownStart() {
  const char* text = std::getenv("KELVANE_TEST_KILL_AFTER_WRITES");
  if (text == nullptr || *text == '\0') return -1;
  char* end = nullptr;
  long count = std::strtol(text, &end, 10);
  return *end == '\0' && count >= 0 ? count : -1;
}

}  // namespace

void WriteKillPoint() {
  // The environment is read once, at the first call. With N = 2 the calls see 2, 1 and 0, and the
  // third one kills the process before its change is made. A negative start is never counted down,
  // so it stays switched off.
  static std::atomic<long> left{KillCountdownStart()};
  if (left.load(std::memory_order_relaxed) < 0) return;
  if (left.fetch_sub(1) == 0) ::raise(SIGKILL);
}

bool RemoveFile(const std::filesystem::path& file) {
  WriteKillPoint();
  return std::remove(file.c_str()) == 0;
}

bool RenameFile(const std::filesystem::path& from, const std::filesystem::path& to) {
  WriteKillPoint();
  return std::rename(from.c_str(), to.c_str()) == 0;
}

// Strips two numeric endings and then checks what is left: "a.dat.tmp.123.7" becomes
// "a.dat.tmp.123", then "a.dat.tmp", which matches. ".kv" has to be the whole stem, while the
// other two endings need at least one character before them, so ".tmp.1.2" does not match.
bool IsTemporaryName(std::string_view name) {
  // stem "." pid "." counter, the stem a file name + ".tmp" or the short ".kv".
  auto digitsBack = [&](std::string_view& rest) {
    size_t dot = rest.rfind('.');
    if (dot == std::string_view::npos || dot + 1 == rest.size()) return false;
    for (char c : rest.substr(dot + 1)) {
      if (c < '0' || c > '9') return false;
    }
    rest = rest.substr(0, dot);
    return true;
  };
  std::string_view stem = name;
  if (!digitsBack(stem) || !digitsBack(stem)) return false;
  auto endsWith = [&](std::string_view tail) {
    return stem.size() > tail.size() && stem.substr(stem.size() - tail.size()) == tail;
  };
  return stem == ".kv" || endsWith(".tmp") || endsWith(".download");
}

TempFile::TempFile(const std::filesystem::path& folder, std::string_view stem) {
  // The process id keeps names of different running processes apart, and the counter those within
  // one. A name left by an earlier process with the same id is met as EEXIST below and skipped.
  const std::string prefix =
      (stem.empty() || stem.size() > kLongestStem ? std::string(".kv") : std::string(stem)) + "." +
      std::to_string(::getpid()) + ".";
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    std::filesystem::path candidate = folder / (prefix + std::to_string(g_tempCounter++));
    int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd >= 0) {
      m_fd = fd;
      m_path = std::move(candidate);
      return;
    }
    // Only a taken name or an interrupted open is worth another candidate; an error such as a
    // missing folder would meet each of them. m_path stays empty here, so the destructor removes
    // nothing.
    if (errno != EEXIST && errno != EINTR) return;
  }
}

TempFile::~TempFile() {
  Close();
  if (!m_path.empty() && !m_kept) std::remove(m_path.c_str());
}

bool TempFile::Write(std::string_view bytes) { return m_fd >= 0 && WriteAll(m_fd, bytes); }

bool TempFile::Write(const std::vector<std::string_view>& pieces) {
  return m_fd >= 0 && WriteAll(m_fd, pieces);
}

bool TempFile::Sync() { return m_fd >= 0 && ::fsync(m_fd) == 0; }

bool TempFile::Close() {
  if (m_fd < 0) return false;
  const bool ok = ::close(m_fd) == 0;
  m_fd = -1;
  return ok;
}

std::filesystem::path TempFile::Keep() {
  m_kept = true;
  return m_path;
}

std::optional<std::string> ReadFileBytes(const std::filesystem::path& file) {
  // Takes the error number as an argument because later calls, such as close, may overwrite errno.
  auto cannotRead = [&](int error) {
    return KvError("Cannot read " + file.string() + " (" + std::strerror(error) + ")");
  };
  int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT) return std::nullopt;
    throw cannotRead(errno);
  }
  std::string bytes;
  struct stat info {};
  int error = 0;
  if (::fstat(fd, &info) != 0) {
    error = errno;
  } else if (!S_ISREG(info.st_mode)) {
    // A folder can be opened read-only without an error, so the file type is checked before any
    // read.
    error = S_ISDIR(info.st_mode) ? EISDIR : EINVAL;
  } else {
    bytes.resize(static_cast<size_t>(info.st_size));
    size_t done = 0;
    // Read to the end, not only the size seen at open: a file may grow meanwhile. What comes after
    // that size goes through a small buffer, so the string is not doubled for one last empty read.
    char more[4096];
    for (;;) {
      // If fstat saw 10 bytes and the file has since grown to 13, the first read fills the string,
      // the next one brings 3 bytes through the small buffer, and an empty read ends the loop.
      // From then on done equals the string's size.
      const bool inside = done < bytes.size();
      char* into = inside ? bytes.data() + done : more;
      const size_t room = inside ? bytes.size() - done : sizeof more;
      ssize_t n = ::read(fd, into, room);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        error = errno;
        break;
      }
      if (n == 0) break;
      if (!inside) bytes.append(more, static_cast<size_t>(n));
      done += static_cast<size_t>(n);
    }
    // Cuts off the unfilled tail when the file turned out shorter than fstat reported.
    bytes.resize(done);
  }
  ::close(fd);
  if (error != 0) throw cannotRead(error);
  return bytes;
}

std::optional<std::string> ReadFileBytesIfReadable(const std::filesystem::path& file) {
  try {
    return ReadFileBytes(file);
  } catch (const KvError&) {
    return std::nullopt;
  }
}

void WriteFileAtomically(const std::filesystem::path& file, std::string_view bytes) {
  TempFile temp(file.parent_path(), TempStemFor(file));
  if (!temp.Opened()) throw CannotCreate(file);
  bool ok = temp.Write(bytes) && temp.Sync();
  // Close stands first so that it runs even after a failed write, and its own error counts too: no
  // rename follows unless all three steps succeeded.
  ok = temp.Close() && ok;
  if (!ok || !RenameFile(temp.Path(), file)) throw CannotCreate(file);
  temp.Keep();
}

AtomicReplaceSet::~AtomicReplaceSet() { RemoveTemps(0); }

// On failure the local TempFile deletes its file on return; on success Keep passes that duty to
// the caller. It touches no member of the set, which lets StageAll run it on several threads.
std::filesystem::path AtomicReplaceSet::WriteTemp(const std::filesystem::path& file,
                                                  const std::vector<std::string_view>& pieces) {
  TempFile temp(file.parent_path(), TempStemFor(file));
  if (!temp.Opened()) return {};
  bool ok = temp.Write(pieces);
  // Start the write-out now so that the disk works while the next files are prepared; Commit
  // waits for it. The descriptor is closed meanwhile: a large set must not run out of them.
#ifdef __linux__
  if (ok) ::sync_file_range(temp.Descriptor(), 0, 0, SYNC_FILE_RANGE_WRITE);
#endif
  ok = temp.Close() && ok;
  return ok ? temp.Keep() : std::filesystem::path();
}

void AtomicReplaceSet::Stage(const std::filesystem::path& file,
                             const std::vector<std::string_view>& pieces) {
  std::filesystem::path temp = WriteTemp(file, pieces);
  if (temp.empty()) throw CannotCreate(file);
  m_staged.push_back(StagedFile{file, std::move(temp)});
}

void AtomicReplaceSet::StageAll(const std::vector<Content>& contents) {
  // Sized beforehand so that each task fills only its own slot and needs no lock; an empty path
  // marks a failure.
  std::vector<std::filesystem::path> temps(contents.size());
  ParallelFor(contents.size(), kWriterThreads,
              [&](size_t i) { temps[i] = WriteTemp(contents[i].file, contents[i].pieces); });
  const auto failed =
      std::find_if(temps.begin(), temps.end(), [](const auto& temp) { return temp.empty(); });
  if (failed != temps.end()) {
    // These files are not in m_staged yet, so the destructor would not find them and they have to
    // be removed here. Files staged by earlier calls stay staged.
    for (const auto& temp : temps) {
      if (!temp.empty()) std::remove(temp.c_str());
    }
    throw CannotCreate(contents[static_cast<size_t>(failed - temps.begin())].file);
  }
  for (size_t i = 0; i < contents.size(); ++i) {
    m_staged.push_back(StagedFile{contents[i].file, std::move(temps[i])});
  }
}

void AtomicReplaceSet::Commit() {
  // The waits for the disk overlap: the file system commits its journal once for several files.
  std::vector<char> synced(m_staged.size(), 0);
  // The flags are char because vector<bool> packs neighbours into one byte, which threads could
  // not set independently.
  ParallelFor(m_staged.size(), kWriterThreads, [&](size_t i) {
    // WriteTemp has closed its descriptor, so the file is opened again; fsync flushes the file's
    // data whichever descriptor wrote it.
    int fd = ::open(m_staged[i].temp.c_str(), O_RDONLY | O_CLOEXEC);
    bool ok = fd >= 0 && ::fsync(fd) == 0;
    if (fd >= 0) ok = (::close(fd) == 0) && ok;
    synced[i] = ok ? 1 : 0;
  });
  // All results are checked before the first rename, so a failed sync leaves every old file in
  // place.
  for (size_t i = 0; i < m_staged.size(); ++i) {
    if (synced[i] == 0) {
      // Copied first, because RemoveTemps clears the list that holds the path.
      std::filesystem::path failed = m_staged[i].file;
      RemoveTemps(0);
      throw CannotCreate(failed);
    }
  }
  for (size_t i = 0; i < m_staged.size(); ++i) {
    if (!RenameFile(m_staged[i].temp, m_staged[i].file)) {
      std::filesystem::path failed = m_staged[i].file;
      // If the second of three renames fails, i is 1: the first file stays replaced, and the
      // temporary files of the other two are removed.
      RemoveTemps(i);
      throw CannotCreate(failed);
    }
  }
  m_staged.clear();
}

void AtomicReplaceSet::RemoveTemps(size_t from) {
  for (size_t i = from; i < m_staged.size(); ++i) std::remove(m_staged[i].temp.c_str());
  m_staged.clear();
}

// Create does not truncate, so the bytes of an existing file are kept. It also refuses a symbolic
// link as the last part of the path.
FileBlocks::FileBlocks(const std::filesystem::path& file, Mode mode) {
  const int flags = mode == Mode::Read ? O_RDONLY : mode == Mode::Patch ? O_RDWR : O_RDWR | O_CREAT;
  m_fd = ::open(file.c_str(), flags | O_CLOEXEC | (mode == Mode::Create ? O_NOFOLLOW : 0), 0644);
}

FileBlocks::~FileBlocks() { Close(); }

// Reaching the end of the file counts as failure: 10 bytes asked at offset 95 of a 100-byte file
// give false, with the first 5 already stored in the buffer.
bool FileBlocks::ReadAt(uint64_t offset, char* bytes, size_t size) {
  while (size > 0 && m_fd >= 0) {
    ssize_t n = ::pread(m_fd, bytes, size, static_cast<off_t>(offset));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes += n;
    size -= static_cast<size_t>(n);
    offset += static_cast<uint64_t>(n);
  }
  return m_fd >= 0;
}

// True means that the system took the bytes, not that they are on disk; this class never syncs.
bool FileBlocks::WriteAt(uint64_t offset, std::string_view bytes) {
  while (!bytes.empty() && m_fd >= 0) {
    WriteKillPoint();
    ssize_t n = ::pwrite(m_fd, bytes.data(), bytes.size(), static_cast<off_t>(offset));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<size_t>(n));
    offset += static_cast<uint64_t>(n);
  }
  return m_fd >= 0;
}

bool FileBlocks::Close() {
  if (m_fd < 0) return false;
  bool ok = ::close(m_fd) == 0;
  m_fd = -1;
  return ok;
}

void AppendToFile(const std::filesystem::path& file, std::string_view bytes) {
  int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (fd < 0) throw CannotCreate(file);
  bool ok = WriteAll(fd, bytes);
  ok = (::close(fd) == 0) && ok;
  if (!ok) throw CannotCreate(file);
}

bool MakeFolders(const std::filesystem::path& folder) {
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  // The folder itself is tested because create_directories also returns false when it already
  // existed.
  return std::filesystem::is_directory(folder, ec);
}

// Tests by trying to take the lock without waiting, so a free file is locked for a moment. A file
// that cannot be opened counts as not locked.
bool IsFileLocked(const std::filesystem::path& file) {
  int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  bool locked = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
  ::close(fd);  // closing releases a lock we may just have taken
  return locked;
}

// The lock is tried before the clock is checked, so even a limit of 0 tries once. On return the
// caller does not hold the lock; FileLock takes it.
void WaitUntilUnlocked(const std::filesystem::path& file, std::chrono::milliseconds limit) {
  auto deadline = std::chrono::steady_clock::now() + limit;
  while (IsFileLocked(file)) {
    if (std::chrono::steady_clock::now() >= deadline) {
      throw KvError(file.string() + " is in use by another program");
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

// Never waits: when the file is missing or already locked, Held() is false and the caller has to
// check it. O_CLOEXEC keeps a program started meanwhile from inheriting the descriptor, which
// would hold the lock beyond this object's life.
FileLock::FileLock(const std::filesystem::path& file) {
  m_fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (m_fd >= 0 && ::flock(m_fd, LOCK_EX | LOCK_NB) != 0) {
    ::close(m_fd);
    m_fd = -1;
  }
}

FileLock::~FileLock() {
  if (m_fd >= 0) ::close(m_fd);
}

}  // namespace kv
