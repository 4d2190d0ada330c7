#include "card/IndexMath.h"

#include <algorithm>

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
  // What "%.*lld" writes, without the cost of a formatted print: the race card's figures are
  // written tens of times per runner, and a whole store has close to a million runners.
  char digits[24];
  int count = 0;
  uint64_t magnitude = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
  while (magnitude > 0) {
    digits[count++] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  }
  const int padded = std::max(count, width);
  std::string text(static_cast<size_t>(padded + (value < 0 ? 1 : 0)), '0');
  size_t at = 0;
  if (value < 0) text[at++] = '-';
  at += static_cast<size_t>(padded - count);
  while (count > 0) text[at++] = digits[--count];
  return text;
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
