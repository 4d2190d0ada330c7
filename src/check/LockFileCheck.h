#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "check/AreaChecker.h"

namespace kv {

// The writers' lock file Data/kelvane.lock. Something else in its place (a symbolic link, also a
// dangling one, a folder, a FIFO) keeps every writer out, and no writer can be at work then.
class LockFileCheck : public AreaChecker {
 public:
  LockFileCheck(StoreCheck& result, std::filesystem::path dataDir)
      : AreaChecker(result, std::move(dataDir)) {}

  // A damaged lock file is a problem of its own, named; a plain file or none is not.
  void CheckLockFile();
};

// Takes away what stands in place of a damaged lock file, so that the next writer makes a plain
// one: a link is removed (never what it points to), an empty folder or a FIFO too; a folder with
// something inside is moved aside to "kelvane.lock.damaged". Returns what was done (nullopt when
// the lock file was not damaged). Throws KvError naming the file when it cannot be taken away.
std::optional<std::string> RepairLockFile(const std::filesystem::path& dataDir);

}  // namespace kv
