#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/MappedFile.h"

namespace kv {

// The file calls of the store, behind one interface: the POSIX calls on a real machine, or a file
// system held in memory (MemoryFileLayer) that tests and the fuzz targets put in its place. The
// functions of FileIo.h, MappedFile.h and WriterLock.h go through the current layer, so the code
// above them runs the same on either. Every call answers 0 or an errno value (ENOENT, ENOSPC, ...);
// callers turn it into the user's message with its reason (strerror).

enum class PathKind { Missing, File, Folder, Other };

struct PathInfo {
  PathKind kind = PathKind::Missing;
  uint64_t size = 0;
  FileVersion version;
  int error = 0;  // why it could not be looked at, when kind is Missing for another reason
};

// An open file. Calls on one object come from one thread.
class LayerFile {
 public:
  virtual ~LayerFile() = default;
  // Reads up to `size` bytes at `offset`; the count read (0 at the end), or -errno.
  virtual int64_t ReadAt(uint64_t offset, char* into, size_t size) = 0;
  // Writes all of `bytes` at `offset`.
  virtual int WriteAt(uint64_t offset, std::string_view bytes) = 0;
  // Writes the pieces one after the other at the end of the file.
  virtual int Append(const std::vector<std::string_view>& pieces) = 0;
  virtual int Truncate(uint64_t size) = 0;
  // Waits until the bytes written are on disk (fsync).
  virtual int Sync() = 0;
  // Starts putting the bytes written on disk without waiting for it.
  virtual void StartWriteOut() {}
  virtual PathInfo Info() = 0;
  // An exclusive advisory lock without waiting: false while another open file holds one.
  virtual bool TryLock() = 0;
  // Closes the file; an error a write left behind is reported here.
  virtual int Close() = 0;
  // The system's descriptor, for writers that need a stream of their own; -1 in memory.
  virtual int NativeDescriptor() const { return -1; }
};

enum class OpenMode {
  Read,       // the file must exist
  ReadWrite,  // the file must exist
  Create,     // read and write, a missing file is created; a link is not followed
  CreateNew,  // write only; the name must be free (a planted file or link is never opened)
  Append,     // write only at the end, a missing file is created
};

class FileLayer {
 public:
  virtual ~FileLayer() = default;
  // Null with `error` set when the file cannot be opened; a folder or another kind of entry in
  // place of the file is refused with EISDIR or EINVAL.
  virtual std::unique_ptr<LayerFile> Open(const std::filesystem::path& file, OpenMode mode,
                                          int& error) = 0;
  // Renames a file or folder, replacing a file of the new name.
  virtual int Rename(const std::filesystem::path& from, const std::filesystem::path& to) = 0;
  // Removes a file or an empty folder.
  virtual int Remove(const std::filesystem::path& path) = 0;
  // Makes one folder (its parent must exist); EEXIST when something has the name.
  virtual int MakeFolder(const std::filesystem::path& folder) = 0;
  // Waits until the names in `folder` (files made, renamed, removed) are on disk.
  virtual int SyncFolder(const std::filesystem::path& folder) = 0;
  // What is at `path`, following links.
  virtual PathInfo Info(const std::filesystem::path& path) = 0;
  // The same without following a link: a link is PathKind::Other, whatever it points at.
  virtual PathInfo LinkInfo(const std::filesystem::path& path) { return Info(path); }
  // The names in `folder`, without "." and "..".
  virtual std::vector<std::string> List(const std::filesystem::path& folder, int& error) = 0;
  // The whole file, read-only, for as long as the mapping lives.
  virtual std::optional<MappedFile> Map(const std::filesystem::path& file) = 0;
  // Whether files written side by side on several threads go faster than one after the other.
  virtual bool Parallel() const { return true; }
};

// The layer every store file call goes through: the POSIX one unless a test put another in place.
FileLayer& Files();
// Puts `layer` in place of the POSIX one (nullptr: back to it). Only while no file call runs.
void UseFileLayer(FileLayer* layer);

// The system's text for an errno value ("No space left on device").
std::string ErrorText(int error);

}  // namespace kv
