#include "check/HorseIndexRebuild.h"

#include <algorithm>
#include <string_view>
#include <system_error>

#include "platform/FileIo.h"
#include "platform/KvError.h"
#include "store/LineFile.h"

namespace kv {

namespace fs = std::filesystem;

// The runner records of the results, local and overseas files whose horses belong to `years`
// (registration digits 1-4), in the order of their races.
std::vector<std::string> RunnersOf(const fs::path& root, const std::set<std::string>& years) {
  std::vector<std::string> records;
  std::error_code error;
  for (std::string_view folder : {"S_DATA", "T_DATA", "F_DATA"}) {
    for (auto it = fs::recursive_directory_iterator(root / folder, error);
         !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
      const std::string name = it->path().filename().string();
      if (!it->is_regular_file(error) || it->path().extension() != ".dat" || name.size() < 2 ||
          (name.compare(0, 2, "SU") != 0 && name.compare(0, 2, "UL") != 0 &&
           name.compare(0, 2, "UF") != 0)) {
        continue;
      }
      auto bytes = ReadFileBytes(it->path());
      if (!bytes) continue;
      for (std::string_view line : SplitLineViews(*bytes)) {
        if (line.size() != 553 || line.substr(0, 2) != "SE") continue;
        const std::string_view registration = line.substr(30, 10);
        if (registration == "0000000000" ||
            years.count(std::string(registration.substr(0, 4))) == 0)
          continue;
        records.push_back(std::string(line) + "\r\n");
      }
    }
    error.clear();
  }
  // By race key and horse number: the order in which the deliveries brought them.
  std::stable_sort(records.begin(), records.end(), [](const std::string& a, const std::string& b) {
    return a.compare(11, 19, b, 11, 19) < 0;
  });
  return records;
}

// The pair folder U_DATA/bbbb rebuilt beside it and then put in its place. A rebuild cut between
// the two renames is finished here the next time.
void SwapInRebuilt(const fs::path& folder, const fs::path& rebuilt) {
  fs::path old = folder;
  old += ".old";
  std::error_code error;
  fs::remove_all(old, error);
  if (fs::exists(folder, error) && !RenameFile(folder, old)) {
    throw KvError("Cannot create " + folder.string());
  }
  if (!RenameFile(rebuilt, folder)) throw KvError("Cannot create " + folder.string());
  fs::remove_all(old, error);
}

void FinishCutRebuilds(const fs::path& root, StoreRepair& repair) {
  std::error_code error;
  for (auto it = fs::directory_iterator(root / "U_DATA", error);
       !error && it != fs::directory_iterator(); it.increment(error)) {
    const fs::path path = it->path();
    if (path.extension() != ".rebuilt") continue;
    fs::path folder = path;
    folder.replace_extension();
    if (fs::exists(folder)) {
      fs::remove_all(path, error);
    } else {
      SwapInRebuilt(folder, path);
      repair.done.push_back("finished the rebuild of " + folder.string());
    }
  }
}

}  // namespace kv
