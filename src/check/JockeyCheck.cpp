/*
 * Checks the jockey file line by line for its fixed form and for codes that come twice. A
 * malformed line does not enter its code, so it cannot make a later good line a duplicate.
 */
#include "check/JockeyCheck.h"

#include <set>
#include <string>

#include "store/JvRecord.h"

namespace kv {

namespace fs = std::filesystem;
namespace {

// 5 digits of code, "=" and 24 digits: 5 + 1 + 24.
constexpr size_t kJockeyLine = 30;

}  // namespace

void JockeyCheck::CheckJockeys(const fs::path& file) {
  auto bytes = Read(file);
  if (!bytes) return;
  const auto lines = Lines(file, *bytes);
  std::set<std::string_view> codes;
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::string_view line = lines[i];
    // The length is tested first, since the tests after it index into the line.
    if (line.size() != kJockeyLine || !AllDigits(line.substr(0, 5)) || line[5] != '=' ||
        !AllDigits(line.substr(6))) {
      Problem(file, i + 1, "not a jockey line (5 digits, \"=\", 24 digits)", Mend::DeleteAndSetup);
    } else if (!codes.insert(line.substr(0, 5)).second) {
      Problem(file, i + 1, "a second line of jockey " + std::string(line.substr(0, 5)),
              Mend::DeleteAndSetup);
    }
  }
}

}  // namespace kv
