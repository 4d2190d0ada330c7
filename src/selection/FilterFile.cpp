/*
 * Reads, checks, converts and writes filter lines, whose fields sit at fixed character positions.
 * The table built by MakeItems gives each item's width and place, and ParseFilterLine,
 * FormatFilterLine and FilterLineValid all walk it, so a change there moves all three together.
 * Positions are 1-based, hence the - 1 at each access. RunFilterCleanup passes the stored lines
 * through CleanFilterLines, which brings the older layout to the current length, and puts the
 * result into the context's FilterList.
 */
#include "selection/FilterFile.h"

#include <algorithm>

#include "platform/FileIo.h"
#include "store/LineFile.h"

namespace kv {
namespace {

constexpr size_t kLegacyCutFrom = 98;  // 1-based: the old three-digit bounds of items 15-20
// Six items with two three-digit bounds each: 6 * 2 * 3 = 36 characters.
constexpr size_t kLegacyCutLength = 36;
constexpr const char* kNoLimitPair = "00009999";

// Each entry is name, bound width, highest value and the position of the lower bound, with the
// upper bound right behind it. A pair takes twice the width, so items 3-14 step by 6 and the later
// ones by 8. Items 15-26 end at 98 + 96 - 1 = 193; the class move takes 194, which is why item 27
// starts at 195.
std::array<FilterItemSpec, kFilterItemCount> MakeItems() {
  const char* names[kFilterItemCount] = {
      "回次",      "日次",      "枠番",      "芝テンNew", "芝テンMax", "芝テンAve", "ダテンNew",
      "ダテンMax", "ダテンAve", "芝上がりN", "芝上がりM", "芝上がりA", "ダ上がりN", "ダ上がりM",
      "ダ上がりA", "テン指New", "テン指Max", "テン指Ave", "上がり指N", "上がり指M", "上がり指A",
      "レベルNew", "レベルMax", "レベルAve", "補正New",   "補正Max",   "補正Ave",   "着差New",
      "着差Max",   "着差Ave",   "着補New",   "着補Max",   "着補Ave",   "ロス"};
  std::array<FilterItemSpec, kFilterItemCount> items{};
  items[0] = {names[0], 2, 6, 16};
  items[1] = {names[1], 2, 16, 20};
  items[2] = {names[2], 1, 8, 24};
  for (size_t k = 3; k <= 14; ++k) items[k] = {names[k], 3, 450, 26 + (k - 3) * 6};
  for (size_t k = 15; k <= 26; ++k) items[k] = {names[k], 4, 1100, 98 + (k - 15) * 8};
  for (size_t k = 27; k <= 33; ++k) items[k] = {names[k], 4, 1100, 195 + (k - 27) * 8};
  return items;
}

bool Digits(std::string_view text) {
  return !text.empty() &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool Blanks(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return c == ' '; });
}

int DigitsValue(std::string_view text) {
  int value = 0;
  for (char c : text) value = value * 10 + (c - '0');
  return value;
}

// A bound of the line as a number; `empty` for blanks, nullopt for anything else.
std::optional<int> BoundValue(std::string_view field, int empty) {
  // A mix of blanks and digits such as " 12" passes neither test, so it yields nullopt.
  if (Digits(field)) return DigitsValue(field);
  if (Blanks(field)) return empty;
  return std::nullopt;
}

std::string Padded(int value, int width) {
  // Clamping first keeps the text within the width: at width 3, 1100 becomes "999" and -5 becomes
  // "000".
  value = std::clamp(value, 0, AllNines(width));
  std::string text = std::to_string(value);
  return std::string(static_cast<size_t>(width) - text.size(), '0') + text;
}

}  // namespace

const std::array<FilterItemSpec, kFilterItemCount>& FilterItems() {
  static const std::array<FilterItemSpec, kFilterItemCount> items = MakeItems();
  return items;
}

int AllNines(int width) {
  int value = 0;
  for (int i = 0; i < width; ++i) value = value * 10 + 9;
  return value;
}

// Blank bounds are read as 0 and all nines, while FilterLineValid refuses them. One unreadable
// bound rejects the whole line, but neither the course code nor the order of the bounds is
// checked.
std::optional<FilterRecord> ParseFilterLine(std::string_view line) {
  if (line.size() != kFilterLineLength) return std::nullopt;
  FilterRecord record;
  record.key = std::string(line.substr(0, kFilterKeyLength));
  record.category = line[kFilterCategoryPos - 1];
  record.classMove = line[kFilterClassMovePos - 1];
  for (size_t k = 0; k < kFilterItemCount; ++k) {
    const FilterItemSpec& item = FilterItems()[k];
    const auto width = static_cast<size_t>(item.width);
    const auto lower = BoundValue(line.substr(item.linePos - 1, width), 0);
    const auto upper =
        BoundValue(line.substr(item.linePos - 1 + width, width), AllNines(item.width));
    if (!lower || !upper) return std::nullopt;
    record.bounds[k] = {*lower, *upper};
  }
  return record;
}

std::string FormatFilterLine(const FilterRecord& record) {
  std::string line(kFilterLineLength, '0');
  std::string key = record.key;
  // A key of another length would shift every field behind it, so it is padded with zeros or cut.
  key.resize(kFilterKeyLength, '0');
  line.replace(0, kFilterKeyLength, key);
  line[kFilterCategoryPos - 1] = record.category;
  line[kFilterClassMovePos - 1] = record.classMove;
  for (size_t k = 0; k < kFilterItemCount; ++k) {
    const FilterItemSpec& item = FilterItems()[k];
    const std::string pair =
        Padded(record.bounds[k].lower, item.width) + Padded(record.bounds[k].upper, item.width);
    line.replace(item.linePos - 1, pair.size(), pair);
  }
  return line;
}

bool FilterLineValid(std::string_view line) {
  if (line.size() != kFilterLineLength) return false;
  const std::string_view course = line.substr(0, 2);
  if (!Digits(course)) return false;
  const int code = DigitsValue(course);
  if (code < 1 || code > 10) return false;
  for (const FilterItemSpec& item : FilterItems()) {
    const auto width = static_cast<size_t>(item.width);
    const std::string_view pair = line.substr(item.linePos - 1, 2 * width);
    if (!Digits(pair)) return false;
    const int lower = DigitsValue(pair.substr(0, width));
    const int upper = DigitsValue(pair.substr(width));
    // Equal bounds pass, and the item's highest value plays no part: for item 0, "0706" fails but
    // "0799" passes.
    if (upper > AllNines(item.width) || upper < lower) return false;
  }
  return true;
}

std::optional<size_t> FirstInvalidFilterLine(const std::vector<std::string>& lines) {
  for (size_t i = 0; i < lines.size(); ++i) {
    if (!FilterLineValid(lines[i])) return i + 1;
  }
  return std::nullopt;
}

std::vector<std::string> CleanFilterLines(const std::vector<std::string>& lines) {
  std::vector<std::string> cleaned;
  for (const std::string& line : lines) {
    if (line.size() == kFilterLineLength) {
      cleaned.push_back(line);
    } else if (line.size() == kLegacyFilterLineLength) {
      std::string widened = line.substr(0, kLegacyCutFrom - 1);
      // Each old pair of 3 + 3 characters gives way to one of 4 + 4, so the line grows by 12. The
      // old limits of items 15-20 are not carried over but opened to 0-9999.
      for (int i = 0; i < 6; ++i) widened += kNoLimitPair;
      widened += line.substr(kLegacyCutFrom - 1 + kLegacyCutLength);
      cleaned.push_back(std::move(widened));
    }
  }
  return cleaned;
}

std::string WithKeySeparator(std::string_view line) {
  // A line shorter than the key gets its '=' at the end, and substr stays in range.
  const size_t at = std::min(line.size(), kFilterKeyLength);
  std::string text(line.substr(0, at));
  text += '=';
  text += line.substr(at);
  return text;
}

std::string WithoutKeySeparator(std::string_view line) {
  std::string text;
  text.reserve(line.size());
  for (char c : line) {
    // Drops every '=', not just the one WithKeySeparator adds.
    if (c != '=') text += c;
  }
  return text;
}

std::filesystem::path FilterFilePath(const ProgramContext& context) {
  return context.StorePath() / "Filter.txt";
}

std::vector<std::string> ReadFilterLines(const std::filesystem::path& file) {
  const auto bytes = ReadFileBytes(file);
  if (!bytes) return {};
  return SplitLines(*bytes);
}

void WriteFilterLines(const std::filesystem::path& file, const std::vector<std::string>& lines) {
  SaveRewrite(file, JoinLines(lines));
}

void RunFilterCleanup(ProgramContext& context) {
  const std::filesystem::path file = FilterFilePath(context);
  std::error_code error;
  if (!std::filesystem::exists(file, error)) return;
  context.FilterList.Assign(CleanFilterLines(ReadFilterLines(file)));
  // When no line survives, the file keeps its old content although FilterList is now empty.
  if (!context.FilterList.Empty()) WriteFilterLines(file, context.FilterList.Lines());
}

}  // namespace kv
