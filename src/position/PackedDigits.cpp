/*
 * Walks the text two characters at a time and joins their nibbles into one byte: "12A" becomes
 * 0x12 0xA0, and a character such as 'x' gives a zero nibble instead of an error.
 */
#include "position/PackedDigits.h"

namespace kv {
namespace {

int NibbleOf(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return 0;
}

}  // namespace

void AppendPackedDigits(std::string& out, std::string_view digits) {
  out.reserve(out.size() + (digits.size() + 1) / 2);
  for (size_t i = 0; i < digits.size(); i += 2) {
    const int high = NibbleOf(digits[i]);
    const int low = i + 1 < digits.size() ? NibbleOf(digits[i + 1]) : 0;
    out.push_back(static_cast<char>((high << 4) | low));
  }
}

std::string PackDigits(std::string_view digits) {
  std::string out;
  AppendPackedDigits(out, digits);
  return out;
}

}  // namespace kv
