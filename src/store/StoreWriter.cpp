/*
 * Guards write access to a store and tidies up what interrupted writers left behind. A StoreWriter
 * owns the lock as long as it lives; its constructor throws when the lock cannot be had, and
 * otherwise may run the clean-up before any new writing starts. Two helpers ask for the lock
 * without waiting, one to write and one only to learn who holds it. The import mark is a small
 * text file of its own in the store folder, and its functions do not take the lock themselves.
 */
#include "store/StoreWriter.h"

#include <algorithm>
#include <chrono>
#include <ctime>

#include "platform/FileIo.h"
#include "platform/KvError.h"
#include "platform/LocalTime.h"
#include "platform/WriterLock.h"
#include "store/JvRecord.h"
#include "store/PatchJournal.h"
#include "store/StorePaths.h"

namespace kv {
namespace {

namespace fs = std::filesystem;

std::string LockHolderText(std::string_view what) {
  return ThisProgramName() + (what.empty() ? "" : " " + std::string(what));
}

// "name=value" lines; the first line of a name wins.
std::string ValueOf(const std::string& text, std::string_view name) {
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    // The last line may lack a line break; it then runs to the end of the text.
    if (end == std::string::npos) end = text.size();
    std::string_view line(text.data() + at, end - at);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // The line must be longer than the name, so that the character after it exists. Testing that
    // for "=" keeps "From" from matching "FromTime=...". A missing name and an empty value both
    // give "".
    if (line.size() > name.size() && line.substr(0, name.size()) == name &&
        line[name.size()] == '=') {
      return std::string(line.substr(name.size() + 1));
    }
    at = end + 1;
  }
  return "";
}

}  // namespace

fs::path StoreLockFile(const fs::path& dataDir) { return WriterLockFile(StoreRoot(dataDir)); }

StoreWriter::StoreWriter(const fs::path& dataDir, std::string_view what,
                         std::chrono::milliseconds wait)
    : m_lock(std::make_unique<WriterLock>(StoreLockFile(dataDir), LockHolderText(what), wait)) {
  // Damage is tested before Held so that a damaged lock file gets the message that names the
  // repair, not one about another user.
  if (!m_lock->Damage().empty()) {
    throw KvError("the store's lock file " + StoreLockFile(dataDir).string() + " is damaged (" +
                  m_lock->Damage() + " in its place): kelvane-cli check --repair replaces it");
  }
  if (!m_lock->Held()) throw KvError("the store is in use by " + m_lock->Holder());
  // This must come after the Held test: the clean-up deletes temporaries and replays journals,
  // which would pull files from under a writer still at work.
  if (m_lock->First()) m_cleanup = CleanUpAfterKilledWriters(dataDir);
}

// Defined here, where WriterLock is a complete type, as unique_ptr needs in order to delete it.
StoreWriter::~StoreWriter() = default;

std::unique_ptr<StoreWriter> StoreWriterIfFree(const fs::path& dataDir, std::string_view what) {
  try {
    return std::make_unique<StoreWriter>(dataDir, what, std::chrono::milliseconds(0));
  } catch (const KvError&) {
    return nullptr;
  }
}

std::optional<std::string> StoreWriterElsewhere(const fs::path& dataDir) {
  // No lock file, no writer: and a reader that asks must not leave one.
  if (!PathExists(StoreLockFile(dataDir))) return std::nullopt;
  // The only way to ask is to try: with no wait, the probe either gets the lock, so nobody else
  // has it, or can name the holder. It goes out of scope on return.
  WriterLock probe(StoreLockFile(dataDir), LockHolderText(""), std::chrono::milliseconds(0));
  // A damaged lock file is one that no writer could take.
  if (probe.Held() || !probe.Damage().empty()) return std::nullopt;
  return probe.Holder();
}

StoreCleanup CleanUpAfterKilledWriters(const fs::path& dataDir) {
  StoreCleanup done;
  const fs::path root = StoreRoot(dataDir);
  if (!IsFolder(root)) return done;
  std::vector<fs::path> journals;
  int error = 0;
  std::vector<fs::path> files = FilesUnder(root, error);
  // Sorting makes the order of replay, and of the reported lists, independent of how the folder is
  // listed.
  std::sort(files.begin(), files.end());
  for (const fs::path& path : files) {
    const std::string name = path.filename().string();
    // The temporary test comes first, so a temporary name that ends in ".jnl" is deleted and never
    // replayed. A file that cannot be removed is just left out of the result.
    if (IsTemporaryName(name)) {
      if (RemoveFile(path)) done.removedTemporaries.push_back(path);
    } else if (path.extension() == ".jnl") {
      journals.push_back(path);
    }
  }
  // Replay waits until the removal of every listed temporary has been tried. Any outcome other
  // than Applied counts as dropped.
  for (const fs::path& journal : journals) {
    if (ReplayJournal(journal) == JournalReplay::Applied) {
      done.replayedJournals.push_back(journal);
    } else {
      done.droppedJournals.push_back(journal);
    }
  }
  return done;
}

fs::path ImportMarkFile(const fs::path& dataDir) { return StoreRoot(dataDir) / "kelvane.import"; }

bool IsUsableMarkTime(std::string_view fromTime, std::string_view now) {
  // The lambda below relies on this: it cuts at fixed places and takes each character for a digit.
  if (fromTime.size() != 14 || !AllDigits(fromTime)) return false;
  auto number = [&](size_t at, size_t length) {
    int value = 0;
    for (char c : fromTime.substr(at, length)) value = value * 10 + (c - '0');
    return value;
  };
  const std::chrono::year_month_day date{std::chrono::year(number(0, 4)),
                                         std::chrono::month(static_cast<unsigned>(number(4, 2))),
                                         std::chrono::day(static_cast<unsigned>(number(6, 2)))};
  // With 14 digits each, text order is time order, so a plain comparison refuses a mark from the
  // future. This needs `now` in the same form, as MarkTimeNow gives it.
  return date.ok() && number(8, 2) < 24 && number(10, 2) < 60 && number(12, 2) < 60 &&
         fromTime <= now;
}

std::string MarkTimeNow() {
  const std::tm local = LocalTimeNow();
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%d%H%M%S", &local);
  return text;
}

void WriteImportMark(const fs::path& dataDir, const ImportMark& mark) {
  // The values are written as they are and must hold no line break, because ValueOf reads a value
  // only to the end of its line.
  WriteFileAtomically(ImportMarkFile(dataDir), "FromTime=" + mark.fromTime +
                                                   "\r\nRequest=" + mark.request +
                                                   "\r\nStarted=" + mark.started + "\r\n");
}

std::optional<ImportMark> ReadImportMark(const fs::path& dataDir) {
  const std::optional<std::string> text = ReadFileBytesIfReadable(ImportMarkFile(dataDir));
  if (!text) return std::nullopt;
  // A mark that lacks a line still comes back, with "" in that field; IsUsableMarkTime refuses an
  // empty fromTime.
  return ImportMark{ValueOf(*text, "FromTime"), ValueOf(*text, "Request"),
                    ValueOf(*text, "Started")};
}

void RemoveImportMark(const fs::path& dataDir) { RemoveFileDurably(ImportMarkFile(dataDir)); }

}  // namespace kv
