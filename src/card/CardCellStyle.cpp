/*
 * Works out how each cell of the race card looks from the raw cell texts. PeaksOf first finds the
 * highest figure of the columns that are coloured relative to the field; CardCellStyle then takes
 * those peaks, the texts and the card's state and picks text, alignment and colours by column.
 * ShownText joins the arrow and the text again for output as one string. Nothing is kept between
 * calls, so the peaks must come from the same texts that are being styled.
 */
#include "card/CardCellStyle.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <utility>

#include "base/BracketColours.h"
#include "card/OddsLine.h"
#include "platform/ShiftJis.h"

namespace kv {
namespace {

// Colours are 0xRRGGBB, the order in which ColourHex prints them.
constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kGrey = 0x808080;
constexpr uint32_t kLightGrey = 0xD3D3D3;
constexpr uint32_t kPaleTurquoise = 0xAFEEEE;
constexpr uint32_t kSkyBlue = 0x87CEEB;
constexpr uint32_t kKhaki = 0xF0E68C;
constexpr uint32_t kLightCoral = 0xF08080;
constexpr uint32_t kHeader = 0x7FD9DF;
constexpr uint32_t kIndexHeader = 0x7FFFD4;
constexpr uint32_t kJockeyChange = 0xFFE4E1;
constexpr uint32_t kNumbered = 0xF8F4E6;
constexpr uint32_t kPlum = 0xDDA0DD;
constexpr uint32_t kNoBracket = 0x00FFFF;

// A cell text read as a whole number: leading blanks, an optional minus and digits only; any
// other character (a class-move mark, say) makes it no number.
std::optional<int64_t> CellNumber(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool negative = false;
  if (i < text.size() && text[i] == '-') {
    negative = true;
    ++i;
  }
  // Blanks alone or a lone minus are no number. At most 12 digits are taken, so the sum below
  // cannot overflow int64_t.
  if (i == text.size() || text.size() - i > 12) return std::nullopt;
  int64_t value = 0;
  for (; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return std::nullopt;
    value = value * 10 + (text[i] - '0');
  }
  return negative ? -value : value;
}

// Empty and unreadable cells count as 0, which the colour rules mostly take as "no figure".
int64_t NumberOr0(std::string_view text) { return CellNumber(text).value_or(0); }

const std::string& Cell(const CardTexts& texts, int row, int column) {
  return texts[static_cast<size_t>(row)][static_cast<size_t>(column)];
}

// Row 0 holds the headings and is skipped. Cells that are no number are passed over, and a column
// without a positive number has the peak 0.
int32_t ColumnPeak(const CardTexts& texts, int column) {
  int64_t peak = 0;
  for (int row = 1; row < kCardRows; ++row) {
    if (auto value = CellNumber(Cell(texts, row, column))) peak = std::max(peak, *value);
  }
  return static_cast<int32_t>(peak);
}

std::string TrimmedRight(std::string_view text) {
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return std::string(text);
}

// True when the text starts with the one-character mark column: "U", "D" or a blank for no move. A
// single character is too short to hold a mark and a figure.
bool HasMark(std::string_view text) {
  return text.size() >= 2 && (text[0] == ' ' || text[0] == 'U' || text[0] == 'D');
}

void SetColour(CellStyle& style, uint32_t background) {
  style.Background = CellColour::Of(background);
}

void SetDark(CellStyle& style, uint32_t background) {
  style.Background = CellColour::Of(background);
  style.Foreground = CellColour::Of(kWhite);
}

void StyleBracket(CellStyle& style, const CardTexts& texts, int row) {
  const auto bracket = CellNumber(Cell(texts, row, 0));
  // The colour of column 1 comes from the bracket in column 0. Anything but 1 to 8 becomes 0,
  // which always gets white text.
  const int waku = bracket && *bracket >= 1 && *bracket <= 8 ? static_cast<int>(*bracket) : 0;
  style.Background = CellColour::Of(BracketRgb(waku).value_or(kNoBracket));
  const bool light = waku != 0 && !BracketTextWhite(waku);
  style.Foreground = light ? CellColour::ButtonText() : CellColour::Of(kWhite);
}

void StylePace(CellStyle& style, const CardTexts& texts, const ColumnPeaks& peaks, int row,
               const CardState& state) {
  const std::string& text = Cell(texts, row, 8);
  const int64_t value = NumberOr0(text);
  if (!text.empty()) {
    const int32_t standard = state.Pace == PaceKind::Ten ? state.StdTen : state.StdLast;
    // The raw figure is replaced by a time text even before the indexes are ready; only the
    // colours wait for them.
    style.Text = PaceTimeText(standard, static_cast<int32_t>(value));
  }
  if (!state.IndexesReady) return;
  // This is the base colour; the bands below replace it for figures near the peak.
  if (!Cell(texts, row, 1).empty()) SetColour(style, kNumbered);
  if (value == 0) return;
  // With a peak of 60, 51 to 60 is coral, 41 to 50 khaki and 31 to 40 sky blue; 30 and less keeps
  // the base colour.
  const int64_t m = peaks.Pace;
  if (value > m - 10) {
    SetColour(style, kLightCoral);
  } else if (value > m - 20) {
    SetColour(style, kKhaki);
  } else if (value > m - 30) {
    SetColour(style, kSkyBlue);
  }
}

// Splits the mark from the figure, then colours by fixed limits. "U 1005" becomes the arrow "↑"
// and the text "1005" but gets no colour, because the number is read from the whole text and "U"
// makes it 0. " 1005" has a blank mark, still reads as 1005 and turns coral.
void StyleFinishIndex(CellStyle& style, const std::string& text, const CardState& state) {
  if (HasMark(text)) {
    if (text[0] == 'U') style.Arrow = "↑";
    if (text[0] == 'D') style.Arrow = "↓";
    size_t first = 1;
    while (first < text.size() && text[first] == ' ') ++first;
    style.Text = text.substr(first);
  }
  const int64_t value = NumberOr0(text);
  if (value == 0) return;
  // The offset widens only the last band of each mode. Outside Ave, sky blue covers 995 to 999
  // with offset 0 and 990 to 999 with offset 5. In Ave it is pale turquoise that grows, from 990
  // to 994 down to 985.
  const int64_t offset = state.HighlightOffset;
  if (value > 1004) {
    SetColour(style, kLightCoral);
  } else if (value > 999) {
    SetColour(style, kKhaki);
  } else if (state.Mode == CardMode::Ave) {
    if (value > 994) {
      SetColour(style, kSkyBlue);
    } else if (value > 989 - offset) {
      SetColour(style, kPaleTurquoise);
    }
  } else if (value > 994 - offset) {
    SetColour(style, kSkyBlue);
  }
}

void StyleLevel(CellStyle& style, int64_t value, int64_t peak, const CardState& state) {
  // Zero has to leave here: in a column without figures the peak is 0 too, and every cell would
  // match it.
  if (!state.IndexesReady || value == 0) return;
  // With a peak of 80 and offset 0, 80 is coral, 74 to 79 khaki and 69 to 73 sky blue. Runners
  // that share the peak are all coral.
  if (value == peak) {
    SetColour(style, kLightCoral);
  } else if (value > peak - 7) {
    SetColour(style, kKhaki);
  } else if (value > peak - 12 - state.HighlightOffset) {
    SetColour(style, kSkyBlue);
  }
}

void StyleBracketLoss(CellStyle& style, const CardTexts& texts, int row, int column,
                      const CardState& state) {
  const int64_t bracket = NumberOr0(Cell(texts, row, 0));
  // Columns 14, 15 and 16 stand for brackets 1-3, 4-6 and 7-8. Only the cell of the runner's own
  // group can be coloured.
  const bool own = (column == 14 && bracket >= 1 && bracket <= 3) ||
                   (column == 15 && bracket >= 4 && bracket <= 6) ||
                   (column == 16 && bracket >= 7 && bracket <= 8);
  if (!own) return;
  const int64_t all = NumberOr0(Cell(texts, row, 13));
  const int64_t group = NumberOr0(Cell(texts, row, column));
  // The two figures must differ by at least KijunLevel. With KijunLevel 5 and 1000 in column 13, a
  // group figure of 995 turns plum and 1005 light grey, while 996 to 1004 stays plain.
  const int64_t slack = state.KijunLevel - 1;
  if (group > 0 && group + slack < all) {
    SetColour(style, kPlum);
  } else if (group > 0 && all + slack < group) {
    SetColour(style, kLightGrey);
  }
}

CellStyle HeaderStyle(const CardTexts& texts, int column) {
  CellStyle style;
  style.Text = DisplayText(Cell(texts, 0, column));
  style.Align = CellAlign::Center;
  const bool index = column == 3 || (column >= 8 && column <= 12);
  style.Background = CellColour::Of(index ? kIndexHeader : kHeader);
  return style;
}

}  // namespace

uint32_t DefaultRgb(CellColour colour) {
  switch (colour.role) {
    case CellColour::Role::Rgb:
      return colour.rgb;
    case CellColour::Role::Grid:
      return 0xFFFFFF;
    case CellColour::Role::ButtonText:
      return 0x000000;
  }
  return colour.rgb;
}

std::string ColourHex(uint32_t rgb) {
  // Room for "#", six digits and the terminator; the mask below keeps the number to six digits.
  char text[8];
  std::snprintf(text, sizeof text, "#%06x", rgb & 0xFFFFFF);
  return text;
}

ColumnPeaks PeaksOf(const CardTexts& texts) {
  return {ColumnPeak(texts, 8), ColumnPeak(texts, 11), ColumnPeak(texts, 12)};
}

CellStyle CardCellStyle(const CardTexts& texts, const ColumnPeaks& peaks, int row, int column,
                        const CardState& state) {
  // A position outside the table gets a default style, so the cell lookups below stay within the
  // texts.
  if (row < 0 || row >= kCardRows || column < 0 || column >= kCardColumns) return {};
  if (row == 0) return HeaderStyle(texts, column);
  CellStyle style;
  const std::string& text = Cell(texts, row, column);
  style.Text = DisplayText(text);
  // Column 5 changes sides with its content: right-aligned while it shows odds, left-aligned
  // otherwise.
  const bool leftAligned = (column >= 2 && column <= 4) || (column == 5 && !state.OddsShown);
  style.Align = leftAligned ? CellAlign::Left : CellAlign::Right;
  switch (column) {
    case 1:
      StyleBracket(style, texts, row);
      break;
    case 5:
      if (state.OddsShown && !text.empty()) {
        const OddsCellLook look = OddsCell(text);
        style.Text = look.text;
        if (look.rgb) style.Foreground = CellColour::Of(*look.rgb);
      }
      break;
    case 3:
    case 4: {
      // Columns 3 and 4 share this test, so both cells are coloured together. Trailing blanks do
      // not count as a difference, and an empty column 4 means there is nothing to compare.
      const std::string& previous = Cell(texts, row, 4);
      if (!previous.empty() && TrimmedRight(Cell(texts, row, 3)) != TrimmedRight(previous)) {
        SetColour(style, kJockeyChange);
      }
      break;
    }
    case 6: {
      const int64_t weeks = NumberOr0(text);
      // 14 to 26 is light grey; from 27 on the cell is dark grey with white text.
      if (weeks > 26) {
        SetDark(style, kGrey);
      } else if (weeks > 13) {
        SetColour(style, kLightGrey);
      }
      break;
    }
    case 8:
      StylePace(style, texts, peaks, row, state);
      break;
    case 9:
    case 10:
      StyleFinishIndex(style, text, state);
      break;
    case 11:
      StyleLevel(style, NumberOr0(text), peaks.Level, state);
      break;
    case 12:
      StyleLevel(style, NumberOr0(text), peaks.CorrectedLevel, state);
      break;
    case 13:
      if (NumberOr0(text) > 1009) SetDark(style, kGrey);
      break;
    case 14:
    case 15:
    case 16:
      StyleBracketLoss(style, texts, row, column, state);
      break;
    default:
      break;
  }
  return style;
}

std::string DisplayText(std::string_view sjis) {
  const bool ascii = std::all_of(sjis.begin(), sjis.end(),
                                 [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  // Pure ASCII is copied as it is; only a text with a byte from 0x80 up is converted.
  std::string text = ascii ? std::string(sjis) : SjisToUtf8(sjis);
  return WithoutTrailingBlanks(std::move(text));
}

std::string ShownText(const CellStyle& style, const CardTexts& texts, int row, int column) {
  // `style` must be the one made for this same cell. A marked cell without an arrow gets a blank
  // in its place: "U 1003" gives "↑1003" and " 1003" stays " 1003".
  if (row >= 1 && (column == 9 || column == 10) && HasMark(Cell(texts, row, column))) {
    return (style.Arrow.empty() ? std::string(" ") : style.Arrow) + style.Text;
  }
  return style.Text;
}

}  // namespace kv
