#pragma once

#include <string_view>

namespace kv {

// One race of the position data as a line of decimal digits (1-based character positions):
//   1-16  the race's RaceKey (date yyyymmdd, course, meeting, day, race; two digits each)
//  17-20  distance in metres      21-22  track code (51 and above: jump race)
//  23-24  number of runners n     25...  n runner blocks of B characters, horse number h at
//                                         25 + (h - 1) * B
// A block holds, after two unread characters, one item per measuring point from the first point
// of the race (P) down to the last (1): running order (2 digits, 1 = in front) and lane (2 digits,
// 1 = on the inside rail); 00 means not recorded. Points 2, 3, 5, 6, 8, 9, 11 and 12 lie on the
// corners. Fields that are not digits read as 0, and fields beyond the end of the line as absent,
// so a damaged line gives nominal values instead of garbage.

// True when the line begins as a race does: 24 digits (RaceKey, distance, track code and runner
// count) whose first eight are a real date. A record of no digits, or of zeros, is no race.
bool IsPositionRaceLine(std::string_view line);

// Measuring points P and block length B = 2 + 4 * P for a race distance.
struct PositionLayout {
  int points;
  int blockLength;
};
PositionLayout PositionLayoutFor(int distance);

// The decimal value of the `length` characters at 1-based `pos`; 0 when any of them lies beyond
// the line or is not a digit.
int PositionField(std::string_view line, size_t pos, size_t length);

int PositionDistance(std::string_view line);     // characters 17-20
int PositionTrackCode(std::string_view line);    // characters 21-22
int PositionRunnerCount(std::string_view line);  // characters 23-24

// The block of horse number h, or an empty view when the line has none for it: h outside 1..n, or
// a line shorter than 24 + h * B characters.
std::string_view PositionBlock(std::string_view line, int horseNumber);

// The actual distance run by horse number h in metres: the line's distance plus 2 m for every lane
// step away from the rail at every corner point of the race. Without a block, the line's distance.
int PositionRunDistance(std::string_view line, int horseNumber);

// The running order at the first corner: the order at point P - 1, or when that was not recorded at
// P - 4, P - 7, P - 10 in turn as far as the race has them; 0 when none was recorded or h has no
// block.
int PositionFirstOrder(std::string_view line, int horseNumber);

// The lane at point 2, the last corner point before the finish; 0 without a block.
int PositionLastLane(std::string_view line, int horseNumber);

}  // namespace kv
