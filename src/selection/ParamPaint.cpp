/*
 * Chooses the cell colours of the rate window. For rate and count cells a row rule based on column
 * 3 decides first, and the cell's own thresholds are used only when that rule leaves the matter
 * open. Column 3 itself is coloured by the kind its header names, since rides, margins and paces
 * each have their own scale. A Shade without a value stands for the plain grid colour.
 */
#include "selection/ParamPaint.h"

#include "card/IndexMath.h"
#include "platform/ShiftJis.h"
#include "selection/ParamRates.h"

namespace kv {
namespace {

// The rides thresholds of a block of `days` meeting days: more rides make a busier jockey.
struct RideSteps {
  int Blue, Khaki, Coral;
};
RideSteps RideStepsFor(int days) {
  if (days == 1) return {5, 7, 9};
  if (days == 2) return {11, 15, 19};
  // Every count other than 1 or 2, 0 included, uses this widest scale.
  return {17, 23, 29};
}

Shade Steps(int32_t value, int32_t blue, int32_t khaki, int32_t coral) {
  // Each threshold is exclusive and the highest is tested first: on the one-day scale 5, 7, 9,
  // nine rides are khaki and ten are coral.
  if (value > coral) return kLightCoral;
  if (value > khaki) return kKhaki;
  if (value > blue) return kSkyBlue;
  return std::nullopt;
}

// The row rule shared by rate and count cells.
std::optional<Shade> RowRule(std::string_view valueText, bool hasHorseNumber) {
  // Two kinds of empty result differ here: Shade() means the rule has decided on the grid colour,
  // while std::nullopt below means it has not decided and the caller goes on.
  if (valueText.empty()) return hasHorseNumber ? Shade(kGainsboro) : Shade();
  if (ReadMarkedValue(valueText, true).Value == 0) return Shade(kGainsboro);
  return std::nullopt;
}

}  // namespace

RateValueKind RateValueKindOf(std::string_view header) {
  // The header arrives in Shift-JIS and is converted so that it can be compared with the UTF-8
  // literals.
  const std::string text = SjisToUtf8(header);
  if (text == "騎乗数") return RateValueKind::Rides;
  if (text == "着指" || text == "着補") return RateValueKind::Margin;
  if (text == "テン" || text == "上がり") return RateValueKind::Pace;
  return RateValueKind::Other;
}

Shade RateValueColour(std::string_view text, bool hasHorseNumber, const RateValueContext& context) {
  if (text.empty()) return hasHorseNumber ? Shade(kGainsboro) : Shade();
  const MarkedValue value = ReadMarkedValue(text, context.Kind == RateValueKind::Margin);
  if (value.Value == 0) return kGainsboro;
  const int32_t v = value.Value;
  const int32_t top = context.Top;
  switch (context.Kind) {
    case RateValueKind::Rides: {
      // With INT32_MAX as the last step coral cannot be reached, so Ave mode stops at khaki from
      // 10000 up.
      if (context.Mode == CardMode::Ave) return Steps(v, 4999, 9999, INT32_MAX);
      const int days =
          context.Mode == CardMode::New ? context.ThisWeekDayCount : context.PrevWeekDayCount;
      const RideSteps steps = RideStepsFor(days);
      return Steps(v, steps.Blue, steps.Khaki, steps.Coral);
    }
    case RateValueKind::Margin:
      return Steps(v, 994 - context.CardOffset, 999, 1004);
    case RateValueKind::Pace:
      return Steps(v, top - 30, top - 20, top - 10);
    case RateValueKind::Other:
      // With Top 80 and CardOffset 0, 80 is coral, 74 to 79 khaki and 69 to 73 sky blue; a larger
      // CardOffset widens only the sky blue band.
      if (v == top) return kLightCoral;
      if (v > top - 7) return kKhaki;
      if (v > top - context.CardOffset - 12) return kSkyBlue;
      return std::nullopt;
  }
  return std::nullopt;
}

Shade RateCellColour(int column, std::string_view rateText, std::string_view valueText,
                     bool hasHorseNumber, int windowOffset, bool jockeyAve) {
  if (auto rule = RowRule(valueText, hasHorseNumber)) return *rule;
  if (rateText.empty()) return std::nullopt;
  const int32_t rate = FieldNumber(rateText);
  if (rate > 100) return kMaxRateColour;
  const int32_t blue = jockeyAve ? 20 : 35;
  const int32_t khaki = jockeyAve ? 25 : 45;
  const int32_t coral = jockeyAve ? 30 : 55;
  if (rate > coral) return kLightCoral;
  if (rate > khaki) return kKhaki;
  // The offset lowers only the last step, and column 4 has one step more. Outside the jockey view,
  // a rate of 30 with offset 10 is pale turquoise in column 4 (30 > 15) but sky blue in the other
  // rate columns (30 > 25).
  if (column == 4) {
    if (rate > blue) return kSkyBlue;
    if (rate > (jockeyAve ? 15 : 25) - windowOffset) return kPaleTurquoise;
    return std::nullopt;
  }
  if (rate > blue - windowOffset) return kSkyBlue;
  return std::nullopt;
}

Shade CountCellColour(std::string_view valueText, bool hasHorseNumber) {
  if (auto rule = RowRule(valueText, hasHorseNumber)) return *rule;
  return std::nullopt;
}

std::string RateShownText(std::string_view rateText) {
  return rateText == "1000" ? std::string("MAX") : std::string(rateText);
}

bool RateShownCentred(std::string_view rateText) { return rateText == "1000"; }

}  // namespace kv
