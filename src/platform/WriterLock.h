#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace kv {

// An exclusive lock on a lock file (flock on Linux, a share-none open on Windows) that names its
// holder: the file keeps the holding program's description and process id, so that a second
// writer can say who it waits for. Held within one process it nests: a second lock on the same
// file in the same process holds at once and the file is released with the outermost one, so an
// operation that locks can run inside another that already does.
class WriterLock {
 public:
  // Tries for at most `wait`, in 10 ms steps. `holder` is what the file records ("kelvane-cli
  // import"); the process id is added.
  WriterLock(const std::filesystem::path& lockFile, std::string_view holder,
             std::chrono::milliseconds wait);
  ~WriterLock();
  WriterLock(const WriterLock&) = delete;
  WriterLock& operator=(const WriterLock&) = delete;

  bool Held() const { return m_held; }
  // True for the outermost lock of this process: the one that took the file.
  bool First() const { return m_first; }
  // Who holds the file when Held() is false: "kelvane-cli import (pid 4711)", or "another program"
  // when the file names nobody.
  const std::string& Holder() const { return m_holder; }
  // What is wrong with the lock file when something else stands in its place (LockFileDamage);
  // empty otherwise. Nobody holds such a lock, and nobody can.
  const std::string& Damage() const { return m_damage; }

 private:
  std::filesystem::path m_file;
  bool m_held = false;
  bool m_first = false;
  std::string m_holder;
  std::string m_damage;
};

// What stands in place of a lock file that is not one: "a symbolic link", "a folder", "not a
// regular file" (a FIFO, a socket, a device); nullopt for a plain file or none. A lock is never
// taken through a link (another writer could lock the link's target under another name).
std::optional<std::string> LockFileDamage(const std::filesystem::path& lockFile);

// The lock file that the writers of `folder` take: folder / "kelvane.lock".
std::filesystem::path WriterLockFile(const std::filesystem::path& folder);

// The short name of this program ("kelvane", "kelvane-cli").
std::string ThisProgramName();

}  // namespace kv
