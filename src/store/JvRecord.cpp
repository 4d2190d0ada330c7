/*
 * Holds the byte lengths of the record kinds and what follows from them: buffers of fixed size,
 * the check before a record becomes a stored line, and the keys that identify lines. The keys
 * build on each other, starting from the race.
 */
#include "store/JvRecord.h"

#include <cstring>

namespace kv {

size_t RecordLength(RecordKind kind) {
  switch (kind) {
    case RecordKind::RA:
      return 1272;
    case RecordKind::SE:
      return 555;
    case RecordKind::HR:
      return 719;
    case RecordKind::O1:
      return 962;
    case RecordKind::KS:
      return 501;
    case RecordKind::RC:
      return 501;
    case RecordKind::DeLine:
      return 892;
    case RecordKind::DuLine:
      return 162;
  }
  return 0;
}

std::string_view RecordTypeName(RecordKind kind) {
  switch (kind) {
    case RecordKind::RA:
      return "RA";
    case RecordKind::SE:
      return "SE";
    case RecordKind::HR:
      return "HR";
    case RecordKind::O1:
      return "O1";
    case RecordKind::KS:
      return "KS";
    case RecordKind::RC:
      return "RC";
    case RecordKind::DeLine:
      return "DE";
    case RecordKind::DuLine:
      return "DU";
  }
  return "";
}

RecordBuffer::RecordBuffer(RecordKind kind) : m_kind(kind), m_bytes(RecordLength(kind), ' ') {}

bool RecordBuffer::Copy(std::string_view source) {
  // The size test comes before the assignment, so a refused source leaves the earlier content
  // whole.
  if (source.size() < m_bytes.size()) return false;
  m_bytes.assign(source.substr(0, m_bytes.size()));
  return true;
}

std::string_view RecordBuffer::Field(size_t pos, size_t length) const {
  // The kv:: prefix is needed because the member Field hides the free function of that name.
  return kv::Field(m_bytes, pos, length);
}

bool IsWholeRecord(std::string_view record, RecordKind kind) {
  size_t length = RecordLength(kind);
  // Must come before the memchr calls, which read length - 2 bytes without checking the end; for
  // RA that is 1270.
  if (record.size() < length) return false;
  const char* body = record.data();
  return std::memchr(body, '\r', length - 2) == nullptr &&
         std::memchr(body, '\n', length - 2) == nullptr;
}

std::string_view StoredLine(std::string_view record, RecordKind kind) {
  return record.substr(0, std::min(record.size(), RecordLength(kind) - 2));
}

std::string LineToRecord(std::string_view line) {
  std::string record(line);
  record += "\r\n";
  return record;
}

std::string RaceKey(std::string_view record) { return std::string(Field(record, 12, 16)); }

std::string RunKey(std::string_view record) {
  std::string key = RaceKey(record);
  key += Field(record, 29, 2);
  return key;
}

std::string RunnerKey(std::string_view record) {
  std::string key = RunKey(record);
  key += Field(record, 31, 10);
  return key;
}

// Leaves out the horse number, so a runner keeps its key when that number is assigned or changes.
std::string EntryRunnerKey(std::string_view record) {
  std::string key = RaceKey(record);
  key += Field(record, 31, 10);
  return key;
}

}  // namespace kv
