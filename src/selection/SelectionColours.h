#pragma once

#include <cstdint>
#include <optional>

#include "base/BracketColours.h"

namespace kv {

// A cell colour of the selection windows. The windows map "no colour" (std::nullopt) to the
// grid's own colour.
struct Rgb {
  uint8_t R = 0;
  uint8_t G = 0;
  uint8_t B = 0;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};
using Shade = std::optional<Rgb>;

// The highlight palette, weakest to strongest, and the greys of stale or empty values.
inline constexpr Rgb kPaleTurquoise{175, 238, 238};
inline constexpr Rgb kSkyBlue{135, 206, 235};
inline constexpr Rgb kKhaki{240, 230, 140};
inline constexpr Rgb kLightCoral{240, 128, 128};
inline constexpr Rgb kGainsboro{220, 220, 220};
inline constexpr Rgb kHeaderColour{127, 217, 223};
inline constexpr Rgb kMaxRateColour{199, 165, 204};

// The background of a horse number by bracket 1-8 (any other bracket RGB(0,255,255)); whether its
// text is white is BracketTextWhite (base/BracketColours.h).
Rgb BracketColour(int32_t waku);

}  // namespace kv
