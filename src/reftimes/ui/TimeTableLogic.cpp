/*
 * Turns record and furlong lists into an editable text grid and back into lists.
 * TimeTableRowLabels fixes the rows, FillTimeTableGrid looks up each cell by course code plus
 * label, and TimeTableStandardList rebuilds keys the same way, so labels and course codes must
 * keep their widths. Cell text carries the state: empty means no entry, "*" a locked value and
 * "999" the cell under edit. ChooseTimeTableCell sets that marker and ApplyTimeTableUpdate
 * replaces it before rebuilding the list; TimeTableFurlongEntries finally joins both standard
 * lists.
 */
#include "reftimes/ui/TimeTableLogic.h"

#include <algorithm>
#include <cstdio>

#include "base/CodeTables.h"

namespace kv {
namespace {

// The value of a digit text, or -1 when it is empty or holds anything but digits.
int DigitValue(std::string_view text) {
  // Six digits at most keep the sum well inside an int. As digits never give a negative value, -1
  // stays free as the failure mark.
  if (text.empty() || text.size() > 6) return -1;
  int value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return -1;
    value = value * 10 + (c - '0');
  }
  return value;
}

// "240011" gives 11. A label of another length gives -1, which fails every track code range tested
// here.
int LabelTrackCode(std::string_view label) {
  return label.size() == 6 ? DigitValue(label.substr(4, 2)) : -1;
}

// 新潟 has no right-handed or inner layouts: a value there for another track code comes from a
// mistaken record and is kept out of the editor.
bool IsNiigataLayout(int trackCode) {
  // Codes 17-22, 24, 26 and 28 fail, and so does the -1 of an unreadable label.
  return (trackCode >= 10 && trackCode <= 16) || trackCode == 23 || trackCode == 25 ||
         trackCode == 27 || trackCode == 29;
}

// Whole lines are compared, so entries with equal keys fall in order of their values.
NameValueList SortedList(std::vector<std::string> lines) {
  std::sort(lines.begin(), lines.end());
  return NameValueList(std::move(lines));
}

// Guarantees exactly three digits: "355" stays, while "35" and "3a5" become "000".
std::string ThreeDigits(std::string_view value) {
  return value.size() == 3 && DigitValue(value) >= 0 ? std::string(value) : std::string("000");
}

}  // namespace

std::string TimeTableCourseCode(int column) {
  char code[8];
  std::snprintf(code, sizeof code, "%02d", column);
  return code;
}

std::vector<std::string> TimeTableRowLabels(const NameValueList& records) {
  std::vector<std::string> turf;
  std::vector<std::string> dirt;
  for (const std::string& entry : records.Lines()) {
    const std::string_view key = NameValueList::NameOf(entry);
    // Two characters of course and six of label make a listed key: "05240011" gives the label
    // "240011". Other lengths cannot supply a label.
    if (key.size() != 8) continue;
    const std::string label(key.substr(2, 6));
    const int trackCode = LabelTrackCode(label);
    if (trackCode >= 10 && trackCode <= 22) {
      turf.push_back(label);
    } else if (trackCode >= 23 && trackCode <= 29) {
      dirt.push_back(label);
    }
  }
  // unique drops only neighbouring duplicates, so the sort must come first. The same layout at
  // several courses then leaves one row, and fixed widths make text order equal distance order.
  for (auto* group : {&turf, &dirt}) {
    std::sort(group->begin(), group->end());
    group->erase(std::unique(group->begin(), group->end()), group->end());
  }
  turf.insert(turf.end(), dirt.begin(), dirt.end());
  return turf;
}

TimeTableStandards SplitTimeTableStandards(const NameValueList& standards) {
  std::vector<std::string> early;
  std::vector<std::string> late;
  for (const std::string& entry : standards.Lines()) {
    const std::string key(NameValueList::NameOf(entry));
    const std::string_view value = NameValueList::ValueOf(entry);
    early.push_back(key + "=" + std::string(value.substr(0, 3)));
    // substr throws when its start lies past the end, hence the length test. "355362" splits into
    // "355" and "362"; "355" alone gets an empty late value.
    late.push_back(key + "=" + std::string(value.size() > 3 ? value.substr(3, 3) : ""));
  }
  return {SortedList(std::move(early)), SortedList(std::move(late))};
}

TimeTableGrid FillTimeTableGrid(const std::vector<std::string>& labels,
                                const NameValueList& table) {
  TimeTableGrid grid;
  grid.labels = labels;
  grid.cells.assign(10, std::vector<std::string>(labels.size()));
  // Row 0 and column 0 have no storage in `cells`; Cell subtracts one from both indexes, so the
  // loops must start at 1.
  for (int column = 1; column <= 10; ++column) {
    for (int row = 1; row < grid.Rows(); ++row) {
      const std::string& label = labels[row - 1];
      const auto index = table.IndexOfName(TimeTableCourseCode(column) + label);
      if (!index) continue;
      std::string value(NameValueList::ValueOf(table[*index]));
      // "355" becomes "355*", which bars the cell from being chosen and keeps it out of the list
      // TimeTableStandardList rebuilds.
      if (column == 4 && !IsNiigataLayout(LabelTrackCode(label))) value += "*";
      grid.Cell(column, row) = std::move(value);
    }
  }
  return grid;
}

std::string TimeTableLabelText(std::string_view label) {
  const int trackCode = LabelTrackCode(label);
  const int distance = label.size() == 6 ? DigitValue(label.substr(0, 4)) : -1;
  // A label that cannot be parsed is shown unchanged.
  if (trackCode < 0 || distance < 0) return std::string(label);
  struct Layout {
    int from;
    int to;
    const char* surface;
    const char* direction;
  };
  // The ranges cover 10-29 without gap or overlap, so their order does not matter. "120018" splits
  // into 1200 and 18, matches 18-19 and gives "芝1200外(右)".
  static constexpr Layout kLayouts[] = {
      {10, 10, "芝", "(直)"},   {11, 11, "芝", "(左)"},   {12, 13, "芝", "外(左)"},
      {14, 14, "芝", "内(左)"}, {15, 15, "芝", "(左)"},   {16, 16, "芝", "外(左)"},
      {17, 17, "芝", "(右)"},   {18, 19, "芝", "外(右)"}, {20, 20, "芝", "内(右)"},
      {21, 21, "芝", "(右)"},   {22, 22, "芝", "外(右)"}, {23, 23, "ダ", "(左)"},
      {24, 24, "ダ", "(右)"},   {25, 25, "ダ", "内(左)"}, {26, 26, "ダ", "外(右)"},
      {27, 27, "サ", "(左)"},   {28, 28, "サ", "(右)"},   {29, 29, "ダ", "(直)"},
  };
  for (const Layout& layout : kLayouts) {
    if (trackCode >= layout.from && trackCode <= layout.to) {
      return layout.surface + std::to_string(distance) + layout.direction;
    }
  }
  return std::to_string(distance);
}

TimeTableCellLook TimeTableCellStyle(int column, int row, const std::string& text) {
  // Row 0 is tested before column 0, so the corner cell gets the fixed colour and no text.
  if (row == 0) {
    return {TimeTableColour::Fixed, column == 0 ? std::string() : CourseName(text),
            TimeTableAlign::Centre};
  }
  if (column == 0) return {TimeTableColour::Grid, TimeTableLabelText(text), TimeTableAlign::Left};
  // Empty and starred cells are drawn blank, so a locked value stays in the grid but is not seen.
  if (!CanChooseTimeTableCell(text)) return {TimeTableColour::Grid, {}, TimeTableAlign::Right};
  if (text == "999") return {TimeTableColour::Editing, {}, TimeTableAlign::Right};
  return {TimeTableColour::Value, text, TimeTableAlign::Right};
}

// Drawing, choosing and rebuilding the list share this test, so a cell locked for one is locked
// for all three.
bool CanChooseTimeTableCell(const std::string& text) {
  return !text.empty() && text.find('*') == std::string::npos;
}

bool ChooseTimeTableCell(TimeTableGrid& grid, TimeTableEdit& edit, int column, int row) {
  if (!grid.IsValueCell(column, row) || !CanChooseTimeTableCell(grid.Cell(column, row))) {
    return false;
  }
  // Restoring comes before the new cell is read. When the same cell is chosen twice, "355" is put
  // back first and remembered again; otherwise "999" would be saved as its earlier text. The
  // marker test spares a cell that has since been given another value.
  if (edit.Active() && grid.IsValueCell(edit.column, edit.row) &&
      grid.Cell(edit.column, edit.row) == "999") {
    grid.Cell(edit.column, edit.row) = edit.before;
  }
  edit = {column, row, grid.Cell(column, row)};
  grid.Cell(column, row) = "999";
  return true;
}

bool TimeTableEditAccepts(size_t currentLength, char key) {
  // The length is tested first, so backspace passes at length 2 but not at 3.
  if (currentLength >= 3) return false;
  return (key >= '0' && key <= '9') || key == '\b';
}

NameValueList ApplyTimeTableUpdate(TimeTableGrid& grid, TimeTableEdit& edit,
                                   const std::string& typed) {
  if (edit.Active() && grid.IsValueCell(edit.column, edit.row)) {
    // "999" marks the cell being edited, so it can never be stored: it cancels the edit.
    grid.Cell(edit.column, edit.row) = typed.empty()    ? std::string("000")
                                       : typed == "999" ? edit.before
                                                        : typed;
  }
  // Clearing the edit stops the next ChooseTimeTableCell from treating this cell as still open.
  // Without an active edit the grid stays as it was and the list is still rebuilt.
  edit = {};
  return TimeTableStandardList(grid);
}

NameValueList TimeTableStandardList(const TimeTableGrid& grid) {
  std::vector<std::string> entries;
  for (int column = 1; column <= 10; ++column) {
    for (int row = 1; row < grid.Rows(); ++row) {
      const std::string& text = grid.Cell(column, row);
      if (!CanChooseTimeTableCell(text)) continue;
      char value[16];
      // Pads "35" to "035" and turns the -1 of a non-digit text into "000". A "999" marker would
      // be written as a value, so an open edit has to be ended first.
      std::snprintf(value, sizeof value, "%.3d", std::max(DigitValue(text), 0));
      entries.push_back(TimeTableCourseCode(column) + grid.labels[row - 1] + "=" + value);
    }
  }
  return NameValueList(std::move(entries));
}

NameValueList TimeTableFurlongEntries(const NameValueList& records, const NameValueList& early,
                                      const NameValueList& late) {
  std::vector<std::string> entries;
  entries.reserve(records.Count());
  for (const std::string& record : records.Lines()) {
    const std::string key(NameValueList::NameOf(record));
    // Records drive the loop, so a standard without a record is not carried over. An early "355"
    // with no late entry gives "355000".
    const std::string earlyValue = early.Contains(key) ? ThreeDigits(early.Value(key)) : "000";
    const std::string lateValue = late.Contains(key) ? ThreeDigits(late.Value(key)) : "000";
    entries.push_back(key + "=" + earlyValue + lateValue);
  }
  return NameValueList(std::move(entries));
}

}  // namespace kv
