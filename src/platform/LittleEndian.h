#pragma once

// Numbers of the program's own binary files (indexes and caches), stored little-endian in a fixed
// number of bytes whatever the machine.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace kv {

// Appends the low `width` bytes of `value`, lowest first.
inline void AppendLittleEndian(std::string& bytes, uint64_t value, size_t width) {
  for (size_t i = 0; i < width; ++i) bytes.push_back(static_cast<char>((value >> (8 * i)) & 0xff));
}

// The `width`-byte number at `at`; the caller has checked that the bytes are there.
inline uint64_t LittleEndianAt(std::string_view bytes, size_t at, size_t width) {
  uint64_t value = 0;
  for (size_t i = width; i-- > 0;) value = (value << 8) | static_cast<uint8_t>(bytes[at + i]);
  return value;
}

}  // namespace kv
