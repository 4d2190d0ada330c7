/*
 * Clamps each axis on its own: first to the far edge, then to 0, which therefore wins for an
 * oversized window.
 */
#include "base/ChildPlacement.h"

#include <algorithm>

namespace kv {

ChildSpot PlaceInView(ChildSpot proposed, int width, int height, int areaWidth, int areaHeight) {
  return {std::max(0, std::min(proposed.x, areaWidth - width)),
          std::max(0, std::min(proposed.y, areaHeight - height))};
}

}  // namespace kv
