#pragma once

namespace kv {

struct ChildSpot {
  int x = 0;
  int y = 0;
};

// Where a child window of `width` x `height` goes in a frame's client area of `areaWidth` x
// `areaHeight` when the frame proposes `proposed`: moved left and up just enough to lie wholly in
// view, never past the area's top left. A window larger than the area keeps its top left in view.
ChildSpot PlaceInView(ChildSpot proposed, int width, int height, int areaWidth, int areaHeight);

}  // namespace kv
