/*
 * Lets one process at a time hold a lock file through flock, and lets locks on it nest inside that
 * process. The constructor first looks in a process-wide table guarded by a mutex, where a hit
 * only raises a depth. Otherwise it checks what stands at the path, opens it, tries for the lock
 * until the deadline, records the holder and enters the file in the table. The destructor lowers
 * the depth and releases the file at zero. Callers must ask Held() before they write.
 */
#include "platform/WriterLock.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/FileIo.h"
#include "platform/FileLayer.h"

namespace kv {
namespace {

struct HeldFile {
  std::unique_ptr<LayerFile> file;
  int depth = 0;
};

// The lock files this process holds, by path; flock does not nest across descriptors.
std::mutex g_heldMutex;
std::map<std::string, HeldFile>& HeldFiles() {
  static std::map<std::string, HeldFile> held;
  return held;
}

// Gives spellings such as "/a/./b" and "/a/c/../b" the one key "/a/b", without resolving links. A
// relative path keeps its key only while the working directory stays the same.
std::string Key(const std::filesystem::path& file) {
  std::error_code error;
  std::filesystem::path absolute = std::filesystem::absolute(file, error);
  return (error ? file : absolute).lexically_normal().string();
}

std::string RecordedHolder(const std::filesystem::path& file) {
  auto bytes = ReadFileBytesIfReadable(file);
  std::string text = bytes.value_or("");
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  if (text.empty() || text.size() > 200) return "another program";
  return text;
}

}  // namespace

std::filesystem::path WriterLockFile(const std::filesystem::path& folder) {
  return folder / "kelvane.lock";
}

std::optional<std::string> LockFileDamage(const std::filesystem::path& lockFile) {
  struct stat info {};
  // lstat looks at a link itself, not its target. When it fails, the later open decides.
  if (::lstat(lockFile.c_str(), &info) != 0) return std::nullopt;
  if (S_ISLNK(info.st_mode)) return "a symbolic link";
  if (S_ISDIR(info.st_mode)) return "a folder";
  if (!S_ISREG(info.st_mode)) return "not a regular file";
  return std::nullopt;
}

std::string ThisProgramName() {
  const char* name = program_invocation_short_name;
  return name != nullptr && *name != '\0' ? name : "kelvane";
}

WriterLock::WriterLock(const std::filesystem::path& lockFile, std::string_view holder,
                       std::chrono::milliseconds wait)
    : m_file(lockFile) {
  const std::string key = Key(lockFile);
  {
    std::lock_guard<std::mutex> guard(g_heldMutex);
    auto found = HeldFiles().find(key);
    if (found != HeldFiles().end()) {
      // The file is not touched, so it goes on naming the outermost holder.
      ++found->second.depth;
      m_held = true;
      return;
    }
  }
  if (std::optional<std::string> damage = LockFileDamage(lockFile)) {
    m_damage = std::move(*damage);
    m_holder = "nobody (" + lockFile.string() + " is damaged: " + m_damage + ")";
    return;
  }
  int error = 0;
  std::unique_ptr<LayerFile> file = Files().Open(lockFile, OpenMode::Create, error);
  // Catches something that took the path's place after the check above.
  if (!file && (error == EINVAL || error == EISDIR)) {
    m_damage = "not a regular file";
    m_holder = "nobody (" + lockFile.string() + " is damaged: " + m_damage + ")";
    return;
  }
  if (!file) {
    m_holder = "another program (" + lockFile.string() + " cannot be opened)";
    return;
  }
  const auto deadline = std::chrono::steady_clock::now() + wait;
  // The first try precedes the deadline check, so a wait of 0 still tries once; 25 ms gives tries
  // at about 0, 10, 20 and 30 ms.
  while (!file->TryLock()) {
    if (std::chrono::steady_clock::now() >= deadline) {
      m_holder = RecordedHolder(lockFile);
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  const std::string text = std::string(holder) + " (pid " + std::to_string(::getpid()) + ")\n";
  // Who holds the store is a courtesy to the one who waits: a failed write changes nothing else.
  if (file->Truncate(0) == 0) file->WriteAt(0, text);
  std::lock_guard<std::mutex> guard(g_heldMutex);
  // The table, not this object, owns the open file, so the lock lasts until the depth reaches 0,
  // whichever object ends last.
  HeldFiles()[key] = HeldFile{std::move(file), 1};
  m_held = true;
  m_first = true;
}

WriterLock::~WriterLock() {
  if (!m_held) return;
  std::lock_guard<std::mutex> guard(g_heldMutex);
  auto found = HeldFiles().find(Key(m_file));
  if (found == HeldFiles().end() || --found->second.depth > 0) return;
  // Emptied first, so that a reader of a released lock file finds nobody named; when that fails
  // the next holder rewrites it anyway.
  found->second.file->Truncate(0);
  // Closing drops the flock; the file itself stays on disk for the next holder.
  found->second.file->Close();
  HeldFiles().erase(found);
}

}  // namespace kv
