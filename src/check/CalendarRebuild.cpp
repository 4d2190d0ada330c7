/*
 * Gathers the race lines of the results files, sorts them by date and race key, files them into an
 * empty calendar image and writes that over the calendar in one step.
 */
#include "check/CalendarRebuild.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "platform/FileIo.h"
#include "store/Calendar.h"
#include "store/LineFile.h"
#include "store/StorePaths.h"

namespace kv {

namespace fs = std::filesystem;

size_t RebuildCalendar(const fs::path& dataDir) {
  const fs::path root = StoreRoot(dataDir);
  std::vector<std::string> races;
  int error = 0;
  std::vector<fs::path> files = FilesUnder(root / "S_DATA", error);
  std::sort(files.begin(), files.end());
  for (const fs::path& file : files) {
    const std::string name = file.filename().string();
    if (file.extension() != ".dat" || name.compare(0, 2, "SR") != 0) continue;
    auto bytes = ReadFileBytes(file);
    if (!bytes) continue;
    for (std::string_view line : SplitLineViews(*bytes)) {
      // Only full-width race lines count, so empty slots and cut lines are passed over. The CR LF
      // that the split took off is put back to make a whole record.
      if (line.size() == 1270 && line.substr(0, 2) == "RA")
        races.push_back(std::string(line) + "\r\n");
    }
  }
  // Date first: the race key begins with it.
  std::stable_sort(races.begin(), races.end(), [](const std::string& a, const std::string& b) {
    // Compares the 16 bytes from offset 11; races with equal keys stay in file order.
    return a.compare(11, 16, b, 11, 16) < 0;
  });
  // Filed into an image of no file: the old calendar is not read.
  CalendarImage image(root / "calendar.dat.rebuilt");
  std::string whyNot;
  for (const std::string& race : races) image.Apply(race, whyNot);
  WriteFileAtomically(CalendarFile(dataDir), image.Bytes());
  // The days are counted by reading the written file back, so the number is what a reader finds
  // there.
  std::vector<std::string> days;
  Calendar(dataDir).ReadCalendar(days, CalendarFile(dataDir));
  return days.size();
}

}  // namespace kv
