#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "base/NameValueList.h"

namespace kv {

// The decisions of the record time table editor (RecordTimeEditor), free of widgets: which layouts
// the grid lists, what each cell holds and how it is drawn, which cells can be chosen, what the
// edit field accepts, and how edits become the standard table.
//
// The grid has 11 columns: column 0 the row labels, columns 1-10 the courses "01"-"10". Row 0
// holds the course codes, rows 1.. one course layout each, labelled by distance (4 digits) and
// track code (2 digits), "240011". Cell (column, row) belongs to the CourseKey of the column's
// course and the row's label.

enum class TimeTable { Record, Early, Late };

struct TimeTableGrid {
  std::vector<std::string> labels;              // the labels of rows 1..n
  std::vector<std::vector<std::string>> cells;  // [column - 1][row - 1], columns 1-10

  int Rows() const { return static_cast<int>(labels.size()) + 1; }  // row 0 included
  std::string& Cell(int column, int row) { return cells[column - 1][row - 1]; }
  const std::string& Cell(int column, int row) const { return cells[column - 1][row - 1]; }
  bool IsValueCell(int column, int row) const {
    return column >= 1 && column <= 10 && row >= 1 && row < Rows();
  }
};

// The course code of a value column, "01" to "10".
std::string TimeTableCourseCode(int column);

// The row labels of the record entries (key "=" time), ignoring the course: the turf layouts
// (track codes 10-22) first, then the dirt layouts (23-29), each group sorted as text without
// duplicates. Other track codes are not listed.
std::vector<std::string> TimeTableRowLabels(const NameValueList& records);

// The standard entries (key "=" six digits) split into the early list (key "=" first three digits)
// and the late list (key "=" last three), each sorted as text.
struct TimeTableStandards {
  NameValueList early;
  NameValueList late;
};
TimeTableStandards SplitTimeTableStandards(const NameValueList& standards);

// The grid over `labels` filled from `table`: every cell whose key has an entry shows the entry's
// value; in column 4 (新潟) a value whose track code is not one of 10-16, 23, 25, 27 and 29 gets
// "*" appended. Cells without an entry are empty.
TimeTableGrid FillTimeTableGrid(const std::vector<std::string>& labels, const NameValueList& table);

// How one cell is drawn.
enum class TimeTableColour {
  Fixed,    // the grid's fixed colour (row 0)
  Grid,     // the grid colour (labels, empty and "*" cells)
  Editing,  // RGB(0, 191, 255): the cell being edited, shown as "999"
  Value,    // RGB(166, 202, 240)
};
enum class TimeTableAlign { Left, Centre, Right };
struct TimeTableCellLook {
  TimeTableColour colour = TimeTableColour::Grid;
  std::string text;  // UTF-8, empty for no text
  TimeTableAlign align = TimeTableAlign::Right;
};
// `text` is the cell's content: for row 0 and column 0 the course code or the label.
TimeTableCellLook TimeTableCellStyle(int column, int row, const std::string& text);

// A row label written for people: surface, distance and direction, "芝2400(左)".
std::string TimeTableLabelText(std::string_view label);

// Only cells with a value and without "*" can be chosen.
bool CanChooseTimeTableCell(const std::string& text);

// The cell being edited and the text it held before; column -1 when none.
struct TimeTableEdit {
  int column = -1;
  int row = -1;
  std::string before;
  bool Active() const { return column >= 1; }
};

// Chooses a cell of a standard table for editing. False, and nothing changes, when the cell
// cannot be chosen. Otherwise the previously edited cell gets its earlier text back when it still
// shows "999", the chosen cell's text is remembered and it shows "999".
bool ChooseTimeTableCell(TimeTableGrid& grid, TimeTableEdit& edit, int column, int row);

// The edit field takes only the digits 0-9 and backspace ('\b'), and nothing once it holds three
// characters.
bool TimeTableEditAccepts(size_t currentLength, char key);

// "更新" is enabled once the edit field holds three characters.
inline bool TimeTableSaveEnabled(const std::string& typed) { return typed.size() == 3; }

// "更新": the edited cell receives `typed` ("000" for an empty field; "999" puts the earlier text
// back) and the edit ends. Returns the shown standard list rebuilt from the grid.
NameValueList ApplyTimeTableUpdate(TimeTableGrid& grid, TimeTableEdit& edit,
                                   const std::string& typed);

// The standard list of a grid: every value cell without "*", column by column and row by row, as
// the column's course code and the row's label, "=", and the value as three digits.
NameValueList TimeTableStandardList(const TimeTableGrid& grid);

// "OK": one standard entry per record entry, in record order: the key, "=", the early value of
// the key (or "000") and the late value (or "000").
NameValueList TimeTableFurlongEntries(const NameValueList& records, const NameValueList& early,
                                      const NameValueList& late);

}  // namespace kv
