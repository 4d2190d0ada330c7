#pragma once

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kv {

class WriterLock;

// Data/kelvane.lock: the store's writer lock (who holds it is written inside).
std::filesystem::path StoreLockFile(const std::filesystem::path& dataDir);

struct StoreCleanup {
  std::vector<std::filesystem::path> removedTemporaries;
  std::vector<std::filesystem::path> replayedJournals;  // horse-index writes finished
  std::vector<std::filesystem::path> droppedJournals;   // damaged journals removed
};

// The one writer of a store. Every operation that writes Data/ (import, position registration and
// download, the record editor, data erase, the writing CLI commands) holds one for as long as it
// writes; readers take none. A second writer waits at most `wait` and then fails with "the store
// is in use by <program> (pid <n>)", having written nothing. A lock file with something else in
// its place (a link, a folder) fails at once, saying the lock file is damaged. The outermost holder
// of the process first cleans up after writers that were killed (CleanUpAfterKilledWriters).
class StoreWriter {
 public:
  // `what` names the operation for the message a waiting writer shows ("import").
  // Throws KvError when the store stays in use for `wait`.
  StoreWriter(const std::filesystem::path& dataDir, std::string_view what,
              std::chrono::milliseconds wait = std::chrono::seconds(30));
  ~StoreWriter();
  StoreWriter(const StoreWriter&) = delete;
  StoreWriter& operator=(const StoreWriter&) = delete;

  // What the outermost holder cleaned up when it took the lock.
  const StoreCleanup& Cleanup() const { return m_cleanup; }

 private:
  std::unique_ptr<WriterLock> m_lock;
  StoreCleanup m_cleanup;
};

// A StoreWriter taken without waiting; null while another program holds the store (or its lock
// file cannot be made). For writes that may as well wait for a later start.
std::unique_ptr<StoreWriter> StoreWriterIfFree(const std::filesystem::path& dataDir,
                                               std::string_view what);

// "kelvane-cli import (pid 4711)" when another process holds the store's writer lock, nullopt
// when it is free (or held by this process, or damaged: then nobody can hold it). Takes the lock
// for a moment to find out.
std::optional<std::string> StoreWriterElsewhere(const std::filesystem::path& dataDir);

// Removes the temporary files that killed writers left under Data/ and finishes their horse-index
// journals. Only with the store's writer lock held: no live writer has files in flight then.
StoreCleanup CleanUpAfterKilledWriters(const std::filesystem::path& dataDir);

// The mark of an import that is running (Data/kelvane.import). It is written before JVOpen moves
// FromTime and removed when the import has ended, however it ended; a mark found while nobody
// holds the writer lock is that of an import that was killed, and tells the start time to go back
// to so that the rest of its delivery is read again.
struct ImportMark {
  std::string fromTime;  // FromTime before the cut import ("" when there was none)
  std::string request;   // its data spec
  std::string started;   // when it started, yyyymmddhhnnss
};
std::filesystem::path ImportMarkFile(const std::filesystem::path& dataDir);
// Whether the FromTime a cut import's mark kept may go back into the settings: a real time
// "yyyymmddhhnnss" not after `now` (the same form). Anything else (a time JVOpen refuses, or one
// that would skip what is still to come) makes the mark a damaged one.
bool IsUsableMarkTime(std::string_view fromTime, std::string_view now);
// The present moment in that form (the process's clock, platform/LocalTime).
std::string MarkTimeNow();
// Throws KvError("Cannot create" + path) when the mark cannot be written.
void WriteImportMark(const std::filesystem::path& dataDir, const ImportMark& mark);
std::optional<ImportMark> ReadImportMark(const std::filesystem::path& dataDir);
void RemoveImportMark(const std::filesystem::path& dataDir);

}  // namespace kv
