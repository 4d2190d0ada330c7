/*
 * Works out where each line of a line file belongs and writes the whole file back in that
 * arrangement. The first two letters of the file name choose between placing by slot, sorting, and
 * a plain rewrite of the lines. The arranging is done in memory, so a refusal returns before the
 * save and leaves the file as it was.
 */
#include "check/LineFileRepair.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "platform/FileIo.h"
#include "platform/KvError.h"
#include "store/JvRecord.h"
#include "store/LineFile.h"

namespace kv {

namespace fs = std::filesystem;

size_t OwnLineSlot(std::string_view prefix, std::string_view line, size_t at) {
  const std::optional<int> day = FieldDigits(line, 24, 2);
  const std::optional<int> race = FieldDigits(line, 26, 2);
  if (!day || !race || *race < 1 || *race > 12 || (prefix != "DE" && *day < 1)) {
    return std::string::npos;
  }
  const size_t raceSlot = static_cast<size_t>(*race - 1);
  // A DE line stays in the block of 12 it stands in: race 5 found at index 30 goes to 24 + 4 = 28.
  if (prefix == "DE") return at / 12 * 12 + raceSlot;
  // Day 2, race 3 gives (2 - 1) * 12 + 2 = 14; horse 5 of that race in an SU file then goes to 14
  // * 18 + 4 = 256.
  const size_t daySlot = static_cast<size_t>(*day - 1) * 12 + raceSlot;
  if (prefix != "SU") return daySlot;
  const std::optional<int> horse = FieldDigits(line, 29, 2);
  if (!horse || *horse < 1 || *horse > 18) return std::string::npos;
  return daySlot * 18 + static_cast<size_t>(*horse - 1);
}

std::string RunnerOrder(std::string_view line) {
  return line.empty() ? std::string() : RunnerKey(line) + "=" + std::string(line);
}

bool RepairLineFile(const fs::path& file) {
  bool existed = false;
  const std::string prefix = file.filename().string().substr(0, 2);
  std::vector<std::string> lines = SplitLines(LoadBytesForRewrite(file, existed));
  if (!existed) return false;
  if (prefix == "SR" || prefix == "SU" || prefix == "HR" || prefix == "DE") {
    const size_t perDay = prefix == "SU" ? 216 : prefix == "DE" ? 36 : 12;
    std::vector<std::string> placed(lines.size());
    for (size_t i = 0; i < lines.size(); ++i) {
      if (lines[i].empty()) continue;
      const size_t slot = OwnLineSlot(prefix, lines[i], i);
      if (slot == std::string::npos) return false;
      // Grows by whole days: slot 14 of an SR file makes 24 lines, and slots no line claims stay
      // blank.
      if (slot >= placed.size()) placed.resize((slot / perDay + 1) * perDay);
      if (!placed[slot].empty()) return false;
      placed[slot] = std::move(lines[i]);
    }
    lines = std::move(placed);
  } else if (prefix == "UL" || prefix == "UF") {
    std::stable_sort(lines.begin(), lines.end(), [](const std::string& a, const std::string& b) {
      return RunnerOrder(a) < RunnerOrder(b);
    });
  }
  SaveRewrite(file, JoinLines(lines));
  return true;
}

}  // namespace kv
