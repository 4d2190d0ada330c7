#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/Records.h"
#include "review/ReviewStyle.h"

namespace kv {

// What the horse history's grid holds and shows. The grid has 15 columns: 0 JraFlat (hidden),
// 1 the tick, 2 "間" ... 14 "外"; one row per run, newest first.

inline constexpr int kHistoryColumns = 15;
using HistoryRowTexts = std::array<std::string, kHistoryColumns>;

// The header row: columns 0 and 1 empty, then "間", "年月日", "コース", "クラス", "状", "タイム",
// "テン", "上がり", "着指", "レベル", "内", "中", "外".
const HistoryRowTexts& HistoryHeaders();

// The texts the grid holds for each run (numbers as stored; "-1"/"0" for the flags); with
// `indexes` ("指") columns 8 and 9 hold TenIndex and LastIndex, else Ten3F and Last3FAdj. A
// runner without runs gives the one row "0" / "未出走".
std::vector<HistoryRowTexts> HistoryGridTexts(const RaceRunner& horse, bool indexes);

// Weeks from the older run's date to the newer one's, rounded to the nearest week (halves to
// even); nullopt when a date is not valid.
std::optional<int32_t> WeeksBetween(std::string_view newerDate, std::string_view olderDate);

// The class cell as drawn from the stored class number followed by the grade letter: "ＧⅠ" (A)
// ... "Ｊ・ＧⅢ" (H) alone, or the class text ("新馬", "未出走", "未勝利", "オープン", number × 100
// + "万", nothing below 1) followed by "特別" for grade E.
std::string ClassCellText(std::string_view stored);

// The course cell as drawn from a CourseKey: course name, "芝"/"ダ"/"障" and the distance, with
// its text colour (see HistoryCell).
struct CourseCell {
  std::string text;
  std::optional<PaintColour> colour;
  bool hidden = false;
};
CourseCell CourseCellText(std::string_view courseKey);

// The values the grid highlights and the summary fields, from the runner's figures over its
// currently ticked runs (nothing in the runner changes).
struct HistorySummary {
  std::array<std::string, 4> Loss;  // overall, inside, middle, outside; empty unless shown
  std::string FinishIndex;          // average finishing index
  std::string Level;                // average level
  int32_t TenBest = 0;              // best early three furlongs on the race's surface
  int32_t LastBest = 0;             // best late three furlongs on the race's surface
  int32_t PerfBest = 0;
  int32_t LevelBest = 0;
};
HistorySummary ComputeHistorySummary(const RaceRunner& horse, int32_t raceTrackCode,
                                     int32_t raceClass);

// One cell as painted.
struct HistoryCellView {
  std::string text;
  ReviewCellStyle style;
  bool checkBox = false;  // column 1 of a run row: a check box, ticked when text is "-1"
};

// The cell at (row, col) of the grid: row 0 is the header, row r >= 1 the run r - 1 of `horse`
// (texts from HistoryGridTexts). `indexes` is the "指" button.
HistoryCellView HistoryCell(const RaceRunner& horse, const std::vector<HistoryRowTexts>& rows,
                            int row, int col, const HistorySummary& summary, int32_t raceTrackCode,
                            bool indexes);

// Window caption: bracket, "枠 ", horse number, "番 ", horse name.
std::string HistoryCaption(const RaceRunner& horse);

// Whether a double click on (row, col) opens the race development of that run: column 3 or 4 of
// a run row whose column 4 is not empty.
bool OpensDevelopment(const std::vector<HistoryRowTexts>& rows, int row, int col);

}  // namespace kv
