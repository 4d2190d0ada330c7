#pragma once

#include <array>

namespace kv {

// The three course slots of a race day, shared by the entries race files, the meeting-day lines
// and the calendar: the main eastern course (東京 05, 中山 06) in slot 0, or 福島 03 / 新潟 04 when
// slot 0 is free; the main western course (京都 08, 阪神 09) in slot 1, or 中京 07 / 小倉 10 when
// slot 1 is free; 札幌 01, 函館 02 and every course pushed out by 東京, 中山, 京都 or 阪神 in
// slot 2.
struct SlotPlacement {
  int slot = 2;          // where the arriving course goes
  int moveToSlot2 = -1;  // the slot whose course moves to slot 2 first, or -1
};

// Where JRA course `course` (1-10) goes on a day whose slots hold `held` (course numbers, 0 for a
// free slot). A course moved to slot 2, or a course sent to slot 2, replaces what slot 2 held.
SlotPlacement PlaceCourseInSlots(const std::array<int, 3>& held, int course);

// Applies a placement to any slot array: the displaced occupant first, then the new value.
template <class T>
void ApplySlotPlacement(std::array<T, 3>& slots, const SlotPlacement& placement, T value) {
  if (placement.moveToSlot2 >= 0) slots[2] = slots[placement.moveToSlot2];
  slots[placement.slot] = value;
}

}  // namespace kv
