/*
 * Unpacks the 0xRRGGBB number of a bracket into an Rgb, cyan when there is none.
 */
#include "selection/SelectionColours.h"

#include "base/BracketColours.h"

namespace kv {

Rgb BracketColour(int32_t waku) {
  const uint32_t rgb = BracketRgb(waku).value_or(0x00FFFF);
  return {static_cast<uint8_t>(rgb >> 16), static_cast<uint8_t>(rgb >> 8),
          static_cast<uint8_t>(rgb)};
}

}  // namespace kv
