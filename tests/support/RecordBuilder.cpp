/*
 * Fields are written through Set, which overwrites bytes in place, so the record keeps its length.
 */
#include "support/RecordBuilder.h"

#include <cstdio>
#include <stdexcept>

namespace kv {

RecordBuilder::RecordBuilder(std::string_view type, size_t length) : m_bytes(length, ' ') {
  if (length < 4) throw std::out_of_range("record too short");
  m_bytes[length - 2] = '\r';
  m_bytes[length - 1] = '\n';
  Set(1, type);
}

RecordBuilder& RecordBuilder::Set(size_t pos, std::string_view value) {
  // Position 0 is tested first because pos - 1 would wrap. In a 10-byte record, two bytes fit at 7
  // but throw at 8.
  if (pos == 0 || pos - 1 + value.size() > m_bytes.size() - 2) {
    throw std::out_of_range("field at " + std::to_string(pos) + " does not fit the record");
  }
  m_bytes.replace(pos - 1, value.size(), value);
  return *this;
}

RecordBuilder& RecordBuilder::SetNumber(size_t pos, long long value, int width) {
  char buffer[32];
  // The width is a minimum: 7 at width 3 gives 007, but 1234 keeps four digits.
  std::snprintf(buffer, sizeof buffer, "%0*lld", width, value);
  return Set(pos, buffer);
}

}  // namespace kv
