#include "review/ReviewStyle.h"

#include "platform/ShiftJis.h"
#include "shell/BracketColours.h"

namespace kv {

std::optional<PaintColour> ReviewBracketColour(int waku) {
  const std::optional<uint32_t> rgb = BracketRgb(waku);
  if (!rgb) return std::nullopt;
  return PaintColour{static_cast<uint8_t>(*rgb >> 16), static_cast<uint8_t>(*rgb >> 8),
                     static_cast<uint8_t>(*rgb)};
}

std::string NameWithoutBlanks(std::string_view sjis) {
  std::string name = SjisToUtf8(sjis);
  std::string out;
  out.reserve(name.size());
  for (size_t i = 0; i < name.size();) {
    if (name[i] == ' ') {
      ++i;
    } else if (name.compare(i, 3, "\xE3\x80\x80") == 0) {
      i += 3;
    } else {
      out += name[i++];
    }
  }
  return out;
}

RaceSurface RaceSurfaceOf(int32_t trackCode) {
  if (trackCode >= 10 && trackCode <= 22) return RaceSurface::Turf;
  if ((trackCode >= 23 && trackCode <= 26) || trackCode == 29) return RaceSurface::Dirt;
  return RaceSurface::Other;
}

}  // namespace kv
