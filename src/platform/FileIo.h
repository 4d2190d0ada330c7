#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kv {

class LayerFile;

// Every function here goes through the current file layer (FileLayer.h). Messages name the file
// and the system's reason: "Cannot create <path> (No space left on device)".
//
// The order that makes a change survive a power cut, kept by every function that replaces,
// renames or patches a file: the bytes written, the file synced, renamed, its folder synced; only
// then may the caller write what says the change is done (a journal removed, a mark removed,
// FromTime saved).

// Reads a whole file as bytes. nullopt only when the file does not exist; a file that exists but
// cannot be opened or read (permissions, a folder, a FIFO or a symlink loop in its place, an I/O
// error) throws KvError("Cannot read " + path + " (" + reason + ")"); a FIFO is refused at once,
// never waited for. Whoever rewrites a file from what it read must use this: an unreadable file
// taken for a missing one would be replaced by the new content alone.
std::optional<std::string> ReadFileBytes(const std::filesystem::path& file);
// The same for readers that only show what is stored: nullopt also for a file that cannot be read.
std::optional<std::string> ReadFileBytesIfReadable(const std::filesystem::path& file);

// A temporary file of the store's: a new file in `folder`, created exclusively (O_CREAT | O_EXCL |
// O_NOFOLLOW) under a fresh name — `stem`, ".", the process id, ".", a counter — so that a file or
// a link planted at a name that could be foreseen is never opened or followed, and a name already
// taken is passed over. A stem that would make the name too long for the folder is replaced by a
// short one. The file is removed when the object goes, unless Keep() gave it up (it was renamed
// into place). Opened() is false when no file could be created.
class TempFile {
 public:
  TempFile(const std::filesystem::path& folder, std::string_view stem);
  ~TempFile();
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;

  bool Opened() const { return m_file != nullptr; }
  const std::filesystem::path& Path() const { return m_path; }
  // The open descriptor (write only), -1 once closed or in memory; for writers that need their
  // own stream.
  int Descriptor() const;
  // The errno value of the last call that failed (or of the creation), 0 when none did.
  int Error() const { return m_error; }
  // True when every byte was written.
  bool Write(std::string_view bytes);
  bool Write(const std::vector<std::string_view>& pieces);
  // Waits until the bytes written are on disk.
  bool Sync();
  // Starts putting the bytes on disk without waiting.
  void StartWriteOut();
  // Closes the descriptor; false when it was not open or closing reported a failed write.
  bool Close();
  // Gives the file up: it is no longer removed; returns its path.
  std::filesystem::path Keep();

 private:
  bool Check(int result);

  std::filesystem::path m_path;
  std::unique_ptr<LayerFile> m_file;
  int m_error = 0;
  bool m_kept = false;
};

// Replaces `file` with `bytes` atomically and durably: writes a temporary file in the same folder,
// syncs it, renames it over the old one and syncs the folder. A crash, a power cut or a full disk
// leaves either the old file or the new one, never a half-written one; once it returns the new
// one survives a power cut. Throws KvError("Cannot create " + path + " (reason)") when it fails.
void WriteFileAtomically(const std::filesystem::path& file, std::string_view bytes);

// Replaces several files, each atomically, waiting for the disk once for all of them instead of
// once per file. Stage writes a file's new content (the pieces one after the other) to a temporary
// file in the same folder and starts putting it on disk; Commit waits until every staged file is
// on disk, then renames each over its file in staging order, then syncs their folders (the waits
// side by side). Every file is replaced only after its new bytes are on disk, so a crash, a power
// cut or a full disk leaves each file either old or new, never half-written; once Commit returns
// the new files survive a power cut. Until Commit the old files are untouched; a set destroyed
// without Commit removes its temporary files. Stage and Commit throw KvError("Cannot create " +
// path + " (reason)") for the file that failed; on a failed Commit the files renamed before it
// stay replaced, the others are left as they were.
class AtomicReplaceSet {
 public:
  AtomicReplaceSet() = default;
  ~AtomicReplaceSet();
  AtomicReplaceSet(const AtomicReplaceSet&) = delete;
  AtomicReplaceSet& operator=(const AtomicReplaceSet&) = delete;

  void Stage(const std::filesystem::path& file, const std::vector<std::string_view>& pieces);
  // A file's new content, for StageAll.
  struct Content {
    std::filesystem::path file;
    std::vector<std::string_view> pieces;
  };
  // Stage of each of `contents`, written side by side on a few threads (a flush writes hundreds
  // of files, and the kernel copies and allocates for several at once). When one cannot be
  // written, none of them is staged and the first in order throws.
  void StageAll(const std::vector<Content>& contents);
  void Commit();
  size_t Staged() const { return m_staged.size(); }

 private:
  struct StagedFile {
    std::filesystem::path file;
    std::filesystem::path temp;
  };
  void RemoveTemps(size_t from);
  // The temporary file of `file` written and put to disk, or "" with `error` set when it could
  // not be.
  static std::filesystem::path WriteTemp(const std::filesystem::path& file,
                                         const std::vector<std::string_view>& pieces, int& error);
  std::vector<StagedFile> m_staged;
};

// A file opened to read or patch bytes at given offsets, each call one system call with no
// stream buffer and no file position: the fixed-size blocks and entries of the binary store files.
// A file that cannot be opened, or is not a regular file (a FIFO is not waited for), gives
// Opened() false and every call fails.
class FileBlocks {
 public:
  // Patch: read and write, the file must exist; Create: the same, a missing file is created.
  enum class Mode { Read, Patch, Create };
  FileBlocks(const std::filesystem::path& file, Mode mode);
  ~FileBlocks();
  FileBlocks(const FileBlocks&) = delete;
  FileBlocks& operator=(const FileBlocks&) = delete;

  bool Opened() const { return m_file != nullptr; }
  // True when all `size` bytes at `offset` were read into `bytes`.
  bool ReadAt(uint64_t offset, char* bytes, size_t size);
  // True when all of `bytes` were written at `offset`.
  bool WriteAt(uint64_t offset, std::string_view bytes);
  // Waits until the bytes written are on disk.
  bool Sync();
  // Closes the file; false when it was not open or closing reported a failed write.
  bool Close();
  // The errno value of the last call that failed (or of the opening), 0 when none did; EIO when
  // the file ended before a read was done.
  int Error() const { return m_error; }

 private:
  bool Check(int result);

  std::unique_ptr<LayerFile> m_file;
  int m_error = 0;
};

// Bytes to write at an offset of a file.
struct FilePatch {
  uint64_t offset = 0;
  std::string_view bytes;
};
// Writes each patch at its offset in the existing `file`, then syncs it: once it returns the bytes
// survive a power cut. For fixed-size entries that a patch of its own cannot tear (one calendar
// day, one record time). Throws KvError("Cannot create " + path + " (reason)") when the file
// cannot be opened, written or synced.
void PatchFileInPlace(const std::filesystem::path& file, const std::vector<FilePatch>& patches);

// Removes a file of the store; false when the system refused (a missing file included).
bool RemoveFile(const std::filesystem::path& file);
// RemoveFile, then the folder synced, so that the file stays gone after a power cut; true when the
// file is gone (or was not there) and the folder was synced.
bool RemoveFileDurably(const std::filesystem::path& file);
// Renames a file or folder of the store and syncs the folders of both names; false (with the errno
// value in `error` when given) when a call failed.
bool RenameFile(const std::filesystem::path& from, const std::filesystem::path& to,
                int* error = nullptr);
// Syncs `folder` (the names made, renamed or removed in it); 0 or the errno value.
int SyncFolder(const std::filesystem::path& folder);

// What is at `path` now (following links): missing, a file, a folder or something else.
bool PathExists(const std::filesystem::path& path);
bool IsFolder(const std::filesystem::path& path);
// Every plain file under `folder` (a link to one included), its sub-folders included but not
// links to folders, in no particular order; `error` is the errno value of the first folder that
// could not be listed (0 when all could). With `folders`, every folder walked below `folder` goes
// there too; with `others`, every FIFO, device or socket found (never opened: it could block).
std::vector<std::filesystem::path> FilesUnder(
    const std::filesystem::path& folder, int& error,
    std::vector<std::filesystem::path>* folders = nullptr,
    std::vector<std::filesystem::path>* others = nullptr);
// The names in `folder` (empty when it cannot be listed).
std::vector<std::string> NamesIn(const std::filesystem::path& folder);
// Removes `path` and everything under it, a link as a link (what it points at stays); a missing
// path is fine. False when something stayed.
bool RemoveTree(const std::filesystem::path& path);

// Whether `name` is the name TempFile gives (a stem ending ".tmp" or ".download", or ".kv", then
// "." pid "." counter): what a writer that was killed before its rename leaves behind.
bool IsTemporaryName(std::string_view name);

// Called before every system call that changes a file (write, rename, remove). When the
// environment sets KELVANE_TEST_KILL_AFTER_WRITES=N the process kills itself (SIGKILL) at the
// call after the first N: the kill-injection tests stop a writer between any two changes.
void WriteKillPoint();

// Appends `bytes` to `file` (created when missing). Throws KvError("Cannot create " + path +
// " (reason)").
void AppendToFile(const std::filesystem::path& file, std::string_view bytes);

// Creates `folder` with all missing parents, each folder synced after a folder was made in it.
// Returns false (with the errno value in `error` when given) when it does not exist afterwards.
bool MakeFolders(const std::filesystem::path& folder, int* error = nullptr);

// "Held by another process" means an exclusive advisory lock (flock on Linux, a share-none open
// on Windows) that another Kelvane process, or another handle of this one, holds on the file.
// A missing file is never locked.
bool IsFileLocked(const std::filesystem::path& file);

// Waits in 10 ms steps while `file` is locked, at most `limit`; then throws KvError naming the
// file ("<path> is in use by another program").
void WaitUntilUnlocked(const std::filesystem::path& file,
                       std::chrono::milliseconds limit = std::chrono::seconds(30));

// Holds an exclusive lock on a file for as long as the object lives; writers take it while they
// rewrite a store file so that another Kelvane process waits for them.
class FileLock {
 public:
  explicit FileLock(const std::filesystem::path& file);
  ~FileLock();
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;
  bool Held() const { return m_file != nullptr; }

 private:
  std::unique_ptr<LayerFile> m_file;
};

}  // namespace kv
