/*
 * Reports and clears whatever stands in the way of the writers' lock file. The check and the
 * repair both go by LockFileDamage, whose text ends up in their messages. The repair tries removal
 * first and falls back to a rename.
 */
#include "check/LockFileCheck.h"

#include <system_error>

#include "platform/FileIo.h"
#include "platform/KvError.h"
#include "platform/WriterLock.h"
#include "store/StoreWriter.h"

namespace kv {

namespace fs = std::filesystem;

void LockFileCheck::CheckLockFile() {
  const fs::path lock = StoreLockFile(m_dataDir);
  if (const std::optional<std::string> damage = LockFileDamage(lock)) {
    Problem(lock, 0,
            "the writers' lock file is damaged (" + *damage +
                " in its place): no import or other writer can start",
            Mend::Repair);
  }
}

std::optional<std::string> RepairLockFile(const fs::path& dataDir) {
  const fs::path lock = StoreLockFile(dataDir);
  const std::optional<std::string> damage = LockFileDamage(lock);
  if (!damage) return std::nullopt;
  std::error_code removal;
  // Removes a link itself, not its target, and fails on a folder that is not empty, which is left
  // to the rename below.
  if (fs::remove(lock, removal)) {
    return "replaced the damaged lock file " + lock.string() + " (" + *damage + ")";
  }
  fs::path aside = lock;
  aside += ".damaged";
  std::error_code error;
  // symlink_status does not follow links, so even a dangling link counts as holding the ".damaged"
  // name and is not replaced.
  if (!fs::exists(fs::symlink_status(aside, error)) && RenameFile(lock, aside)) {
    return "moved " + lock.string() + " (" + *damage + ") aside to " + aside.string() +
           " and replaced the lock file";
  }
  throw KvError("Cannot create " + lock.string() + " (" + *damage +
                " in its place, which cannot be removed: " + removal.message() + ")");
}

}  // namespace kv
