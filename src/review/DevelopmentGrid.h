#pragma once

#include <array>
#include <string>
#include <vector>

#include "review/DevelopmentField.h"
#include "review/ReviewStyle.h"

namespace kv {

// The race development's grid: 7 columns ("順", "番", "馬　　名", "走破", "実走", "m/min" and the
// hidden bracket), a header row and 18 runner rows.

inline constexpr int kDevelopmentColumns = 7;
inline constexpr int kDevelopmentRows = 19;
using DevelopmentRowTexts = std::array<std::string, kDevelopmentColumns>;

// The value column that the three buttons choose ("走破タイム", "実走距離", "m/分").
enum class DevelopmentValue { Time = 3, Distance = 4, Speed = 5 };

const DevelopmentRowTexts& DevelopmentHeaders();

// The mark of a runner without a final position: 1 "消", 2-3 "外", 4 "止", 5 "失", 6 "再".
std::string AbnormalityMark(int32_t abnormality);

// A time in tenths as "m:ss.t" (1:34.5); empty for 0.
std::string DevelopmentTimeText(int32_t tenths);

// The grid texts of the field rows (at most 18; names as UTF-8).
std::vector<DevelopmentRowTexts> DevelopmentGridTexts(const std::vector<FieldRunner>& rows);

// Who the grid and the diagrams mark: this horse red, the winner yellow, the picked horse aqua
// (0 = none); the later rule wins.
struct DevelopmentMarks {
  int32_t ThisHorse = 0;
  int32_t Winner = 0;
  int32_t Picked = 0;
};

// The mark colour of a horse number: red for this horse, else yellow for the winner, else aqua
// for the picked horse, else none.
std::optional<PaintColour> MarkColour(int32_t umaban, const DevelopmentMarks& marks);

// The cell at (row, col): row 0 is the header, row r the field row r - 1 (an empty row beyond).
// `texts` are DevelopmentGridTexts(field).
struct DevelopmentCellView {
  std::string text;
  ReviewCellStyle style;
};
DevelopmentCellView DevelopmentCell(const std::vector<FieldRunner>& field,
                                    const std::vector<DevelopmentRowTexts>& texts, int row, int col,
                                    const DevelopmentMarks& marks, const FieldAverages& averages);

// The pick after a mouse release over the name column at `row`: the row's horse number while the
// diagrams are shown, 0 (cleared) for the header, an empty row or hidden diagrams.
int32_t PickAt(const std::vector<FieldRunner>& rows, int row, bool diagramsShown);

}  // namespace kv
