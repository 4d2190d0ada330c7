/*
 * Fills fixed-length records in place. Put, PutNumber and PutWide all end in Put, which checks the
 * field and overwrites exactly its bytes, so the record never changes length.
 */
#include "sample/RecordBuffer.h"

#include <stdexcept>

namespace kv::sample {
namespace {

constexpr std::string_view kWideBlank = "\x81\x40";

}  // namespace

// length must be at least 2, since the line end is written at size - 2 and size - 1.
RecordBuffer::RecordBuffer(std::string_view type, int length)
    : m_bytes(static_cast<size_t>(length), ' ') {
  m_bytes[m_bytes.size() - 2] = '\r';
  m_bytes[m_bytes.size() - 1] = '\n';
  m_bytes.replace(0, type.size(), type);
}

void RecordBuffer::CheckField(Field field) const {
  // The last two bytes hold CR LF and are off limits: in a 555-byte record the last usable
  // position is 553.
  if (field.pos < 1 || field.len < 1 ||
      static_cast<size_t>(field.pos - 1 + field.len) > m_bytes.size() - 2) {
    throw std::logic_error("field at " + std::to_string(field.pos) + " outside the record");
  }
}

void RecordBuffer::Put(Field field, std::string_view bytes) {
  CheckField(field);
  if (bytes.size() > static_cast<size_t>(field.len)) {
    throw std::logic_error("value too long for the field at " + std::to_string(field.pos));
  }
  const size_t start = static_cast<size_t>(field.pos - 1);
  m_bytes.replace(start, bytes.size(), bytes);
  m_bytes.replace(start + bytes.size(), field.len - bytes.size(), field.len - bytes.size(), ' ');
}

void RecordBuffer::PutNumber(Field field, long long value) { Put(field, Digits(value, field.len)); }

void RecordBuffer::PutWide(Field field, std::string_view sjis) {
  CheckField(field);
  if (sjis.size() > static_cast<size_t>(field.len)) {
    throw std::logic_error("text too long for the field at " + std::to_string(field.pos));
  }
  // Only whole two-byte blanks are added: 2 bytes in a 5-byte field grow to 4, and Put fills the
  // fifth with a space.
  std::string padded(sjis);
  while (padded.size() + 2 <= static_cast<size_t>(field.len)) padded += kWideBlank;
  Put(field, padded);
}

void RecordBuffer::Fill(Field field, char c) {
  CheckField(field);
  m_bytes.replace(static_cast<size_t>(field.pos - 1), field.len, field.len, c);
}

std::string Digits(long long value, int width) {
  if (value < 0) throw std::logic_error("negative value for a digit field");
  std::string text = std::to_string(value);
  if (text.size() > static_cast<size_t>(width)) {
    throw std::logic_error(text + " does not fit " + std::to_string(width) + " digits");
  }
  return std::string(width - text.size(), '0') + text;
}

// 945 tenths (1:34.5) give 1 and 345, so "1345". Zero or less gives "0000"; 6000 or more throws,
// as the minutes need two digits.
std::string TimeDigits(int tenths) {
  if (tenths <= 0) return "0000";
  return Digits(tenths / 600, 1) + Digits(tenths % 600, 3);
}

}  // namespace kv::sample
