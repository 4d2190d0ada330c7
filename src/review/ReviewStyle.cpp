/*
 * Supplies bracket colours, names stripped of blanks and the turf or dirt class of a track code,
 * all without keeping state.
 */
#include "review/ReviewStyle.h"

#include "base/BracketColours.h"
#include "platform/ShiftJis.h"

namespace kv {

std::optional<PaintColour> ReviewBracketColour(int waku) {
  const std::optional<uint32_t> rgb = BracketRgb(waku);
  if (!rgb) return std::nullopt;
  // Each cast keeps the lowest byte, so 0x123456 splits into 0x12, 0x34 and 0x56.
  return PaintColour{static_cast<uint8_t>(*rgb >> 16), static_cast<uint8_t>(*rgb >> 8),
                     static_cast<uint8_t>(*rgb)};
}

std::string NameWithoutBlanks(std::string_view sjis) { return WithoutBlanks(SjisToUtf8(sjis)); }

RaceSurface RaceSurfaceOf(int32_t trackCode) {
  if (trackCode >= 10 && trackCode <= 22) return RaceSurface::Turf;
  // Codes 27 and 28 fall through to Other.
  if ((trackCode >= 23 && trackCode <= 26) || trackCode == 29) return RaceSurface::Dirt;
  return RaceSurface::Other;
}

}  // namespace kv
