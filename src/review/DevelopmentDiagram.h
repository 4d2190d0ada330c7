#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "review/ReviewStyle.h"

namespace kv {

// The four corner diagrams of a race development, drawn from its position line: four images of
// 250 x 200 pixels laid out two by two draw an oval track, one turn quarter each, and place every
// runner by its running order (angle) and lane (radius) at one corner point.

inline constexpr int kDiagramWidth = 250;
inline constexpr int kDiagramHeight = 200;

struct DiagramLine {
  int x1, y1, x2, y2;
};

// The fixed parts of one image.
struct DiagramImage {
  int left = 0, top = 0;         // place in the 500 x 400 area
  int centreX = 0, centreY = 0;  // centre of the turn; the infield circle has radius 120
  int baseAngle = 0;             // degrees
  int point = 0;                 // the corner point of the position line it shows
  int stripLeft = 0, stripTop = 0, stripRight = 0, stripBottom = 0;  // infield beyond the circle
  DiagramLine rail{};
  bool finish = false;  // the finish line (yellow, 4 px) and arrow (navy, 2 px) are drawn here
  DiagramLine finishLine{};
  std::array<DiagramLine, 3> arrow{};  // shaft and two head lines
};

// Courses 4, 5 and 7 (Niigata, Tokyo, Chukyo) run left-handed.
bool IsLeftHanded(int course);

// The image at index 0-3 for a left- or right-handed course.
DiagramImage DiagramImageAt(int index, bool leftHanded);

// What the diagram area shows for a position line: the diagrams on turf (11-22) or dirt (23-28)
// with their background; otherwise hidden, with "直線" (10, 29), "障害" (any other code) or nothing
// (no line) on the panel.
struct DiagramArea {
  bool shown = false;
  PaintColour background{};
  std::string panelText;
};
DiagramArea DiagramAreaOf(std::string_view positionLine);

// One runner's place in one image.
struct DiagramPoint {
  int umaban = 0;
  int x = 0;
  int y = 0;
};

// The runner points of the four images (horse numbers 1 to the line's runner count). An image
// whose corner point the race does not have, or runners without a recorded item there, give no
// point. The image's angle is its base angle moved by the largest order; a runner with order o
// and lane l (both from 0) lies at angle image angle - s * 2o degrees (s = +1 left-handed, -1
// right-handed) and radius 127 + 7l pixels, rounded to the nearest pixel (halves to even).
std::array<std::vector<DiagramPoint>, 4> DiagramPoints(std::string_view positionLine);

}  // namespace kv
