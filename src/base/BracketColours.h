#pragma once

#include <cstdint>
#include <optional>

namespace kv {

// The colours of the eight brackets that every window paints a horse number on: 1 white,
// 2 black, 3 RGB(198,0,0), 4 blue, 5 yellow, 6 RGB(34,119,34), 7 RGB(255,55,0),
// 8 RGB(243,35,157), as 0xRRGGBB; nullopt for any other bracket (each window has its own
// colour for a runner without one).
inline constexpr std::optional<uint32_t> BracketRgb(int waku) {
  constexpr uint32_t kBrackets[8] = {0xFFFFFF, 0x000000, 0xC60000, 0x0000FF,
                                     0xFFFF00, 0x227722, 0xFF3700, 0xF3239D};
  if (waku < 1 || waku > 8) return std::nullopt;
  return kBrackets[waku - 1];
}

// The number is written in white on every bracket but the light ones, 1 and 5.
inline constexpr bool BracketTextWhite(int waku) { return waku != 1 && waku != 5; }

}  // namespace kv
