/*
 * Decides what a double-click on a card cell leads to: an action, a caution text or nothing.
 * CardDoubleClick passes row 0 to HeaderClick and handles runner rows itself. The checks run in a
 * fixed order and the first that applies gives the answer, so reordering them changes which
 * caution a user sees.
 */
#include "card/CardClicks.h"

#include "card/IndexMath.h"

namespace kv {
namespace {

constexpr const char* kNoParameters = "パラメーターファイルがありません。";
constexpr const char* kNoEarlierResults = "これ以前の成績データがありません。";
constexpr const char* kNewcomer = "この機能は新馬戦には対応していません。";
constexpr const char* kUnraced = "この機能は未出走戦には対応していません。";
constexpr const char* kJump = "この機能は障害レースには対応していません。";

CardClick Caution(const char* message) { return {CardClickAction::Caution, message}; }

bool IsRateColumn(int column) { return column == 3 || (column >= 8 && column <= 12); }

// The refusals shared by the rate windows and the furlong chart: newcomer and unraced classes,
// jump races.
CardClick RaceRefusal(const CardClickContext& context) {
  if (context.ClassCode == "701") return Caution(kNewcomer);
  if (context.ClassCode == "702") return Caution(kUnraced);
  if (IsJumpTrack(context.TrackCode)) return Caution(kJump);
  return {};
}

CardClick HeaderClick(int column, const CardClickContext& context) {
  if (!context.NumbersFixed) return {};
  // Column 3 needs no parameters and skips the class checks below: class "701" still gets the rate
  // window there, while column 9 gets the newcomer caution.
  if (!context.HasParameters && column != 3) return Caution(kNoParameters);
  if (!context.HasPrevWeek) return Caution(kNoEarlierResults);
  if (column != 3) {
    if (context.ClassCode == "701") return Caution(kNewcomer);
    if (context.ClassCode == "702") return Caution(kUnraced);
  }
  if (IsJumpTrack(context.TrackCode)) return Caution(kJump);
  // Tested last, so a header without a rate window, such as column 1, can still answer with a
  // caution.
  if (IsRateColumn(column)) return {CardClickAction::RateWindow, {}};
  return {};
}

}  // namespace

CardClick CardDoubleClick(int row, int column, const CardClickContext& context) {
  if (row == 0) return HeaderClick(column, context);
  if (row < 1 || row > 18 || !context.RowHasName) return {};
  if (column == 2) return {CardClickAction::HorseHistory, {}};
  if (column == 8 && context.NumbersFixed) {
    // A result with action None means no objection.
    CardClick refusal = RaceRefusal(context);
    if (refusal.Action != CardClickAction::None) return refusal;
    return {CardClickAction::FurlongChart, {}};
  }
  return {};
}

}  // namespace kv
