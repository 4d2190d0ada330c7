/*
 * Integer rounding and fixed-width field parsing on which the index calculations rest; input that
 * cannot be read gives 0 instead of an error.
 */
#include "card/IndexMath.h"

#include <cstdio>

namespace kv {

int64_t NearestDiv(int64_t numerator, int64_t denominator) {
  if (denominator < 0) {
    numerator = -numerator;
    denominator = -denominator;
  }
  int64_t quotient = numerator / denominator;
  int64_t remainder = numerator % denominator;  // same sign as numerator
  int64_t twice = 2 * (remainder < 0 ? -remainder : remainder);
  // The sign comes from the numerator because the quotient may be 0: -2 / 3 has quotient 0 and
  // remainder -2, and must round to -1.
  int64_t step = numerator < 0 ? -1 : 1;
  // On a tie only an odd quotient moves: 5 / 2 stays 2, 7 / 2 goes from 3 to 4.
  if (twice > denominator || (twice == denominator && quotient % 2 != 0)) quotient += step;
  return quotient;
}

int32_t NearestMean(int64_t sum, int64_t count) {
  if (count == 0) return 0;
  return static_cast<int32_t>(NearestDiv(sum, count));
}

std::string ZeroPad(int64_t value, int width) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.*lld", width, static_cast<long long>(value));
  return buffer;
}

int32_t FieldNumber(std::string_view field) {
  size_t begin = 0;
  size_t end = field.size();
  while (begin < end && field[begin] == ' ') ++begin;
  while (end > begin && field[end - 1] == ' ') --end;
  // Nine digits at most, so the largest value, 999999999, fits an int32_t.
  if (begin == end || end - begin > 9) return 0;
  int32_t value = 0;
  for (size_t i = begin; i < end; ++i) {
    char c = field[i];
    if (c < '0' || c > '9') return 0;
    value = value * 10 + (c - '0');
  }
  return value;
}

int32_t TimeTenths(std::string_view field) {
  if (field.size() < 4) return 0;
  // "1345" is 1 * 600 + 345 = 945 tenths.
  return FieldNumber(field.substr(0, 1)) * 600 + FieldNumber(field.substr(1, 3));
}

}  // namespace kv
