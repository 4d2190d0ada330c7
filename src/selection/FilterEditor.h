#pragma once

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/NameValueList.h"
#include "selection/FilterFile.h"

namespace kv {

// What the filter editor decides, without a window: the five combo boxes offered from
// RecordTimeList, the checks of the 68 bound boxes, the value a registration stores, and the
// editor's lists (the whole file and the filters of the chosen key) with the filter shown.

struct ComboItem {
  std::string code;   // what the choice means ("05", "1", "05240011", "13", "0005")
  std::string label;  // what the box shows (UTF-8)
};

// "競馬場": the distinct course codes (first two characters) of the keys, sorted, shown as their
// course names.
std::vector<ComboItem> FilterCourseItems(const NameValueList& recordTimes);
// "コース": the surfaces found among the keys of `course`: "1" 芝, "2" ダート, "3" 障害.
std::vector<ComboItem> FilterSurfaceItems(const NameValueList& recordTimes,
                                          std::string_view course);
// "距離": the distinct CourseKeys of `course` on `surface`, sorted, shown as the distance followed
// by "m（外）" for track codes 12 and 18 and "m" otherwise.
std::vector<ComboItem> FilterDistanceItems(const NameValueList& recordTimes,
                                           std::string_view course, std::string_view surface);
// "競走種別" and "競走条件": the fixed lists (conditions as their four key digits).
const std::vector<ComboItem>& FilterRaceTypeItems();
const std::vector<ComboItem>& FilterConditionItems();

// Whether track code `track` of `course` belongs to surface "1", "2" or "3". Course "04" offers
// turf only on track codes 10-16 and dirt only on 23, 25 and 29.
bool TrackOnSurface(std::string_view course, int track, std::string_view surface);

// The bound boxes of the editor and the colour state of their labels.
struct FilterForm {
  std::array<std::string, kFilterItemCount> lower;  // box texts, digits or empty
  std::array<std::string, kFilterItemCount> upper;
  std::array<bool, kFilterItemCount> nameRed{};   // the item's name label
  std::array<bool, kFilterItemCount> orderRed{};  // its "～" label
};

// The range check of an item after a change: red when the lower bound holds a number above the
// item's highest value, else when the upper bound does.
bool ItemNameRed(size_t item, std::string_view lower, std::string_view upper);
// The order check after a change of the lower (editedUpper false) or the upper bound: red when
// the upper is below the lower, an empty upper counting as 10000 while the lower is edited and
// an empty lower as 0 while the upper is edited; an empty edited box is never red.
bool OrderRed(std::string_view lower, std::string_view upper, bool editedUpper);

// A box takes `text`: the item's checks run again.
void EditBound(FilterForm& form, size_t item, bool upper, std::string text);
// Every box emptied, every label back to the button-face colour.
void ClearForm(FilterForm& form);
// Any box holds text and no label is red.
bool Registrable(const FilterForm& form);

// The 236-character value a registration stores: category index at value position 1, the
// bounds in item order zero-padded (empty lower all zeros, empty upper all nines) and the class
// move index ("0" 昇級, "1" 降級, "2" 現級) at value position 180.
std::string BuildFilterValue(const FilterForm& form, int category, int classMove);

// Showing a stored filter: a lower bound above 0 and an upper bound below all nines as their
// number, anything else as an empty box; labels not red. Category and class move are returned
// as indexes (a digit outside 0-2 gives A and 現級).
struct ShownFilter {
  FilterForm form;
  int category = 0;
  int classMove = 2;
};
ShownFilter ShowFilterValue(std::string_view keyedLine);

// The editor's lists: the whole file as key "=" value lines, the lines of the chosen key in
// file order, and the position of the filter shown (-1 for none).
class FilterBook {
 public:
  explicit FilterBook(std::filesystem::path file) : m_file(std::move(file)) {}

  // Reads the file afresh (a missing file gives an empty list) and picks the lines of `key`;
  // the first is shown when there is one.
  void ChooseKey(std::string key);
  // Forgets the chosen key (a combo box before the last changed).
  void ForgetKey();

  const std::vector<std::string>& Whole() const { return m_whole; }
  const std::vector<std::string>& SubList() const { return m_sub; }
  const std::string& Key() const { return m_key; }
  int Position() const { return m_position; }
  // The shown line (key "=" value), nullptr at position -1.
  const std::string* Shown() const;

  // Shows the previous / next filter, staying within the sub-list.
  void Previous();
  void Next();
  // Appends key "=" value to both lists, saves the file and shows the new filter (the last).
  void Register(const std::string& value);
  // Removes the shown filter from the sub-list and the first identical line from the whole list,
  // saves, and shows the filter now at its position, or the one before, or none.
  void DeleteShown();

 private:
  void Save();

  std::filesystem::path m_file;
  std::string m_key;
  std::vector<std::string> m_whole;
  std::vector<std::string> m_sub;
  int m_position = -1;
};

// Which of the editor's buttons are enabled after a filter has been shown at `position` of a
// sub-list of `count` filters (-1: none).
struct FilterNavigation {
  bool previous = false;
  bool next = false;
  bool registerButton = false;
  bool deleteButton = false;
};
FilterNavigation NavigationAfterShow(int position, int count);

}  // namespace kv
