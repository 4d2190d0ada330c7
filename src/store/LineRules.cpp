/*
 * Settles, for each kind of line file, what sort of record it takes, whether a given record has a
 * place there and which bytes of it are kept. StoredForm cuts at fixed positions without checking
 * the record first, so CheckLineRecord has to pass before it. The functions share no state; each
 * turns on the LineRule, so a new rule has to be considered in all of them.
 */
#include "store/LineRules.h"

#include "platform/ShiftJis.h"
#include "store/DaySlots.h"
#include "store/JvRecord.h"
#include "store/LineFile.h"
#include "store/StoreEncoding.h"

namespace kv {
namespace {

constexpr size_t kEntryRaceBytes = 890;

// A field that yields no number fails just like one out of range.
bool InRange(std::string_view record, size_t pos, int low, int high) {
  auto value = FieldDigits(record, pos, 2);
  return value && *value >= low && *value <= high;
}

}  // namespace

RecordKind KindOf(LineRule rule) {
  switch (rule) {
    case LineRule::ResultRace:
    case LineRule::OtherRace:
    case LineRule::EntryRace:
      return RecordKind::RA;
    case LineRule::Payout:
      return RecordKind::HR;
    // The runner rules land here, and so would a new rule without a case of its own.
    default:
      return RecordKind::SE;
  }
}

std::string_view WriterName(LineRule rule) {
  switch (rule) {
    case LineRule::ResultRace:
      return "WriteResultRace";
    case LineRule::ResultRunner:
      return "WriteResultRunner";
    case LineRule::OtherRace:
      return "WriteOtherRace";
    case LineRule::OtherRunner:
      return "WriteOtherRunner";
    case LineRule::EntryRace:
      return "WriteEntryRace";
    case LineRule::EntryRunner:
      return "WriteEntryRunner";
    case LineRule::Payout:
      return "WritePayout";
  }
  return "";
}

std::string CheckLineRecord(LineRule rule, std::string_view record) {
  RecordKind kind = KindOf(rule);
  size_t length = RecordLength(kind);
  if (record.size() < length) {
    return "shorter than " + std::to_string(length) + " bytes";
  }
  if (!IsWholeRecord(record, kind)) return "line break inside the record";
  if (!ParseYmd(CreationDate(record))) return "creation date is not a date";
  switch (rule) {
    case LineRule::ResultRace:
    case LineRule::Payout:
      if (!InRange(record, 24, 1, 99)) return "day of the meeting is not 01-99";
      if (!InRange(record, 26, 1, 12)) return "race number is not 01-12";
      break;
    case LineRule::ResultRunner:
      if (!InRange(record, 24, 1, 99)) return "day of the meeting is not 01-99";
      if (!InRange(record, 26, 1, 12)) return "race number is not 01-12";
      if (!InRange(record, 29, 1, 18)) return "horse number is not 01-18";
      break;
    case LineRule::EntryRace:
      // The meeting-day line keeps meeting and day as one hexadecimal digit each.
      if (!InRange(record, 20, 1, 10)) return "course is not a JRA course 01-10";
      if (!InRange(record, 22, 1, 15)) return "meeting number is not 01-15";
      if (!InRange(record, 24, 1, 15)) return "day of the meeting is not 01-15";
      if (!InRange(record, 26, 1, 12)) return "race number is not 01-12";
      break;
    // The remaining rules place a line by its key, not by a computed line number, so no range is
    // needed.
    default:
      break;
  }
  return "";
}

std::string StoredForm(LineRule rule, std::string_view record) {
  switch (rule) {
    case LineRule::EntryRace:
      return std::string(record.substr(0, kEntryRaceBytes));
    case LineRule::EntryRunner: {
      // The pieces are joined without separators, so record byte 289 moves to byte 105 of the
      // line, 360 to 149 and 382 to 155.
      std::string line(Field(record, 1, 104));
      line += Field(record, 289, 44);
      line += Field(record, 360, 6);
      line += Field(record, 382, 6);
      return line;
    }
    default:
      return std::string(StoredLine(record, KindOf(rule)));
  }
}

}  // namespace kv
