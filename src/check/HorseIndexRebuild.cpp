#include "check/HorseIndexRebuild.h"

#include <algorithm>
#include <string_view>
#include <system_error>

#include "platform/FileIo.h"
#include "platform/FileLayer.h"
#include "platform/KvError.h"
#include "store/LineFile.h"

namespace kv {

namespace fs = std::filesystem;

// The runner records of the results, local and overseas files whose horses belong to `years`
// (registration digits 1-4), in the order of their races.
std::vector<std::string> RunnersOf(const fs::path& root, const std::set<std::string>& years) {
  std::vector<std::string> records;
  for (std::string_view folder : {"S_DATA", "T_DATA", "F_DATA"}) {
    int error = 0;
    std::vector<fs::path> files = FilesUnder(root / folder, error);
    std::sort(files.begin(), files.end());
    for (const fs::path& file : files) {
      const std::string name = file.filename().string();
      if (file.extension() != ".dat" || name.size() < 2 ||
          (name.compare(0, 2, "SU") != 0 && name.compare(0, 2, "UL") != 0 &&
           name.compare(0, 2, "UF") != 0)) {
        continue;
      }
      auto bytes = ReadFileBytes(file);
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
  RemoveTree(old);
  int error = 0;
  if (PathExists(folder) && !RenameFile(folder, old, &error)) {
    throw KvError("Cannot create " + folder.string() + " (" + ErrorText(error) + ")");
  }
  if (!RenameFile(rebuilt, folder, &error)) {
    throw KvError("Cannot create " + folder.string() + " (" + ErrorText(error) + ")");
  }
  RemoveTree(old);
}

void FinishCutRebuilds(const fs::path& root, StoreRepair& repair) {
  std::vector<std::string> names = NamesIn(root / "U_DATA");
  std::sort(names.begin(), names.end());
  for (const std::string& name : names) {
    const fs::path path = root / "U_DATA" / name;
    if (path.extension() != ".rebuilt") continue;
    fs::path folder = path;
    folder.replace_extension();
    if (PathExists(folder)) {
      RemoveTree(path);
    } else {
      SwapInRebuilt(folder, path);
      repair.done.push_back("finished the rebuild of " + folder.string());
    }
  }
}

}  // namespace kv
