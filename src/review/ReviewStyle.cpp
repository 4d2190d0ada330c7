#include "review/ReviewStyle.h"

#include "platform/ShiftJis.h"

namespace kv {

std::optional<PaintColour> ReviewBracketColour(int waku) {
  switch (waku) {
    case 1:
      return PaintColour{255, 255, 255};
    case 2:
      return PaintColour{0, 0, 0};
    case 3:
      return PaintColour{198, 0, 0};
    case 4:
      return PaintColour{0, 0, 255};
    case 5:
      return PaintColour{255, 255, 0};
    case 6:
      return PaintColour{34, 119, 34};
    case 7:
      return PaintColour{255, 55, 0};
    case 8:
      return PaintColour{243, 35, 157};
    default:
      return std::nullopt;
  }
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
