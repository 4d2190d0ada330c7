#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "card/CardGrid.h"

namespace kv {

// How every cell of the race card looks: a pure function of the stored texts and the card's
// state. The window paints exactly what it returns and `kelvane-cli card --styles` prints it.

// A colour is either a fixed RGB value or one of the system colours the widget takes from its
// palette (the CLI writes the default palette's value, DefaultRgb).
struct CellColour {
  enum class Role : uint8_t { Rgb, Grid, ButtonText };
  Role role = Role::Rgb;
  uint32_t rgb = 0;  // 0xRRGGBB when role is Rgb

  static CellColour Of(uint32_t value) { return {Role::Rgb, value}; }
  static CellColour Grid() { return {Role::Grid, 0}; }
  static CellColour ButtonText() { return {Role::ButtonText, 0}; }
  bool operator==(const CellColour&) const = default;
};

// The palette values of the system colours as the application's default palette has them.
uint32_t DefaultRgb(CellColour colour);
// "#rrggbb".
std::string ColourHex(uint32_t rgb);

enum class CellAlign : uint8_t { Left, Right, Center };

struct CellStyle {
  std::string Text;   // UTF-8, what the cell shows (for columns 9 and 10 without the arrow)
  std::string Arrow;  // columns 9 and 10: "↑" for mark "U", "↓" for "D", else ""
  CellAlign Align = CellAlign::Right;
  CellColour Background = CellColour::Grid();
  CellColour Foreground = CellColour::ButtonText();
};

// The column-wide values that the colourings of columns 8, 11 and 12 compare against.
struct ColumnPeaks {
  int32_t Pace = 0;            // highest number of column 8 (0 when none)
  int32_t Level = 0;           // highest non-zero number of column 11
  int32_t CorrectedLevel = 0;  // highest non-zero number of column 12
};
ColumnPeaks PeaksOf(const CardTexts& texts);

// The style of cell (row, column); rows 0-18, columns 0-17. `peaks` must be PeaksOf(texts).
CellStyle CardCellStyle(const CardTexts& texts, const ColumnPeaks& peaks, int row, int column,
                        const CardState& state);

// A stored text for a person: UTF-8 without the trailing blanks (half- and full-width) of its
// fixed-width field.
std::string DisplayText(std::string_view sjis);

// What the cell shows as one text: the arrow (or a blank for a blank mark) before the number in
// columns 9 and 10, otherwise the cell's text.
std::string ShownText(const CellStyle& style, const CardTexts& texts, int row, int column);

}  // namespace kv
