#pragma once

#include <string>

#include "sample/SampleRace.h"
#include "sample/SampleRecords.h"

namespace kv::sample {

// The race's position line: race key, distance, track code, runner count, then one block per horse
// number: two filler digits (the horse number) and, from the first measuring point to the last,
// running order and lane (two digits each, "00" where the runner was not recorded).
std::string PositionLine(const RaceContext& context, const RaceOutcome& race);

// One record of a position file: the digit count as a 32-bit little-endian integer, then the
// digits packed two to a byte, first digit in the high nibble (a filler 0 when the count is odd).
std::string PositionRecord(const std::string& line);

}  // namespace kv::sample
