#pragma once

#include <string>
#include <string_view>

#include "sample/RecordFields.h"

namespace kv::sample {

// One fixed-length JV-Data record being built: `length` bytes (CR LF included), blank-filled, the
// record type at position 1 and CR LF at the end. Writers refuse values that do not fit their field
// (std::logic_error): a generator bug must not shift later fields.
class RecordBuffer {
 public:
  RecordBuffer(std::string_view type, int length);

  // Bytes left-aligned in the field, the rest blank (text and code fields).
  void Put(Field field, std::string_view bytes);
  // A decimal number zero-padded to the field's width; negative or too wide values throw.
  void PutNumber(Field field, long long value);
  // Shift-JIS text padded with full-width blanks (a single blank byte when one byte is left).
  void PutWide(Field field, std::string_view sjis);
  // The same character repeated over the whole field ("0" for counts, "-" for odds markers).
  void Fill(Field field, char c);

  const std::string& Bytes() const { return m_bytes; }

 private:
  void CheckField(Field field) const;

  std::string m_bytes;
};

// Field helpers that need no buffer: zero-padded digits and the mSST time form.
std::string Digits(long long value, int width);
// Tenths of a second as JV-Data writes a race time: one minutes digit, then seconds and tenths.
std::string TimeDigits(int tenths);

}  // namespace kv::sample
