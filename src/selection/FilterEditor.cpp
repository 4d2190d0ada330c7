/*
 * Offers the combo choices found in the record-time keys, checks and converts the bound boxes, and
 * keeps the filter lists in step with their file. The choices narrow from course to surface to
 * distance, where the later steps take the codes picked before. EditBound refreshes the red flags
 * that Registrable reads, BuildFilterValue makes the text that FilterBook::Register stores, and
 * ShowFilterValue turns a stored line back into box texts. FilterBook needs ChooseKey before the
 * rest, and its position is -1 exactly while the sub-list is empty.
 */
#include "selection/FilterEditor.h"

#include <algorithm>
#include <set>

#include "base/CodeTables.h"
#include "store/JvRecord.h"

namespace kv {
namespace {

// Above every four-digit number, so a lower bound of up to 9999 typed before its upper one does
// not turn the order label red.
constexpr int64_t kEmptyUpperWhileLowerEdited = 10000;
// Small enough that one more step of value * 10 + 9 still fits int64_t.
constexpr int64_t kTooLarge = int64_t{1} << 40;

// A box text as a number; nullopt when it is empty or holds anything but digits. Numbers too
// long for an integer saturate, so they stay above every highest value.
std::optional<int64_t> BoxNumber(std::string_view text) {
  if (text.empty() || !AllDigits(text)) return std::nullopt;
  int64_t value = 0;
  for (char c : text) value = std::min(value * 10 + (c - '0'), kTooLarge);
  return value;
}

std::string KeyOf(std::string_view keyedLine) {
  return std::string(NameValueList::NameOf(keyedLine));
}

// Gives exactly `width` digits, which keeps every later field of the value in place: "5" at width
// 3 becomes "005". Text that is no number counts as an empty box.
std::string Padded(std::string_view text, int width, bool upper) {
  const auto number = BoxNumber(text);
  if (!number) return std::string(static_cast<size_t>(width), upper ? '9' : '0');
  // The cap keeps the digits within the width, so the subtraction below cannot wrap around:
  // "12345" at width 4 gives "9999".
  std::string digits = std::to_string(std::min<int64_t>(*number, AllNines(width)));
  return std::string(static_cast<size_t>(width) - digits.size(), '0') + digits;
}

}  // namespace

std::vector<ComboItem> FilterCourseItems(const NameValueList& recordTimes) {
  // The set both sorts the codes and drops the repeats, as many keys share a course.
  std::set<std::string> courses;
  for (const std::string& line : recordTimes.Lines()) {
    if (line.size() >= 2) courses.insert(line.substr(0, 2));
  }
  std::vector<ComboItem> items;
  for (const std::string& course : courses) items.push_back({course, CourseName(course)});
  return items;
}

// An unknown surface code matches no track, and neither does -1, which FilterSurfaceItems passes
// for an unreadable track.
bool TrackOnSurface(std::string_view course, int track, std::string_view surface) {
  const bool nakayama = course == "04";
  if (surface == "1") return track >= 10 && track <= (nakayama ? 16 : 22);
  if (surface == "2") {
    if (nakayama) return track == 23 || track == 25 || track == 29;
    return (track >= 23 && track <= 26) || track == 29;
  }
  if (surface == "3") return track >= 51 && track <= 59;
  return false;
}

std::vector<ComboItem> FilterSurfaceItems(const NameValueList& recordTimes,
                                          std::string_view course) {
  static const std::pair<const char*, const char*> kSurfaces[] = {
      {"1", "芝"}, {"2", "ダート"}, {"3", "障害"}};
  std::vector<ComboItem> items;
  for (const auto& [code, label] : kSurfaces) {
    const bool found = std::any_of(recordTimes.Lines().begin(), recordTimes.Lines().end(),
                                   [&](const std::string& line) {
                                     // The key is course, distance and track, so "05240011" has
                                     // course "05", distance 2400 and track 11. The length test
                                     // must come first, as the track ends at character 8.
                                     return line.size() >= 8 && line.compare(0, 2, course) == 0 &&
                                            TrackOnSurface(course, FieldInt(line, 7, 2, -1), code);
                                   });
    if (found) items.push_back({code, label});
  }
  return items;
}

std::vector<ComboItem> FilterDistanceItems(const NameValueList& recordTimes,
                                           std::string_view course, std::string_view surface) {
  std::set<std::string> keys;
  for (const std::string& line : recordTimes.Lines()) {
    if (line.size() < 8 || line.compare(0, 2, course) != 0) continue;
    // Longer lines are cut to the key, and keys of one width sort as text by distance and then by
    // track.
    const std::string key = line.substr(0, 8);
    if (AllDigits(key) && TrackOnSurface(course, FieldInt(key, 7, 2), surface)) keys.insert(key);
  }
  std::vector<ComboItem> items;
  for (const std::string& key : keys) {
    const int track = FieldInt(key, 7, 2);
    // Two tracks of one distance can carry the same label; the full key in the code tells them
    // apart.
    items.push_back({key, key.substr(2, 4) + (track == 12 || track == 18 ? "m（外）" : "m")});
  }
  return items;
}

const std::vector<ComboItem>& FilterRaceTypeItems() {
  static const std::vector<ComboItem> items = {
      {"11", "サラ系2歳"},      {"12", "サラ系3歳"},       {"13", "サラ系3歳以上"},
      {"14", "サラ系4歳以上"},  {"18", "サラ障害3歳以上"}, {"19", "サラ障害4歳以上"},
      {"21", "アラブ系2歳"},    {"22", "アラブ系3歳"},     {"23", "アラブ系3歳以上"},
      {"24", "アラブ系4歳以上"}};
  return items;
}

const std::vector<ComboItem>& FilterConditionItems() {
  static const std::vector<ComboItem> items = {
      {"0701", "新馬"},     {"0702", "未出走"},   {"0703", "未勝利"},   {"0005", "500万下"},
      {"0010", "1000万下"}, {"0016", "1600万下"}, {"0999", "オープン"}, {"1000", "重賞"}};
  return items;
}

// `item` must be below kFilterItemCount. Empty boxes never count as too high.
bool ItemNameRed(size_t item, std::string_view lower, std::string_view upper) {
  const int highest = FilterItems()[item].highest;
  if (const auto low = BoxNumber(lower); low && *low > highest) return true;
  const auto high = BoxNumber(upper);
  return high && *high > highest;
}

bool OrderRed(std::string_view lower, std::string_view upper, bool editedUpper) {
  auto low = BoxNumber(lower);
  auto high = BoxNumber(upper);
  if (editedUpper) {
    if (!high) return false;
    return *high < low.value_or(0);
  }
  if (!low) return false;
  return high.value_or(kEmptyUpperWhileLowerEdited) < *low;
}

void EditBound(FilterForm& form, size_t item, bool upper, std::string text) {
  (upper ? form.upper : form.lower)[item] = std::move(text);
  // Both checks read the form, so the new text has to be stored before them.
  form.nameRed[item] = ItemNameRed(item, form.lower[item], form.upper[item]);
  form.orderRed[item] = OrderRed(form.lower[item], form.upper[item], upper);
}

void ClearForm(FilterForm& form) { form = FilterForm{}; }

// A form with every box empty is refused, since it would store a filter without limits.
bool Registrable(const FilterForm& form) {
  bool anyText = false;
  for (size_t k = 0; k < kFilterItemCount; ++k) {
    if (form.nameRed[k] || form.orderRed[k]) return false;
    anyText = anyText || !form.lower[k].empty() || !form.upper[k].empty();
  }
  return anyText;
}

std::string BuildFilterValue(const FilterForm& form, int category, int classMove) {
  // The clamp keeps the index a single digit, so a combo box without a choice (-1) is stored as 0.
  std::string value(1, static_cast<char>('0' + std::clamp(category, 0, 2)));
  for (size_t k = 0; k < kFilterItemCount; ++k) {
    // Items count from 0 here, so the class move goes in after 27 bound pairs, ahead of the one at
    // index 27.
    if (k == 27) value += static_cast<char>('0' + std::clamp(classMove, 0, 2));
    const int width = FilterItems()[k].width;
    value += Padded(form.lower[k], width, false) + Padded(form.upper[k], width, true);
  }
  return value;
}

ShownFilter ShowFilterValue(std::string_view keyedLine) {
  ShownFilter shown;
  // The parser wants the 250-character file form, so the "=" goes first. A line it rejects shows
  // as an empty form with the default indexes.
  const auto record = ParseFilterLine(WithoutKeySeparator(keyedLine));
  if (!record) return shown;
  for (size_t k = 0; k < kFilterItemCount; ++k) {
    const FilterBound& bound = record->bounds[k];
    // Limits that do not restrict become empty boxes, which BuildFilterValue pads back to the same
    // zeros and nines. Others lose their leading zeros: "0300" shows as "300".
    if (bound.lower > 0) shown.form.lower[k] = std::to_string(bound.lower);
    if (bound.upper < AllNines(FilterItems()[k].width))
      shown.form.upper[k] = std::to_string(bound.upper);
  }
  if (record->category >= '0' && record->category <= '2') shown.category = record->category - '0';
  if (record->classMove >= '0' && record->classMove <= '2')
    shown.classMove = record->classMove - '0';
  return shown;
}

void FilterBook::ChooseKey(std::string key) {
  m_key = std::move(key);
  m_whole.clear();
  // Lines are held with "=" so that KeyOf can find the key and Register can append lines of the
  // same form.
  for (const std::string& line : ReadFilterLines(m_file)) m_whole.push_back(WithKeySeparator(line));
  m_sub.clear();
  for (const std::string& line : m_whole) {
    if (KeyOf(line) == m_key) m_sub.push_back(line);
  }
  m_position = m_sub.empty() ? -1 : 0;
}

// The whole list stays loaded; only the choice and its sub-list go.
void FilterBook::ForgetKey() {
  m_key.clear();
  m_sub.clear();
  m_position = -1;
}

// The pointer leads into m_sub and is good only until that list changes.
const std::string* FilterBook::Shown() const {
  if (m_position < 0 || m_position >= static_cast<int>(m_sub.size())) return nullptr;
  return &m_sub[static_cast<size_t>(m_position)];
}

void FilterBook::Previous() {
  if (m_position > 0) --m_position;
}

void FilterBook::Next() {
  // At position -1 the list is empty, so 0 < 0 fails and the position stays.
  if (m_position + 1 < static_cast<int>(m_sub.size())) ++m_position;
}

// A key must be chosen, as m_key goes into the line as it stands. Identical filters are not
// merged.
void FilterBook::Register(const std::string& value) {
  const std::string line = m_key + "=" + value;
  m_sub.push_back(line);
  m_whole.push_back(line);
  m_position = static_cast<int>(m_sub.size()) - 1;
  Save();
}

void FilterBook::DeleteShown() {
  const std::string* shown = Shown();
  if (shown == nullptr) return;
  // A copy, because the erase below would leave `shown` pointing at another line or past the end.
  const std::string line = *shown;
  m_sub.erase(m_sub.begin() + m_position);
  // Deleting the last of three moves from position 2 to 1; deleting the only one gives -1.
  if (m_position >= static_cast<int>(m_sub.size())) --m_position;
  // Identical lines are interchangeable, so removing one of them keeps the count right in both
  // lists.
  const auto first = std::find(m_whole.begin(), m_whole.end(), line);
  if (first != m_whole.end()) m_whole.erase(first);
  Save();
}

// The write replaces the file, so m_whole must hold the lines of every key, not just the chosen
// one.
void FilterBook::Save() {
  std::vector<std::string> lines;
  lines.reserve(m_whole.size());
  for (const std::string& line : m_whole) lines.push_back(WithoutKeySeparator(line));
  WriteFilterLines(m_file, lines);
  // Read back, as what the next choice of a key shows is what the file holds.
  m_whole.clear();
  for (const std::string& line : ReadFilterLines(m_file)) m_whole.push_back(WithKeySeparator(line));
}

// Registering stays disabled while a stored filter is shown. Position 0 of 3 enables next and
// delete; a single filter enables delete alone.
FilterNavigation NavigationAfterShow(int position, int count) {
  if (position < 0 || position >= count) return {};
  return {position != 0, position != count - 1, false, true};
}

}  // namespace kv
