#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kv {

// Small arithmetic and text helpers shared by the race card's index calculations. Every index is
// integer arithmetic: times in tenths of a second, distances in metres, ratios in per mille.

// numerator / denominator rounded to the nearest integer, halves to the even neighbour, computed
// exactly in integers (the same result as rounding the floating-point quotient, without its
// representation error). denominator must not be 0.
int64_t NearestDiv(int64_t numerator, int64_t denominator);

// Mean of `count` values whose sum is `sum`, rounded to the nearest integer, halves to even;
// 0 when count is 0.
int32_t NearestMean(int64_t sum, int64_t count);

// value zero-padded to `width` digits ("%.4d"); a value too wide for its slot is written in full.
std::string ZeroPad(int64_t value, int width);

// Reads a field of digits as a number; blanks around the digits are ignored. A field that holds
// no digits, or anything else besides digits and blanks, reads as 0, so damaged store bytes can
// never throw or overflow.
int32_t FieldNumber(std::string_view field);

// A JV-Data time field (one minutes digit, then seconds and tenths as three digits) in tenths of a
// second: minutes * 600 + the three digits.
int32_t TimeTenths(std::string_view field);

// Track-code groups. The index calculations and the store readers use slightly different ranges
// on purpose; each caller picks the one its rule names.
inline bool IsTurfTrack(int32_t track) { return track >= 10 && track <= 22; }
// Dirt as the pace aggregations and the going read it: 23-26 and 29 (sand 27-28 excluded).
inline bool IsDirtTrack(int32_t track) { return (track >= 23 && track <= 26) || track == 29; }
// Dirt as the surface scale and the track variant read it: 23-29.
inline bool IsDirtOrSandTrack(int32_t track) { return track >= 23 && track <= 29; }
inline bool IsJumpTrack(int32_t track) { return track > 50; }

// Condition code as a class rank: the code itself, but 0 for 701, 702 and 703 (newcomer, unraced
// and maiden races share one class).
inline int32_t ClassRankOf(int32_t classCode) {
  return (classCode >= 701 && classCode <= 703) ? 0 : classCode;
}

}  // namespace kv
