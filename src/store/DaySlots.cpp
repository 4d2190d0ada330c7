/*
 * Decides which of a day's three slots an arriving course takes, without touching the slots, so
 * the same placement can be applied to other arrays.
 */
#include "store/DaySlots.h"

namespace kv {

SlotPlacement PlaceCourseInSlots(const std::array<int, 3>& held, int course) {
  SlotPlacement placement;
  switch (course) {
    case 5:  // 東京
    case 6:  // 中山
      placement.slot = 0;
      // With held {4, 0, 0}, course 5 takes slot 0 and 4 moves to slot 2.
      if (held[0] != 0 && held[0] != course) placement.moveToSlot2 = 0;
      break;
    case 3:  // 福島
    case 4:  // 新潟
      placement.slot = held[0] == 0 ? 0 : 2;
      break;
    case 8:  // 京都
    case 9:  // 阪神
      placement.slot = 1;
      if (held[1] != 0 && held[1] != course) placement.moveToSlot2 = 1;
      break;
    case 7:   // 中京
    case 10:  // 小倉
      placement.slot = held[1] == 0 ? 1 : 2;
      break;
    default:  // 札幌, 函館
      placement.slot = 2;
      break;
  }
  return placement;
}

}  // namespace kv
