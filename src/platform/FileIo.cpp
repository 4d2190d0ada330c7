/*
 * Gives the store its file operations on top of the replaceable file layer, turning errno values
 * into results or KvError. Replacement runs through TempFile: new bytes go to a fresh name in the
 * target's folder, are synced, and take the real name by rename. WriteFileAtomically does this for
 * one file, while AtomicReplaceSet splits it into staging and Commit so that many files share the
 * waiting. FileBlocks and PatchFileInPlace change bytes in place instead, and the lock helpers let
 * processes keep out of each other's way. The temporary name counter and the kill countdown are
 * the state shared by all threads.
 */
#include "platform/FileIo.h"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <set>
#include <thread>

#include "platform/FileLayer.h"
#include "platform/KvError.h"
#include "platform/ParallelFor.h"

namespace kv {
namespace {

// Room left in a file name for ".", a process id and ".", and a counter.
constexpr size_t kLongestStem = NAME_MAX - 32;
// Names tried before giving up when every one is taken.
constexpr int kNameAttempts = 1000;
// Threads that write and sync the files of an AtomicReplaceSet side by side.
constexpr size_t kWriterThreads = 4;

// Atomic because staging threads take numbers at the same time; together with the process id it
// keeps names of concurrent writers apart.
std::atomic<uint64_t> g_tempCounter{0};

std::string TempStemFor(const std::filesystem::path& file) {
  return file.filename().string() + ".tmp";
}

// A call on a file that is not open fails without recording an errno value, so 0 is reported as
// EIO rather than as a success text.
KvError CannotCreate(const std::filesystem::path& file, int error) {
  return KvError("Cannot create " + file.string() + " (" + ErrorText(error != 0 ? error : EIO) +
                 ")");
}

size_t WriterThreads() { return Files().Parallel() ? kWriterThreads : 1; }

// A bare name such as "a.dat" has an empty parent path, which could be neither opened nor synced
// as a folder; "." stands for the same place.
std::filesystem::path FolderOf(const std::filesystem::path& file) {
  std::filesystem::path folder = file.parent_path();
  return folder.empty() ? std::filesystem::path(".") : folder;
}

// Writes left before the process kills itself; -1 when no kill was asked for.
long KillCountdownStart() {
  const char* text = std::getenv("KELVANE_TEST_KILL_AFTER_WRITES");
  if (text == nullptr || *text == '\0') return -1;
  char* end = nullptr;
  long count = std::strtol(text, &end, 10);
  // Text left after the number, as in "12x", or a negative count turns the countdown off instead
  // of being half accepted.
  return *end == '\0' && count >= 0 ? count : -1;
}

}  // namespace

void WriteKillPoint() {
  // The environment is read once, at the first call. With a count of 2, fetch_sub returns 2, then
  // 1, then 0, so the third call raises the signal before its change is made.
  static std::atomic<long> left{KillCountdownStart()};
  if (left.load(std::memory_order_relaxed) < 0) return;
  if (left.fetch_sub(1) == 0) ::raise(SIGKILL);
}

bool RemoveFile(const std::filesystem::path& file) { return Files().Remove(file) == 0; }

bool RemoveFileDurably(const std::filesystem::path& file) {
  const int removed = Files().Remove(file);
  if (removed != 0 && removed != ENOENT) return false;
  // A file that was already missing counts as success and needs no sync from this call.
  return removed == ENOENT || Files().SyncFolder(FolderOf(file)) == 0;
}

bool RenameFile(const std::filesystem::path& from, const std::filesystem::path& to, int* error) {
  int result = Files().Rename(from, to);
  // Each step runs only after the one before succeeded, so false can also mean that the rename
  // happened but a sync failed. Within one folder a single sync covers both names.
  if (result == 0) result = Files().SyncFolder(FolderOf(to));
  if (result == 0 && FolderOf(from) != FolderOf(to)) result = Files().SyncFolder(FolderOf(from));
  if (error != nullptr) *error = result;
  return result == 0;
}

int SyncFolder(const std::filesystem::path& folder) { return Files().SyncFolder(folder); }

bool PathExists(const std::filesystem::path& path) {
  return Files().Info(path).kind != PathKind::Missing;
}

bool IsFolder(const std::filesystem::path& path) {
  return Files().Info(path).kind == PathKind::Folder;
}

std::vector<std::filesystem::path> FilesUnder(const std::filesystem::path& folder, int& error,
                                              std::vector<std::filesystem::path>* walked,
                                              std::vector<std::filesystem::path>* others) {
  error = 0;
  std::vector<std::filesystem::path> files;
  // A stack of folders still to visit replaces recursion, so deep trees do not use up the call
  // stack.
  std::vector<std::filesystem::path> folders{folder};
  while (!folders.empty()) {
    const std::filesystem::path at = std::move(folders.back());
    folders.pop_back();
    if (walked != nullptr && at != folder) walked->push_back(at);
    int listError = 0;
    for (const std::string& name : Files().List(at, listError)) {
      const std::filesystem::path path = at / name;
      const PathKind kind = Files().Info(path).kind;
      if (kind == PathKind::File) files.push_back(path);
      if (kind == PathKind::Other && others != nullptr) others->push_back(path);
      // A link to a folder is not walked: it may lead out of the store, or round in a loop.
      if (kind == PathKind::Folder && Files().LinkInfo(path).kind == PathKind::Folder) {
        folders.push_back(path);
      }
    }
    // The walk goes on after a folder fails, keeping the first error. The result is then
    // incomplete, so a caller must check the error before taking an absent file as gone.
    if (listError != 0 && error == 0) error = listError;
  }
  return files;
}

std::vector<std::string> NamesIn(const std::filesystem::path& folder) {
  int error = 0;
  return Files().List(folder, error);
}

bool RemoveTree(const std::filesystem::path& path) {
  // A link is removed itself, never what it points at.
  if (Files().LinkInfo(path).kind == PathKind::Folder) {
    // Contents go first, since a folder has to be empty to be removed. The nested results are
    // dropped; the answer comes from removing the path itself.
    for (const std::string& name : NamesIn(path)) RemoveTree(path / name);
  }
  const int result = Files().Remove(path);
  return result == 0 || result == ENOENT;
}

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
  // "day.dat.tmp.4711.3" loses "3", then "4711", and leaves "day.dat.tmp", which matches.
  // "a.tmp.12" fails because the second pass finds "tmp" where digits are needed. A stem that is
  // only ".tmp" is refused too, as a file name must stand before it.
  std::string_view stem = name;
  if (!digitsBack(stem) || !digitsBack(stem)) return false;
  auto endsWith = [&](std::string_view tail) {
    return stem.size() > tail.size() && stem.substr(stem.size() - tail.size()) == tail;
  };
  return stem == ".kv" || endsWith(".tmp") || endsWith(".download");
}

TempFile::TempFile(const std::filesystem::path& folder, std::string_view stem) {
  const std::string prefix =
      (stem.empty() || stem.size() > kLongestStem ? std::string(".kv") : std::string(stem)) + "." +
      std::to_string(::getpid()) + ".";
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    std::filesystem::path candidate = folder / (prefix + std::to_string(g_tempCounter++));
    m_file = Files().Open(candidate, OpenMode::CreateNew, m_error);
    if (m_file) {
      // The path is stored only once the file was created here, so the destructor cannot remove a
      // file that belongs to someone else.
      m_path = std::move(candidate);
      return;
    }
    // A taken name or an interrupted call is worth another number; any other error, such as a
    // missing folder, would repeat, so it ends the attempts at once.
    if (m_error != EEXIST && m_error != EINTR) return;
  }
}

TempFile::~TempFile() {
  Close();
  if (!m_path.empty() && !m_kept) Files().Remove(m_path);
}

bool TempFile::Check(int result) {
  // Only failures are stored. A later success, such as the Close after a failed Write, leaves the
  // reason in place for the message.
  if (result != 0) m_error = result;
  return result == 0;
}

int TempFile::Descriptor() const { return m_file ? m_file->NativeDescriptor() : -1; }

bool TempFile::Write(std::string_view bytes) { return m_file && Check(m_file->Append({bytes})); }

bool TempFile::Write(const std::vector<std::string_view>& pieces) {
  return m_file && Check(m_file->Append(pieces));
}

bool TempFile::Sync() { return m_file && Check(m_file->Sync()); }

void TempFile::StartWriteOut() {
  if (m_file) m_file->StartWriteOut();
}

bool TempFile::Close() {
  if (!m_file) return false;
  const bool ok = Check(m_file->Close());
  // The handle is dropped even when closing failed, so the destructor does not close it again; a
  // second Close returns false.
  m_file.reset();
  return ok;
}

std::filesystem::path TempFile::Keep() {
  m_kept = true;
  return m_path;
}

std::optional<std::string> ReadFileBytes(const std::filesystem::path& file) {
  auto cannotRead = [&](int error) {
    return KvError("Cannot read " + file.string() + " (" + ErrorText(error) + ")");
  };
  int error = 0;
  std::unique_ptr<LayerFile> in = Files().Open(file, OpenMode::Read, error);
  if (!in) {
    if (error == ENOENT) return std::nullopt;
    if (error == EINVAL) throw KvError("Cannot read " + file.string() + " (not a regular file)");
    throw cannotRead(error);
  }
  // The size is asked of the open file, not of the path, so it belongs to the file being read even
  // if another one is renamed over the path meanwhile.
  const PathInfo info = in->Info();
  if (info.error != 0) throw cannotRead(info.error);
  std::string bytes(static_cast<size_t>(info.size), '\0');
  size_t done = 0;
  // Read to the end, not only the size seen at open: a file may grow meanwhile. What comes after
  // that size goes through a small buffer, so the string is not doubled for one last empty read.
  char more[4096];
  for (;;) {
    // With 10 bytes seen at open, the first read may fill all 10 and the next goes to the small
    // buffer. If 5 more have arrived they are appended and both size and done become 15; if none,
    // the read returns 0 and the loop ends.
    const bool inside = done < bytes.size();
    char* into = inside ? bytes.data() + done : more;
    const size_t room = inside ? bytes.size() - done : sizeof more;
    const int64_t n = in->ReadAt(done, into, room);
    if (n < 0) throw cannotRead(static_cast<int>(-n));
    if (n == 0) break;
    if (!inside) bytes.append(more, static_cast<size_t>(n));
    done += static_cast<size_t>(n);
  }
  // Cuts off the zero bytes left at the end when the file shrank after its size was taken.
  bytes.resize(done);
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
  TempFile temp(FolderOf(file), TempStemFor(file));
  if (!temp.Opened()) throw CannotCreate(file, temp.Error());
  bool ok = temp.Write(bytes) && temp.Sync();
  // Close stands first in the condition so that it runs even after a failed write; a close error
  // also stops the rename.
  ok = temp.Close() && ok;
  if (!ok) throw CannotCreate(file, temp.Error());
  if (const int error = Files().Rename(temp.Path(), file); error != 0) {
    throw CannotCreate(file, error);
  }
  // Given up only after the rename, so every earlier throw still removes the temporary file. A
  // failure of the folder sync below throws although the new content is already in place.
  temp.Keep();
  if (const int error = Files().SyncFolder(FolderOf(file)); error != 0) {
    throw CannotCreate(file, error);
  }
}

AtomicReplaceSet::~AtomicReplaceSet() { RemoveTemps(0); }

std::filesystem::path AtomicReplaceSet::WriteTemp(const std::filesystem::path& file,
                                                  const std::vector<std::string_view>& pieces,
                                                  int& error) {
  TempFile temp(FolderOf(file), TempStemFor(file));
  bool ok = temp.Opened() && temp.Write(pieces);
  // Start the write-out now so that the disk works while the next files are prepared; Commit
  // waits for it. The descriptor is closed meanwhile: a large set must not run out of them.
  if (ok) temp.StartWriteOut();
  ok = temp.Close() && ok;
  error = temp.Error();
  if (!ok && error == 0) error = EIO;
  // When a step failed, the temporary file is not kept and its destructor removes it on return;
  // the empty path tells the caller to look at the error.
  return ok ? temp.Keep() : std::filesystem::path();
}

void AtomicReplaceSet::Stage(const std::filesystem::path& file,
                             const std::vector<std::string_view>& pieces) {
  int error = 0;
  std::filesystem::path temp = WriteTemp(file, pieces, error);
  if (temp.empty()) throw CannotCreate(file, error);
  m_staged.push_back(StagedFile{file, std::move(temp)});
}

void AtomicReplaceSet::StageAll(const std::vector<Content>& contents) {
  std::vector<std::filesystem::path> temps(contents.size());
  std::vector<int> errors(contents.size(), 0);
  // Each index writes only its own slot in both vectors, so no lock is needed; the staged list is
  // left alone until the results are checked.
  ParallelFor(contents.size(), WriterThreads(), [&](size_t i) {
    temps[i] = WriteTemp(contents[i].file, contents[i].pieces, errors[i]);
  });
  const auto failed =
      std::find_if(temps.begin(), temps.end(), [](const auto& temp) { return temp.empty(); });
  if (failed != temps.end()) {
    // Only the temporary files of this call are removed. Files staged by earlier calls stay staged
    // and can still be committed.
    for (const auto& temp : temps) {
      if (!temp.empty()) Files().Remove(temp);
    }
    const auto at = static_cast<size_t>(failed - temps.begin());
    throw CannotCreate(contents[at].file, errors[at]);
  }
  for (size_t i = 0; i < contents.size(); ++i) {
    m_staged.push_back(StagedFile{contents[i].file, std::move(temps[i])});
  }
}

void AtomicReplaceSet::Commit() {
  // The waits for the disk overlap: the file system commits its journal once for several files.
  std::vector<int> synced(m_staged.size(), 0);
  ParallelFor(m_staged.size(), WriterThreads(), [&](size_t i) {
    int error = 0;
    // WriteTemp closed its descriptor, so the file is opened again for the sync, which covers the
    // file's data whichever descriptor wrote it.
    std::unique_ptr<LayerFile> temp = Files().Open(m_staged[i].temp, OpenMode::Read, error);
    if (temp) {
      error = temp->Sync();
      const int closed = temp->Close();
      if (error == 0) error = closed;
    }
    synced[i] = error;
  });
  // All sync results are checked before the first rename, so a failure here leaves every target
  // file untouched.
  for (size_t i = 0; i < m_staged.size(); ++i) {
    if (synced[i] != 0) {
      // The path is copied because RemoveTemps clears the list, which would leave a reference into
      // it dangling.
      std::filesystem::path failed = m_staged[i].file;
      RemoveTemps(0);
      throw CannotCreate(failed, synced[i]);
    }
  }
  std::set<std::filesystem::path> folderSet;
  for (size_t i = 0; i < m_staged.size(); ++i) {
    if (const int error = Files().Rename(m_staged[i].temp, m_staged[i].file); error != 0) {
      std::filesystem::path failed = m_staged[i].file;
      // Entries before i have been renamed and their temporary names are gone. If the rename at
      // index 2 of 5 fails, files 0 and 1 stay new and the temporary files 2 to 4 are removed.
      RemoveTemps(i);
      throw CannotCreate(failed, error);
    }
    // The set keeps each folder once, so a hundred files in one folder cost one folder sync.
    folderSet.insert(FolderOf(m_staged[i].file));
  }
  // The renames are on disk only once their folders are: until then a power cut may bring back
  // the old files, while the caller would record the new ones as written.
  const std::vector<std::filesystem::path> folders(folderSet.begin(), folderSet.end());
  std::vector<int> folderErrors(folders.size(), 0);
  ParallelFor(folders.size(), WriterThreads(),
              [&](size_t i) { folderErrors[i] = Files().SyncFolder(folders[i]); });
  // Every temporary file has its final name by now, so the list is emptied before a folder error
  // can throw; the destructor then has nothing to remove.
  m_staged.clear();
  for (size_t i = 0; i < folders.size(); ++i) {
    if (folderErrors[i] != 0) throw CannotCreate(folders[i], folderErrors[i]);
  }
}

void AtomicReplaceSet::RemoveTemps(size_t from) {
  // Removal results are ignored, since this runs in the destructor and on the way to reporting
  // another error.
  for (size_t i = from; i < m_staged.size(); ++i) Files().Remove(m_staged[i].temp);
  m_staged.clear();
}

FileBlocks::FileBlocks(const std::filesystem::path& file, Mode mode) {
  const OpenMode open = mode == Mode::Read    ? OpenMode::Read
                        : mode == Mode::Patch ? OpenMode::ReadWrite
                                              : OpenMode::Create;
  m_file = Files().Open(file, open, m_error);
}

FileBlocks::~FileBlocks() { Close(); }

bool FileBlocks::Check(int result) {
  if (result != 0) m_error = result;
  return result == 0;
}

bool FileBlocks::ReadAt(uint64_t offset, char* bytes, size_t size) {
  while (size > 0 && m_file) {
    const int64_t n = m_file->ReadAt(offset, bytes, size);
    // One read may return fewer bytes than asked: 60 of 100 moves the offset on by 60 and asks for
    // the other 40. A read of 0 means the file ended too early, which counts as a failure.
    if (n <= 0) return Check(n < 0 ? static_cast<int>(-n) : EIO);
    bytes += n;
    size -= static_cast<size_t>(n);
    offset += static_cast<uint64_t>(n);
  }
  return m_file != nullptr;
}

bool FileBlocks::WriteAt(uint64_t offset, std::string_view bytes) {
  return m_file && Check(m_file->WriteAt(offset, bytes));
}

bool FileBlocks::Sync() { return m_file && Check(m_file->Sync()); }

bool FileBlocks::Close() {
  if (!m_file) return false;
  const bool ok = Check(m_file->Close());
  m_file.reset();
  return ok;
}

void PatchFileInPlace(const std::filesystem::path& file, const std::vector<FilePatch>& patches) {
  FileBlocks out(file, FileBlocks::Mode::Patch);
  bool ok = out.Opened();
  // Stops at the first patch that fails. The patches before it are already in the file and are not
  // undone, so a throw can leave some entries new and others old.
  for (size_t i = 0; ok && i < patches.size(); ++i) {
    ok = out.WriteAt(patches[i].offset, patches[i].bytes);
  }
  ok = ok && out.Sync();
  ok = out.Close() && ok;
  if (!ok) throw CannotCreate(file, out.Error());
}

void AppendToFile(const std::filesystem::path& file, std::string_view bytes) {
  int error = 0;
  std::unique_ptr<LayerFile> out = Files().Open(file, OpenMode::Append, error);
  if (!out) throw CannotCreate(file, error);
  error = out->Append({bytes});
  // Closed even after a failed append, with the append's error taking precedence. There is no Sync
  // call here, so returning does not promise that the bytes would survive a power cut.
  const int closed = out->Close();
  if (error == 0) error = closed;
  if (error != 0) throw CannotCreate(file, error);
}

bool MakeFolders(const std::filesystem::path& folder, int* error) {
  int failure = 0;
  auto failed = [&](int why) {
    if (error != nullptr) *error = why != 0 ? why : EIO;
    return false;
  };
  if (folder.empty()) return failed(ENOENT);
  const PathInfo info = Files().Info(folder);
  if (info.kind == PathKind::Folder) return true;
  if (info.kind != PathKind::Missing) return failed(ENOTDIR);
  // A path can be reported missing together with an error from the lookup; that error is passed on
  // instead of trying to create the folder.
  if (info.error != 0) return failed(info.error);
  const std::filesystem::path parent = folder.parent_path();
  // The recursion ends at a folder that exists, at a root, which is its own parent, or at a
  // relative name without a parent. For "a/b/c" with only "a" present, "b" is made and "a" synced,
  // then "c" is made and "b" synced.
  if (parent != folder && !parent.empty() && !MakeFolders(parent, &failure)) {
    return failed(failure);
  }
  const int made = Files().MakeFolder(folder);
  // EEXIST means that something took the name after the check above, perhaps another process
  // making the same folder; the last line then decides whether it is a folder.
  if (made != 0 && made != EEXIST) return failed(made);
  // A folder made is on disk once its parent is synced; the files about to go in need it.
  if (made == 0) failure = Files().SyncFolder(parent.empty() ? "." : parent);
  if (failure != 0) return failed(failure);
  return Files().Info(folder).kind == PathKind::Folder || failed(ENOTDIR);
}

bool IsFileLocked(const std::filesystem::path& file) {
  int error = 0;
  std::unique_ptr<LayerFile> probe = Files().Open(file, OpenMode::Read, error);
  // Closing releases a lock we may just have taken.
  return probe && !probe->TryLock();
}

void WaitUntilUnlocked(const std::filesystem::path& file, std::chrono::milliseconds limit) {
  auto deadline = std::chrono::steady_clock::now() + limit;
  // The lock is tested before the deadline, so even a limit of 0 gets one try. Nothing is held on
  // return, and another process may lock the file before the caller does.
  while (IsFileLocked(file)) {
    if (std::chrono::steady_clock::now() >= deadline) {
      throw KvError(file.string() + " is in use by another program");
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

FileLock::FileLock(const std::filesystem::path& file) {
  int error = 0;
  m_file = Files().Open(file, OpenMode::Read, error);
  // One try without waiting and without an exception: a missing file and a lock held elsewhere
  // both leave the object empty, so the caller has to ask Held().
  if (m_file && !m_file->TryLock()) m_file.reset();
}

// Destroying the handle closes the file, which releases the lock. The destructor is defined here
// because the header only declares LayerFile, and unique_ptr needs the full type to delete it.
FileLock::~FileLock() = default;

}  // namespace kv
