#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace kv {

// JV-Data records as JV-Link delivers them: fixed-length Shift-JIS byte strings ending in CR LF.
// Fields are addressed by 1-based byte position and byte length. Byte formats of the store files
// built from them: docs/store-format.md.

enum class RecordKind {
  RA,      // race record, 1272 bytes
  SE,      // runner record, 555 bytes
  HR,      // payout record, 719 bytes
  O1,      // win and place odds record, 962 bytes
  KS,      // jockey record: the first 501 of its 4173 bytes (code and data kind)
  RC,      // record-time record, 501 bytes
  DeLine,  // an entries race line + CR LF, 892 bytes
  DuLine,  // an entries runner line + CR LF, 162 bytes
};

// Buffer size of a kind (CR LF included), as in the table above.
size_t RecordLength(RecordKind kind);
// The two-letter record type ("RA", "SE", ...); "DE"/"DU" for the entries lines.
std::string_view RecordTypeName(RecordKind kind);

// Full length of a delivered "KS" record (the buffer keeps only its head).
inline constexpr size_t kJockeyRecordLength = 4173;

// A fixed-size buffer for one record kind. Copy takes the first RecordLength(kind) bytes of a
// source; a source shorter than that is refused (false) and leaves the buffer as it was, so no
// field is ever read past the bytes that were delivered.
class RecordBuffer {
 public:
  explicit RecordBuffer(RecordKind kind);
  bool Copy(std::string_view source);
  RecordKind Kind() const { return m_kind; }
  // All RecordLength(kind) bytes (blanks until the first successful Copy, then the record).
  std::string_view Bytes() const { return m_bytes; }
  std::string_view Field(size_t pos, size_t length) const;

 private:
  RecordKind m_kind;
  std::string m_bytes;
};

// The bytes at 1-based `pos`, `length` long, clipped to what `record` holds (never past its end;
// empty when `pos` lies beyond it).
// Defined here: the routing reads a dozen fields of every record.
inline std::string_view Field(std::string_view record, size_t pos, size_t length) {
  if (pos == 0 || pos > record.size()) return {};
  return record.substr(pos - 1, length);
}
inline bool AllDigits(std::string_view text) {
  if (text.empty()) return false;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}
// The field as a number when it is all ASCII digits (and not empty), else nullopt.
inline std::optional<int> FieldDigits(std::string_view record, size_t pos, size_t length) {
  std::string_view field = Field(record, pos, length);
  if (field.size() != length || !AllDigits(field) || length > 9) return std::nullopt;
  int value = 0;
  for (char c : field) value = value * 10 + (c - '0');
  return value;
}
// The field as a number; `fallback` when it is not all digits.
inline int FieldInt(std::string_view record, size_t pos, size_t length, int fallback = 0) {
  return FieldDigits(record, pos, length).value_or(fallback);
}

// True when `record` holds at least RecordLength(kind) bytes and none of the bytes a store line
// keeps of it (all but the closing CR LF) is a CR or LF, which would split the stored line.
bool IsWholeRecord(std::string_view record, RecordKind kind);

// The record without its closing CR LF (the first RecordLength(kind) - 2 bytes): a stored line.
std::string_view StoredLine(std::string_view record, RecordKind kind);
// A stored line turned back into its record: the line + CR LF.
std::string LineToRecord(std::string_view line);

// Common positions of "RA" and "SE" records.
inline std::string_view DataKind(std::string_view r) { return Field(r, 3, 1); }
inline std::string_view CreationDate(std::string_view r) { return Field(r, 4, 8); }
inline std::string_view RecordYear(std::string_view r) { return Field(r, 12, 4); }
inline std::string_view RecordMonthDay(std::string_view r) { return Field(r, 16, 4); }
inline std::string_view RecordDate(std::string_view r) { return Field(r, 12, 8); }
inline std::string_view CourseCode(std::string_view r) { return Field(r, 20, 2); }
inline std::string_view MeetingNumber(std::string_view r) { return Field(r, 22, 2); }
inline std::string_view MeetingDayNumber(std::string_view r) { return Field(r, 24, 2); }
inline std::string_view RaceNumber(std::string_view r) { return Field(r, 26, 2); }
inline std::string_view WeekdayCode(std::string_view r) { return Field(r, 28, 1); }  // "RA"
inline std::string_view HorseNumber(std::string_view r) { return Field(r, 29, 2); }  // "SE"
inline std::string_view RegistrationNumber(std::string_view r) { return Field(r, 31, 10); }

// Keys by which a writer finds a stored line; never stored in the files. Built from whatever
// bytes the record holds at their positions (a short, damaged line gives a short key that no
// whole record shares).
// RaceKey: positions 12-27 (year, MMDD, course, meeting, day, race), 16 bytes.
std::string RaceKey(std::string_view record);
// RunKey: RaceKey + horse number (29-30), 18 bytes; how the horse index names a run.
std::string RunKey(std::string_view record);
// RunnerKey: RaceKey + horse number + registration number (31-40), 28 bytes.
std::string RunnerKey(std::string_view record);
// EntryRunnerKey: RaceKey + registration number, 26 bytes.
std::string EntryRunnerKey(std::string_view record);

}  // namespace kv
