/*
 * Measures the line count of an odds file and the width of each line; what the lines say is not
 * looked at here.
 */
#include "check/OddsCheck.h"

#include <string>

namespace kv {

namespace fs = std::filesystem;
namespace {

constexpr size_t kOddsLine = 224;

}  // namespace

void OddsCheck::CheckOdds(const fs::path& file) {
  auto bytes = Read(file);
  if (!bytes) return;
  const auto lines = Lines(file, *bytes);
  // 30 lines, for example, leave 6 over after two days; the widths are still checked after that.
  if (lines.size() % 12 != 0)
    Problem(file, 0, std::to_string(lines.size()) + " lines, not whole days of 12",
            Mend::DeleteAndSetup);
  for (size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].size() != kOddsLine) {
      Problem(file, i + 1, std::to_string(lines[i].size()) + " characters, not 224",
              Mend::DeleteAndSetup);
    }
  }
}

}  // namespace kv
