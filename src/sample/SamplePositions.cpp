/*
 * Turns a race into a string of fixed-width digits and packs such a string into bytes, with the
 * digit count in front so that a reader can find where each record ends.
 */
#include "sample/SamplePositions.h"

#include <cstdint>
#include <stdexcept>

#include "sample/RecordBuffer.h"

namespace kv::sample {

std::string PositionLine(const RaceContext& context, const RaceOutcome& race) {
  const RacePlan& plan = race.plan;
  std::string line = context.date + plan.courseCode + Digits(context.meeting, 2) +
                     Digits(context.day, 2) + Digits(plan.raceNo, 2) + Digits(plan.distance, 4) +
                     Digits(plan.track, 2) + Digits(static_cast<int>(race.runners.size()), 2);
  for (const Runner& runner : race.runners) {
    line += Digits(runner.horseNo, 2);
    // The first measuring point has the highest number and the last one sits at index 0, hence the
    // backward walk.
    for (int p = race.points; p >= 1; --p) {
      line += Digits(runner.order[size_t(p - 1)], 2) + Digits(runner.lane[size_t(p - 1)], 2);
    }
  }
  return line;
}

std::string PositionRecord(const std::string& line) {
  for (char c : line) {
    if (c < '0' || c > '9') throw std::logic_error("position lines hold digits only");
  }
  // Taken before the filler is added: "12345" gives length 5 and the bytes 12 34 50 in hex, so a
  // reader knows the final 0 is not part of the line.
  const uint32_t length = static_cast<uint32_t>(line.size());
  std::string record;
  for (int shift = 0; shift < 32; shift += 8) {
    record += static_cast<char>((length >> shift) & 0xFF);
  }
  std::string digits = line;
  if (digits.size() % 2 == 1) digits += '0';
  for (size_t i = 0; i < digits.size(); i += 2) {
    const int high = digits[i] - '0';
    const int low = digits[i + 1] - '0';
    record += static_cast<char>(high * 16 + low);
  }
  return record;
}

}  // namespace kv::sample
