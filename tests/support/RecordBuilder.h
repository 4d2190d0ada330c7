#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace kv {

// Builds a fixed-length JV-Data record for a test: `length` bytes (CR LF included) filled with
// blanks and ending in CR LF, with fields set by 1-based byte position, as the JV-Data layouts name
// them. Values are bytes (Shift-JIS for text fields).
class RecordBuilder {
 public:
  RecordBuilder(std::string_view type, size_t length);
  // Writes `value` at 1-based position `pos`; throws std::out_of_range if it would touch CR LF.
  RecordBuilder& Set(size_t pos, std::string_view value);
  // Writes `value` zero-padded to `width` digits.
  RecordBuilder& SetNumber(size_t pos, long long value, int width);
  const std::string& bytes() const { return m_bytes; }
  operator const std::string&() const { return m_bytes; }

 private:
  std::string m_bytes;
};

}  // namespace kv
