#pragma once

#include <string>
#include <string_view>

#include "store/JvRecord.h"

namespace kv {

// The placement and replacement rules of the store's line files, one per file kind
// (docs/store-format.md), and what each kind takes of a record.
enum class LineRule {
  ResultRace,    // SR: RaceKey, line (day-1)*12 + race-1, replaced by same or newer
  ResultRunner,  // SU: RunnerKey, line (day-1)*216 + (race-1)*18 + horse-1, same or newer
  OtherRace,     // SL, SF: RaceKey, appended, replaced only by strictly newer
  OtherRunner,   // UL, UF: RunnerKey, appended and kept sorted by key, same or newer
  EntryRace,     // DE: RaceKey, 36 lines in three course slots, strictly newer
  EntryRunner,   // DU: EntryRunnerKey, 160-byte lines sorted by race, horse number and name
                 //     (as text), strictly newer
  Payout,        // HR (our own kind): RaceKey, line (day-1)*12 + race-1, same or newer
};

// The kind of record the files of `rule` hold: RA, SE or (our payouts) HR.
RecordKind KindOf(LineRule rule);

// The writer's operation name ("WriteResultRace", ...), used in reports.
std::string_view WriterName(LineRule rule);

// Why `record` cannot be filed under `rule` ("" when it can): too short for its kind, a line break
// inside it, a creation date that is not a date, or a day / race / horse number / course that
// has no place in the file's layout.
std::string CheckLineRecord(LineRule rule, std::string_view record);

// The bytes a file of `rule` keeps of a record: the record without CR LF (SR, SU, SL, SF, UL, UF),
// its first 890 bytes (DE), or the 160 bytes 1-104, 289-332, 360-365, 382-387 (DU).
std::string StoredForm(LineRule rule, std::string_view record);

}  // namespace kv
