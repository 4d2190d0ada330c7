/*
 * Turns the runners of one race into display strings and then into styled cells.
 * DevelopmentGridTexts builds the strings for the field, and DevelopmentCell pairs them with the
 * same field by index, so both arguments must describe the same runners in the same order. Runner
 * i sits at grid row i + 1 below the header, a shift that DevelopmentCell and PickAt each undo for
 * themselves.
 */
#include "review/DevelopmentGrid.h"

#include <cstdio>

#include "platform/ShiftJis.h"

namespace kv {
namespace {

std::string TrimmedName(std::string_view sjis) { return WithoutTrailingBlanks(SjisToUtf8(sjis)); }

}  // namespace

const DevelopmentRowTexts& DevelopmentHeaders() {
  static const DevelopmentRowTexts headers = {"順", "番", "馬　　名", "走破", "実走", "m/min", ""};
  return headers;
}

std::string AbnormalityMark(int32_t abnormality) {
  switch (abnormality) {
    case 1:
      return "消";
    case 2:
    case 3:
      return "外";
    case 4:
      return "止";
    case 5:
      return "失";
    case 6:
      return "再";
    default:
      return "";
  }
}

std::string DevelopmentTimeText(int32_t tenths) {
  if (tenths == 0) return "";
  char text[32];
  // 945 tenths gives 945 / 600 = 1 minute, 345 / 10 = 34 seconds and 5 tenths, so "1:34.5".
  std::snprintf(text, sizeof text, "%d:%02d.%d", tenths / 600, (tenths % 600) / 10, tenths % 10);
  return text;
}

std::vector<DevelopmentRowTexts> DevelopmentGridTexts(const std::vector<FieldRunner>& rows) {
  std::vector<DevelopmentRowTexts> texts;
  for (const FieldRunner& row : rows) {
    // The header takes one of the 19 rows, so a longer field is cut after 18 runners and `texts`
    // can be shorter than `field`.
    if (texts.size() == kDevelopmentRows - 1) break;
    DevelopmentRowTexts& t = texts.emplace_back();
    // A runner without a positive finish shows its abnormality mark, which is empty for a code
    // outside 1 to 6.
    t[0] = row.Finish > 0 ? std::to_string(row.Finish) : AbnormalityMark(row.Abnormality);
    t[1] = std::to_string(row.Umaban);
    t[2] = TrimmedName(row.HorseName);
    t[3] = DevelopmentTimeText(row.RunTime);
    t[4] = std::to_string(row.RunDistance);
    t[5] = TwoDecimals(row.Speed);
    t[6] = std::to_string(row.Waku);
  }
  return texts;
}

std::optional<PaintColour> MarkColour(int32_t umaban, const DevelopmentMarks& marks) {
  // Unset marks are 0 as well, so without this test a runner numbered 0 would match one of them.
  if (umaban == 0) return std::nullopt;
  if (umaban == marks.ThisHorse) return kRedColour;
  if (umaban == marks.Winner) return kYellowColour;
  if (umaban == marks.Picked) return kAquaColour;
  return std::nullopt;
}

DevelopmentCellView DevelopmentCell(const std::vector<FieldRunner>& field,
                                    const std::vector<DevelopmentRowTexts>& texts, int row, int col,
                                    const DevelopmentMarks& marks, const FieldAverages& averages) {
  DevelopmentCellView cell;
  if (col < 0 || col >= kDevelopmentColumns) return cell;
  if (row == 0) {
    cell.text = DevelopmentHeaders()[col];
    cell.style.background = kHeaderColour;
    cell.style.align = ReviewAlign::Centre;
    return cell;
  }
  // Set before the range check, so the name column is left-aligned in blank rows too.
  if (col == 2) cell.style.align = ReviewAlign::Left;
  if (row < 1 || static_cast<size_t>(row) > texts.size() ||
      static_cast<size_t>(row) > field.size()) {
    return cell;
  }
  const FieldRunner& runner = field[static_cast<size_t>(row) - 1];
  cell.text = texts[static_cast<size_t>(row) - 1][static_cast<size_t>(col)];
  // A DistanceText of "-" switches off both comparisons with the averages below.
  const bool timed = averages.DistanceText != "-";
  if (col == 1) {
    cell.style.background = ReviewBracketColour(runner.Waku).value_or(kAquaColour);
    const bool light =
        cell.style.background == kYellowColour || cell.style.background == kWhiteColour;
    if (!light) cell.style.text = kWhiteColour;
  } else if (col == 2) {
    cell.style.background = MarkColour(runner.Umaban, marks);
    if (cell.style.background == kRedColour) cell.style.text = kWhiteColour;
  } else if (col == 4) {
    if (timed && runner.RunDistance > averages.Distance) {
      cell.style.background = PaintColour{199, 165, 204};
    }
  } else if (col == 5) {
    if (runner.Speed != 0 && timed && runner.Speed < averages.Speed) {
      cell.style.background = PaintColour{220, 220, 220};
    }
    // Compared as text, so every runner whose speed prints like the best one is highlighted. It
    // comes last and so replaces the grey of a below-average speed.
    if (cell.text == averages.BestSpeedText) cell.style.background = kStrongColour;
  }
  return cell;
}

int32_t PickAt(const std::vector<FieldRunner>& rows, int row, bool diagramsShown) {
  if (!diagramsShown || row < 1 || static_cast<size_t>(row) > rows.size()) return 0;
  return rows[row - 1].Umaban;
}

}  // namespace kv
