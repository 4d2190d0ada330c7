/*
 * Cuts fixed-position fields out of stored lines and converts them, answering malformed input with
 * an empty view, 0 or -1 instead of an error.
 */
#include "meetings/LineFields.h"

#include <cstdio>

namespace kv {

std::string_view Field(std::string_view line, size_t pos, size_t len) {
  // Position 0 has to be caught here, since pos - 1 would wrap around, and substr throws for a
  // start beyond the end.
  if (pos == 0 || pos > line.size()) return {};
  return line.substr(pos - 1, len);
}

int FieldInt(std::string_view line, size_t pos, size_t len) {
  std::string_view text = Field(line, pos, len);
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  // Nine digits reach at most 999999999, which a 32-bit int still holds.
  if (text.empty() || text.size() > 9) return 0;
  int value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return 0;
    value = value * 10 + (c - '0');
  }
  return value;
}

int HexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

std::string HexText(int value) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%X", static_cast<unsigned>(value < 0 ? 0 : value));
  return buffer;
}

}  // namespace kv
