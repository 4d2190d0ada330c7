#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "card/CardCells.h"
#include "selection/SelectionColours.h"

namespace kv {

// How the betting target rate window paints its cells (columns 3-9 of runner rows).

// What column 3 holds, by its header: "騎乗数" (jockey rides), "着指"/"着補" (a class-move mark
// and a finishing index), "テン"/"上がり" (a pace index) or any other index ("レベル", "補正値").
enum class RateValueKind { Rides, Margin, Pace, Other };
RateValueKind RateValueKindOf(std::string_view header);

// What colouring column 3 needs besides its text.
struct RateValueContext {
  RateValueKind Kind = RateValueKind::Other;
  CardMode Mode = CardMode::New;
  int32_t Top = 3;           // the column's top value
  int CardOffset = 0;        // the race card's HighlightOffset (0-10)
  int ThisWeekDayCount = 0;  // days of the current block (New mode rides)
  int PrevWeekDayCount = 0;  // days of the previous block (Max mode rides)
};

// Column 3's colour. An empty cell is grey when the row has a horse number.
Shade RateValueColour(std::string_view text, bool hasHorseNumber, const RateValueContext& context);

// A rate cell (column 4, 6 or 8): thresholds lowered by the window's own offset (0-10), the
// jockey view in Ave mode on its own lower scale, "1000" (MAX) RGB(199,165,204); then the row's
// value decides over this: an empty column 3 greys the cell (grid colour without a horse number),
// a column 3 of 0 greys it.
Shade RateCellColour(int column, std::string_view rateText, std::string_view valueText,
                     bool hasHorseNumber, int windowOffset, bool jockeyAve);

// A count cell (column 5, 7 or 9): grid colour with the same row rule.
Shade CountCellColour(std::string_view valueText, bool hasHorseNumber);

// A rate text as drawn: "1000" is "MAX" (centred), everything else as it stands.
std::string RateShownText(std::string_view rateText);
bool RateShownCentred(std::string_view rateText);

}  // namespace kv
