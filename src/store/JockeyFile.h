#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "base/NameValueList.h"

namespace kv {

class StoreReport;

// Data/kisyu.dat: one line per jockey in the order first stored, "code=" and four six-digit
// counts (1st, 2nd, 3rd, other finishes) of the career flat-race results (docs/store-format.md).
// In memory it is JockeyList, looked up by jockey code.

// The lines of kisyu.dat; an empty list when the file is missing. Throws KvError for a kisyu.dat
// that is there but cannot be read.
NameValueList ReadJockeyList(const std::filesystem::path& dataDir);
// Writes the list as kisyu.dat (every line + CR LF), atomically.
void WriteJockeyList(const std::filesystem::path& dataDir, const NameValueList& list);

// The 24-digit value of a whole 4173-byte "KS" record: its 1st, 2nd and 3rd counts and the sum of
// its 4th, 5th and unplaced counts, each "%.6d" (record positions 3164-3199). "" when the record is
// too short, a count is not digits or the sum passes 999999 (kisyu.dat has six digits for it).
std::string JockeyValue(std::string_view record);
// Files one "KS" record: a new jockey code appends code=value whatever the data kind; a known one
// is replaced only by data kind "2". Returns false (reported, list unchanged) for a record that is
// too short, whose code (positions 12-16) is not five digits or whose counts are not digits.
bool ApplyJockeyRecord(NameValueList& list, std::string_view record, StoreReport* report = nullptr);

}  // namespace kv
