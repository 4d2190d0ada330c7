/*
 * Fills the card's grid of stored texts from a race's runners. CardGridTexts writes the header
 * row, then the runner, index and finish columns of each runner's row. The fill functions change
 * only their own columns of a grid the caller owns, so one group can be refreshed without
 * rebuilding the rest. Those that take a row number ignore one outside the runner rows.
 */
#include "card/CardGrid.h"

#include <string_view>

#include "card/IndexMath.h"
#include "card/OddsLine.h"
#include "platform/ShiftJis.h"

namespace kv {
namespace {

// Indexed by column, so the order must match the cell numbers used below. CardHeaderText replaces
// entries 5 and 8 when the buttons ask for it.
constexpr const char* kHeaders[kCardColumns] = {
    "",     "番",   "馬名",   "騎手",   "前走騎手", "調教師", "間", "前", "テン",
    "着指", "着補", "レベル", "補正値", "ロス",     "内",     "中", "外", "着"};

bool IsRunnerRow(int row) { return row >= 1 && row < kCardRows; }

}  // namespace

std::string CardHeaderText(int column, const CardState& state) {
  if (column < 0 || column >= kCardColumns) return {};
  if (column == 5 && state.OddsShown) return Utf8ToSjis("単勝");
  if (column == 8 && state.Pace == PaceKind::Agari) return Utf8ToSjis("上がり");
  return Utf8ToSjis(kHeaders[column]);
}

CardView ViewOf(const CardState& state) {
  // The values are matched by position to the members of CardView, so reordering that struct means
  // changing this line too. The standard time follows the same pace button as the index.
  return CardView{state.Mode, state.Pace, state.RaceTrackCode, state.RaceDate,
                  state.Pace == PaceKind::Ten ? state.StdTen : state.StdLast};
}

void FillRunnerColumns(CardTexts& texts, int row, const RaceRunner& horse, const CardState& state) {
  if (!IsRunnerRow(row) || horse.RawLine.empty()) return;
  auto& cells = texts[static_cast<size_t>(row)];
  cells[0] = std::to_string(horse.Waku);
  cells[1] = std::to_string(horse.Umaban);
  cells[2] = horse.HorseName;
  cells[3] = horse.Jockey;
  // With odds shown, column 5 is left untouched, so texts written by FillOddsColumn survive a
  // refill of the row.
  if (!state.OddsShown) cells[5] = horse.Trainer;
}

void FillModeColumns(CardTexts& texts, int row, const RaceRunner& horse, const CardState& state) {
  // Returning early leaves the row's earlier texts in place; nothing is cleared here.
  if (!IsRunnerRow(row) || horse.Runs.empty()) return;
  auto& cells = texts[static_cast<size_t>(row)];
  const auto index = PaceCellIndex(horse, state.Mode, state.Pace, state.RaceTrackCode);
  // Assigned even without an index, so switching mode or pace removes the previous figure.
  cells[8] = index ? std::to_string(*index) : std::string();
  cells[9] = FinishIndexText(horse, state.Mode);
  cells[10] = CorrectedFinishIndexText(horse, state.Mode);
  cells[11] = std::to_string(FieldNumber(ModePart(horse.LevelText, state.Mode)));
  cells[12] = CorrectedLevelText(horse, state.Mode);
}

void FillIndexColumns(CardTexts& texts, int row, const RaceRunner& horse, const CardState& state) {
  if (!IsRunnerRow(row) || horse.Runs.empty()) return;
  const CardRow base = CardRowTexts(horse, ViewOf(state));
  auto& cells = texts[static_cast<size_t>(row)];
  cells[4] = base.PrevJockey;
  cells[6] = base.Interval;
  cells[7] = base.PrevFinish;
  // The mode cells are written here rather than copied from the CardRow, whose Pace is already a
  // time.
  FillModeColumns(texts, row, horse, state);
  for (size_t i = 0; i < 4; ++i) cells[13 + i] = base.Loss[i];
}

void FillOddsColumn(CardTexts& texts, std::string_view oddsLine, size_t runners) {
  // Starts at 1 to spare the header row and stops at row 18, even for a larger runner count. Row n
  // gets the odds of horse number n, so the rows must stand in horse number order.
  for (size_t n = 1; n <= runners && n < kCardRows; ++n) {
    texts[n][5] = OddsField(oddsLine, static_cast<int>(n));
  }
}

void FillFinishColumn(CardTexts& texts, int row, const RaceRunner& horse) {
  if (!IsRunnerRow(row)) return;
  texts[static_cast<size_t>(row)][17] =
      horse.RaceFinish > 0 ? std::to_string(horse.RaceFinish) : std::string();
}

CardTexts CardGridTexts(const MeetingRace& race, const CardState& state) {
  CardTexts texts;
  for (int c = 0; c < kCardColumns; ++c)
    texts[0][static_cast<size_t>(c)] = CardHeaderText(c, state);
  const auto& horses = *race.Horses;
  // Runner i goes to row i + 1 by its place in the list; runners beyond the eighteenth get no row.
  for (size_t i = 0; i < horses.size() && i + 1 < kCardRows; ++i) {
    const int row = static_cast<int>(i) + 1;
    FillRunnerColumns(texts, row, horses[i], state);
    FillIndexColumns(texts, row, horses[i], state);
    FillFinishColumn(texts, row, horses[i]);
  }
  return texts;
}

}  // namespace kv
