/*
 * Reads fields straight out of a race line by 1-based position, without copying. The functions for
 * one horse go through PositionBlock, which takes the block length from the line's distance and
 * checks the horse number against the runner count; they then read lanes or orders at fixed
 * positions in that block. The returned views point into the caller's line and must not outlive
 * it.
 */
#include "position/PositionLine.h"

#include "store/StoreEncoding.h"

namespace kv {

bool IsPositionRaceLine(std::string_view line) {
  if (line.size() < 24) return false;
  for (char c : line.substr(0, 24)) {
    if (c < '0' || c > '9') return false;
  }
  return ParseYmd(line.substr(0, 8)).has_value();
}

PositionLayout PositionLayoutFor(int distance) {
  if (distance <= 1400) return {4, 18};
  if (distance <= 2000) return {7, 30};
  return {13, 54};
}

int PositionField(std::string_view line, size_t pos, size_t length) {
  if (pos < 1 || pos - 1 + length > line.size()) return 0;
  int value = 0;
  for (char c : line.substr(pos - 1, length)) {
    if (c < '0' || c > '9') return 0;
    value = value * 10 + (c - '0');
  }
  return value;
}

int PositionDistance(std::string_view line) { return PositionField(line, 17, 4); }
int PositionTrackCode(std::string_view line) { return PositionField(line, 21, 2); }
int PositionRunnerCount(std::string_view line) { return PositionField(line, 23, 2); }

std::string_view PositionBlock(std::string_view line, int horseNumber) {
  if (horseNumber < 1 || horseNumber > PositionRunnerCount(line)) return {};
  const auto length = static_cast<size_t>(PositionLayoutFor(PositionDistance(line)).blockLength);
  // Horse 3 at 1600 m has blocks of 30 characters, so its block starts at index 24 + 2 * 30 = 84
  // and the line needs at least 114 characters.
  const size_t start = 24 + static_cast<size_t>(horseNumber - 1) * length;
  if (line.size() < start + length) return {};
  return line.substr(start, length);
}

int PositionRunDistance(std::string_view line, int horseNumber) {
  int distance = PositionDistance(line);
  const std::string_view block = PositionBlock(line, horseNumber);
  if (block.empty()) return distance;
  // Corner points come in pairs; their lanes sit at block positions g and g + 4.
  for (size_t group : {9u, 21u, 33u, 45u}) {
    // The block length ends the walk: a block of 18 has lanes at 9 and 13 only, and lanes 3 and 2
    // there add 4 + 2 = 6 m.
    if (group >= block.size()) break;
    for (size_t pos : {group, group + 4}) {
      const int lane = PositionField(block, pos, 2);
      if (lane > 1) distance += 2 * (lane - 1);
    }
  }
  return distance;
}

int PositionFirstOrder(std::string_view line, int horseNumber) {
  const std::string_view block = PositionBlock(line, horseNumber);
  // Orders at points P - 1, P - 4, P - 7 and P - 10.
  for (size_t pos : {7u, 19u, 31u, 43u}) {
    if (pos >= block.size()) break;
    const int order = PositionField(block, pos, 2);
    if (order > 0) return order;
  }
  return 0;
}

int PositionLastLane(std::string_view line, int horseNumber) {
  const std::string_view block = PositionBlock(line, horseNumber);
  if (block.empty()) return 0;
  // Counted from the end because the point numbers run down to 1: position 13 in a block of 18, 25
  // in one of 30.
  return PositionField(block, block.size() - 5, 2);
}

}  // namespace kv
