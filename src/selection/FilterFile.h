#pragma once

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/ProgramContext.h"

namespace kv {

// Data/Filter.txt: one user filter per line, ASCII digits, CR LF. A line is exactly 250
// characters: the 14-character filter key (CourseKey, race type, four-digit condition), the
// category digit ("0" A, "1" B, "2" C), the lower and upper bounds of 34 items, each zero-padded
// to its item's width, and the class-move digit at position 194 (between items 26 and 27). See
// docs/store-format.md. In memory the editor and the matching insert "=" after the key, so that
// a line reads key "=" value with a 236-character value (value position p = line position p + 14).

inline constexpr size_t kFilterLineLength = 250;
inline constexpr size_t kLegacyFilterLineLength = 238;  // items 15-20 with three-digit bounds
inline constexpr size_t kFilterKeyLength = 14;
inline constexpr size_t kFilterValueLength = kFilterLineLength - kFilterKeyLength;
inline constexpr size_t kFilterItemCount = 34;
inline constexpr size_t kFilterCategoryPos = 15;    // 1-based line position
inline constexpr size_t kFilterClassMovePos = 194;  // 1-based line position

// One item a filter bounds: its editor label, the digits of each bound, the highest value the
// editor accepts and the 1-based line position of its lower bound (the upper bound follows).
struct FilterItemSpec {
  const char* name;
  int width;
  int highest;
  size_t linePos;
};

// The 34 items in their order.
const std::array<FilterItemSpec, kFilterItemCount>& FilterItems();

// The "no limit" upper bound of a bound width: 9, 99, 999 or 9999.
int AllNines(int width);

struct FilterBound {
  int lower = 0;
  int upper = 0;
};

// One filter line cut into its fields.
struct FilterRecord {
  std::string key;  // 14 characters
  char category = '0';
  char classMove = '2';
  std::array<FilterBound, kFilterItemCount> bounds{};
};

// Cuts a 250-character line into its fields. nullopt for another length or a bound that is not
// all digits. A bound of blanks only reads as no limit (0 for a lower, all nines for an upper).
// Never reads outside `line`.
std::optional<FilterRecord> ParseFilterLine(std::string_view line);

// The 250-character line of a record; every bound is clamped to 0..AllNines(width) so that the
// line keeps its layout.
std::string FormatFilterLine(const FilterRecord& record);

// The validity test of the filter import: 250 characters, the first two a course code 1-10, and
// for every item a bound pair of digits whose lower half is not above its upper half (and whose
// upper half fits its width). Category and class move are not tested.
bool FilterLineValid(std::string_view line);

// The 1-based number of the first line that FilterLineValid refuses; nullopt when all pass.
std::optional<size_t> FirstInvalidFilterLine(const std::vector<std::string>& lines);

// The start-up clean-up of a loaded file: 250-character lines unchanged, 238-character lines of
// earlier versions widened (characters 98-133, the three-digit bounds of items 15-20, replaced by
// "00009999" six times), every other line dropped; order kept.
std::vector<std::string> CleanFilterLines(const std::vector<std::string>& lines);

// Key "=" value, as the editor and the matching hold a line (the "=" after position 14; a line
// shorter than that gets it at its end).
std::string WithKeySeparator(std::string_view line);
// The line with every "=" removed, as it is written to the file.
std::string WithoutKeySeparator(std::string_view line);

// Data/Filter.txt of a store.
std::filesystem::path FilterFilePath(const ProgramContext& context);

// The lines of Data/Filter.txt as stored; empty when the file is missing.
std::vector<std::string> ReadFilterLines(const std::filesystem::path& file);

// Replaces the file with `lines` (each followed by CR LF), atomically. Throws KvError on failure.
void WriteFilterLines(const std::filesystem::path& file, const std::vector<std::string>& lines);

// Start-up: when Data/Filter.txt exists, loads it into FilterList, cleans it (CleanFilterLines)
// and, when at least one line is left, writes the cleaned lines back. An empty result leaves the
// file as it was. FilterList holds the cleaned lines afterwards.
void RunFilterCleanup(ProgramContext& context);

}  // namespace kv
