/*
 * Checks how PlaceInView shifts a proposed position within a fixed area. An overhang is pulled
 * back to the far edge, as 832 - 700 = 132 for x, but never past 0: a width of 900 would give -68
 * and yields 0, so the top left corner stays visible.
 */
#include <gtest/gtest.h>

#include "base/ChildPlacement.h"

namespace kv {
namespace {

TEST(PlaceInView, ChildWindowsMoveJustEnoughToBeWhollyInView) {
  struct Case {
    const char* what;
    ChildSpot proposed;
    int width, height;
    int x, y;
  };
  // A client area of 832 x 540, as at the main window's default size.
  const Case cases[] = {
      {"in view already", {40, 30}, 600, 400, 40, 30},
      {"history placed beside the card", {760, 0}, 700, 480, 132, 0},
      {"below the bottom edge", {10, 300}, 600, 400, 10, 140},
      {"exactly fitting", {232, 140}, 600, 400, 232, 140},
      {"wider than the area", {500, 20}, 900, 400, 0, 20},
      {"higher than the area", {20, 50}, 400, 700, 20, 0},
      {"negative proposal", {-30, -5}, 200, 100, 0, 0},
  };
  for (const Case& c : cases) {
    const ChildSpot spot = PlaceInView(c.proposed, c.width, c.height, 832, 540);
    EXPECT_EQ(spot.x, c.x) << c.what;
    EXPECT_EQ(spot.y, c.y) << c.what;
  }
}

}  // namespace
}  // namespace kv
