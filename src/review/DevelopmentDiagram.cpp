#include "review/DevelopmentDiagram.h"

#include <cmath>
#include <numbers>

#include "position/PositionLine.h"

namespace kv {
namespace {

struct ImagePlace {
  int left, top, centreX, centreY, baseAngle, rightPoint, leftPoint;
  int stripLeft, stripTop, stripRight, stripBottom;
  DiagramLine rail;
};

// The images run clockwise from the lower left: lower left, upper left, upper right, lower right.
// Each base angle is the middle of its quadrant. The two point columns mirror each other: the
// lower left image shows point 6 right-handed and point 2 left-handed, the lower right one the
// reverse.
constexpr std::array<ImagePlace, 4> kImages = {{
    {0, 200, 200, 0, 225, 6, 2, 200, 0, 250, 120, {200, 120, 250, 120}},
    {0, 0, 200, 200, 135, 5, 3, 200, 80, 250, 200, {200, 80, 250, 80}},
    {250, 0, 50, 200, 45, 3, 5, 0, 80, 50, 200, {0, 80, 50, 80}},
    {250, 200, 50, 0, 315, 2, 6, 0, 0, 50, 120, {50, 120, 0, 120}},
}};

// The order and lane (both less 1) of horse h at corner point p; nullopt when the race has no
// such point or the line no block for h.
struct Item {
  int order;
  int lane;
};
std::optional<Item> ItemAt(std::string_view line, int horse, int point) {
  const PositionLayout layout = PositionLayoutFor(PositionDistance(line));
  if (point > layout.points) return std::nullopt;
  const std::string_view block = PositionBlock(line, horse);
  if (block.empty()) return std::nullopt;
  // The highest point is stored first, each taking four characters, order then lane. In a layout
  // of 6 points, point 6 starts at 3 and point 2 at 3 + 4 * 4 = 19.
  const size_t pos = 3 + 4 * static_cast<size_t>(layout.points - point);
  // A recorded 0 becomes -1 here, which DiagramPoints skips.
  return Item{PositionField(block, pos, 2) - 1, PositionField(block, pos + 2, 2) - 1};
}

// Twice the cosine of a whole number of degrees where it is rational (multiples of 60° and 90°:
// 0, ±1/2, ±1), so that the points that land on exact halves are found as halves.
std::optional<int> TwiceRationalCos(int degrees) {
  const int a = ((degrees % 360) + 360) % 360;
  switch (a) {
    case 0:
      return 2;
    case 60:
    case 300:
      return 1;
    case 90:
    case 270:
      return 0;
    case 120:
    case 240:
      return -1;
    case 180:
      return -2;
    default:
      return std::nullopt;
  }
}

// n / 2 rounded to the nearest integer, halves to the even neighbour.
int HalfToEven(int n) {
  const int floor = n >= 0 ? n / 2 : -((-n + 1) / 2);
  if (n % 2 == 0) return floor;
  return floor % 2 == 0 ? floor : floor + 1;
}

// cos(degrees) x radius rounded, halves to even. The other angles have an irrational cosine, so
// the product is never a half and the double, taken at the reduced angle, rounds the right way.
int RoundedCosTimes(int degrees, int radius) {
  if (const std::optional<int> twice = TwiceRationalCos(degrees)) {
    return HalfToEven(*twice * radius);
  }
  const int a = ((degrees % 360) + 360) % 360;
  return static_cast<int>(std::nearbyint(std::cos(a * std::numbers::pi / 180.0) * radius));
}

int RoundedSinTimes(int degrees, int radius) { return RoundedCosTimes(90 - degrees, radius); }

}  // namespace

bool IsLeftHanded(int course) { return course == 4 || course == 5 || course == 7; }

DiagramImage DiagramImageAt(int index, bool leftHanded) {
  // An index outside 0-3 throws std::out_of_range; a negative one turns into a huge unsigned value
  // and throws as well.
  const ImagePlace& place = kImages.at(static_cast<size_t>(index));
  DiagramImage image;
  image.left = place.left;
  image.top = place.top;
  image.centreX = place.centreX;
  image.centreY = place.centreY;
  image.baseAngle = place.baseAngle;
  image.point = leftHanded ? place.leftPoint : place.rightPoint;
  image.stripLeft = place.stripLeft;
  image.stripTop = place.stripTop;
  image.stripRight = place.stripRight;
  image.stripBottom = place.stripBottom;
  image.rail = place.rail;
  // The finish is on the lower straight, left of the middle with the arrow pointing left for
  // right-handed courses, and mirrored for left-handed ones.
  if (!leftHanded && index == 0) {
    image.finish = true;
    image.finishLine = {200, 120, 200, 190};
    image.arrow = {{{215, 155, 180, 155}, {180, 155, 195, 149}, {180, 155, 195, 161}}};
  } else if (leftHanded && index == 3) {
    image.finish = true;
    image.finishLine = {50, 120, 50, 190};
    image.arrow = {{{35, 155, 70, 155}, {70, 155, 55, 149}, {70, 155, 55, 161}}};
  }
  return image;
}

DiagramArea DiagramAreaOf(std::string_view positionLine) {
  DiagramArea area;
  if (positionLine.empty()) return area;
  const int track = PositionTrackCode(positionLine);
  if (track >= 11 && track <= 22) {
    area.shown = true;
    area.background = {118, 178, 118};
  } else if (track >= 23 && track <= 28) {
    area.shown = true;
    area.background = {205, 187, 144};
  } else if (track == 10 || track == 29) {
    area.panelText = "直線";
  } else {
    area.panelText = "障害";
  }
  return area;
}

std::array<std::vector<DiagramPoint>, 4> DiagramPoints(std::string_view line) {
  std::array<std::vector<DiagramPoint>, 4> points;
  const bool left = IsLeftHanded(PositionField(line, 9, 2));
  const int s = left ? 1 : -1;
  const int runners = PositionRunnerCount(line);
  for (int index = 0; index < 4; ++index) {
    const DiagramImage image = DiagramImageAt(index, left);
    std::vector<std::pair<int, Item>> items;
    int largest = -1;
    for (int h = 1; h <= runners; ++h) {
      auto item = ItemAt(line, h, image.point);
      if (!item) continue;
      largest = std::max(largest, item->order);
      items.emplace_back(h, *item);
    }
    const int imageAngle = image.baseAngle + largest * s;
    for (const auto& [h, item] : items) {
      if (item.order < 0 || item.lane < 0) continue;
      const int angle = imageAngle - s * 2 * item.order;
      const int radius = 127 + 7 * item.lane;
      points[static_cast<size_t>(index)].push_back(
          {h, image.centreX + RoundedCosTimes(angle, radius),
           image.centreY - RoundedSinTimes(angle, radius)});
    }
  }
  return points;
}

}  // namespace kv
