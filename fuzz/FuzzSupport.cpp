#include "FuzzSupport.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <system_error>

#include "base/Startup.h"
#include "platform/FileIo.h"

namespace kv::fuzz {
namespace {

namespace fs = std::filesystem;

struct ScratchFolder {
  ScratchFolder() {
    std::string pattern = (fs::temp_directory_path() / "kelvane-fuzz-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) std::abort();
    path = pattern;
  }
  ~ScratchFolder() {
    std::error_code error;
    fs::remove_all(path, error);
  }
  fs::path path;
};

}  // namespace

const fs::path& Scratch() {
  static ScratchFolder folder;
  return folder.path;
}

fs::path FreshStore() {
  const fs::path home = Scratch() / "home";
  std::error_code error;
  fs::remove_all(home, error);
  for (const char* folder : kDataFolders) fs::create_directories(home / folder);
  return home;
}

const fs::path& KeptStore() {
  static const fs::path home = [] {
    const fs::path kept = Scratch() / "kept";
    for (const char* folder : kDataFolders) fs::create_directories(kept / folder);
    for (const char* folder :
         {"Data/S_DATA/2024", "Data/R_DATA/2024", "Data/O_DATA/2024", "Data/U_DATA/2018"}) {
      fs::create_directories(kept / folder);
    }
    return kept;
  }();
  return home;
}

void PutFile(const fs::path& file, std::string_view bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string Snapshot(const fs::path& folder) {
  std::map<std::string, std::string> files;
  std::error_code error;
  for (auto it = fs::recursive_directory_iterator(folder, error);
       !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
    if (it->is_regular_file(error) && it->path().filename() != "kelvane.lock") {
      files[it->path().string()] = ReadFileBytes(it->path()).value_or("");
    }
  }
  std::string all;
  for (const auto& [name, bytes] : files) all += name + "\n" + bytes + "\n";
  return all;
}

}  // namespace kv::fuzz
