#pragma once

#include <string>

namespace kv {

// What a double-click in the race card grid asks for. The caution texts are the ones the card
// shows in the caution box (UTF-8); an empty Message with no action means the click does nothing.
enum class CardClickAction { None, Caution, RateWindow, HorseHistory, FurlongChart };

struct CardClick {
  CardClickAction Action = CardClickAction::None;
  std::string Message;  // for Caution
};

// What the card knows when a cell is double-clicked.
struct CardClickContext {
  bool NumbersFixed = false;   // every runner has a horse number
  bool HasParameters = false;  // ParamList holds lines
  bool HasPrevWeek = false;    // the previous meeting block has days
  std::string ClassCode;       // "701", "702", ...
  int TrackCode = 0;
  bool RowHasName = false;  // the runner row's name cell is not empty
};

// Row 0 is the header; runner rows are 1-18.
CardClick CardDoubleClick(int row, int column, const CardClickContext& context);

}  // namespace kv
