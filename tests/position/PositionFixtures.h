#pragma once

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "base/Progress.h"

namespace kv::testing {

// One runner block: two unread characters, then per measuring point from the first (P) to the last
// (1) its running order and lane.
inline std::string PositionBlockText(const std::vector<std::pair<int, int>>& orderLanePerPoint) {
  std::string block = "01";
  char item[8];
  for (const auto& [order, lane] : orderLanePerPoint) {
    std::snprintf(item, sizeof item, "%02d%02d", order, lane);
    block += item;
  }
  return block;
}

// A position line: race key, distance, track code, runner count and the blocks as given.
inline std::string PositionLineText(const std::string& raceKey, int distance, int trackCode,
                                    int runners, const std::vector<std::string>& blocks) {
  char head[16];
  std::snprintf(head, sizeof head, "%04d%02d%02d", distance, trackCode, runners);
  std::string line = raceKey + head;
  for (const auto& block : blocks) line += block;
  return line;
}

// Records what a core operation reports.
class RecordingProgress final : public Progress {
 public:
  void SetMax(int max) override { maxima.push_back(max); }
  void Step() override { ++steps; }
  void Yield() override {}
  void SetStatusText(std::string_view text) override { texts.emplace_back(text); }
  std::vector<int> maxima;
  int steps = 0;
  std::vector<std::string> texts;
};

}  // namespace kv::testing
