#include "FuzzSupport.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <system_error>

#include "base/Startup.h"
#include "platform/FileIo.h"
#include "platform/FileLayer.h"
#include "platform/MemoryFileLayer.h"

namespace kv::fuzz {
namespace {

namespace fs = std::filesystem;

// Every target starts on the in-memory layer, before its first input: the store's code above its
// file calls runs as on a disk, without the disk's syncs and system calls.
MemoryFileLayer& Memory() {
  static MemoryFileLayer layer;
  return layer;
}
const bool g_memoryInstalled = [] {
  UseFileLayer(&Memory());
  return true;
}();
bool g_realFiles = false;

struct ScratchFolder {
  ScratchFolder() {
    if (!g_realFiles) {
      path = "/fuzz";
      MakeFolders(path);
      return;
    }
    // A file system in memory where there is one: the syncs of the store's writes cost nothing
    // there.
    std::error_code error;
    const fs::path base =
        fs::is_directory("/dev/shm", error) ? fs::path("/dev/shm") : fs::temp_directory_path();
    std::string pattern = (base / "kelvane-fuzz-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) std::abort();
    path = pattern;
  }
  ~ScratchFolder() {
    if (g_realFiles) RemoveTree(path);
  }
  fs::path path;
};

}  // namespace

void UseRealFiles() {
  g_realFiles = g_memoryInstalled;
  UseFileLayer(nullptr);
}

const fs::path& Scratch() {
  static ScratchFolder folder;
  return folder.path;
}

fs::path FreshStore() {
  const fs::path home = Scratch() / "home";
  RemoveTree(home);
  for (const char* folder : kDataFolders) MakeFolders(home / folder);
  return home;
}

const fs::path& KeptStore() {
  static const fs::path home = [] {
    const fs::path kept = Scratch() / "kept";
    for (const char* folder : kDataFolders) MakeFolders(kept / folder);
    for (const char* folder :
         {"Data/S_DATA/2024", "Data/R_DATA/2024", "Data/O_DATA/2024", "Data/U_DATA/2018"}) {
      MakeFolders(kept / folder);
    }
    return kept;
  }();
  return home;
}

void PutFile(const fs::path& file, std::string_view bytes) {
  int error = 0;
  std::unique_ptr<LayerFile> out = Files().Open(file, OpenMode::Create, error);
  if (!out) return;
  out->Truncate(0);
  out->WriteAt(0, bytes);
  out->Close();
}

std::string Snapshot(const fs::path& folder) {
  int error = 0;
  std::vector<fs::path> paths = FilesUnder(folder, error);
  std::sort(paths.begin(), paths.end());
  std::string all;
  for (const fs::path& path : paths) {
    if (path.filename() == "kelvane.lock") continue;
    all += path.string() + "\n" + ReadFileBytes(path).value_or("") + "\n";
  }
  return all;
}

}  // namespace kv::fuzz
