#include "selection/SelectionColours.h"

namespace kv {

Rgb BracketColour(int32_t waku) {
  switch (waku) {
    case 1:
      return {255, 255, 255};
    case 2:
      return {0, 0, 0};
    case 3:
      return {198, 0, 0};
    case 4:
      return {0, 0, 255};
    case 5:
      return {255, 255, 0};
    case 6:
      return {34, 119, 34};
    case 7:
      return {255, 55, 0};
    case 8:
      return {243, 35, 157};
    default:
      return {0, 255, 255};
  }
}

bool BracketTextWhite(int32_t waku) { return waku != 1 && waku != 5; }

}  // namespace kv
