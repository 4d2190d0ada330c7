#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/Records.h"
#include "card/CardCells.h"

namespace kv {

// The race card grid as the window holds it: 19 rows (a header row and one row per runner) of
// 18 columns of stored texts. Column 0 is the hidden bracket, 8 the pace index of the mode (drawn
// as a time), 9 and 10 a mark followed by a number; the other index columns hold plain numbers.
// Texts are what the records hold (Shift-JIS) or ASCII; the cell style turns them into what a
// cell shows.
constexpr int kCardRows = 19;
constexpr int kCardColumns = 18;
using CardTexts = std::array<std::array<std::string, kCardColumns>, kCardRows>;

// The buttons and values of the card that decide what its cells hold and how they look.
struct CardState {
  CardMode Mode = CardMode::New;
  PaceKind Pace = PaceKind::Ten;
  bool OddsShown = false;   // "オッズ" down: column 5 holds the odds field of the horse number
  int KijunLevel = 4;       // "基準", 1-5
  int HighlightOffset = 0;  // 0-10
  bool IndexesReady = false;
  int32_t RaceTrackCode = 0;
  std::string RaceDate;  // "yyyymmdd"
  int32_t StdTen = 0;    // the race's standard early and late three furlongs, tenths
  int32_t StdLast = 0;
};

// The header text of a column (row 0): "番", "馬名", ..., with "調教師" or "単勝" in column 5 and
// "テン" or "上がり" in column 8 as the buttons say; column 0 has none. Shift-JIS like every stored
// text.
std::string CardHeaderText(int column, const CardState& state);

// The card's view of a runner row as CardRowTexts computes it.
CardView ViewOf(const CardState& state);

// Row `row` (1-18) from a runner: bracket, horse number, name, jockey and trainer (columns 0-3
// and 5 unless odds are shown). A runner element that no runner line filled leaves the row empty.
void FillRunnerColumns(CardTexts& texts, int row, const RaceRunner& horse, const CardState& state);
// The index columns of row `row` after the runner's build: previous jockey (4), interval and
// previous finish (6, 7), the mode cells (8-12) and the losses (13-16).
void FillIndexColumns(CardTexts& texts, int row, const RaceRunner& horse, const CardState& state);
// Only the mode cells (8-12): what a mode or pace button redraws from the stored texts.
void FillModeColumns(CardTexts& texts, int row, const RaceRunner& horse, const CardState& state);
// Column 5 with odds shown: the 12-character odds field of horse number `row` from the race's
// odds line, for the rows 1 ... `runners`.
void FillOddsColumn(CardTexts& texts, std::string_view oddsLine, size_t runners);
// Column 17: the final position of the runner in this race, empty unless RaceFinish is above 0.
void FillFinishColumn(CardTexts& texts, int row, const RaceRunner& horse);

// The whole grid of a built race, as the window holds it once the build has finished (odds
// cells, which come from the odds store, are left empty).
CardTexts CardGridTexts(const MeetingRace& race, const CardState& state);

}  // namespace kv
