#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace kv {

// The conventions of delivered JV-Data files that the folder-backed JV-Link relies on. A delivered
// file "*.jvd" holds whole records of one record type, each ending in CR LF.

// The file's timestamp: the last run of 14 digits in its name ("yyyymmddhhnnss"; of a longer run
// of digits, its last 14). nullopt when the name holds no 14 digits in a row.
std::optional<std::string> JvFileTimestamp(std::string_view fileName);

// The 4-letter data spec ID a record type is delivered under: "RACE" for RA, SE, HR, H1, H6,
// O1-O6, WF, JG; "DIFF" for UM, KS, CH, BR, BN, RC; empty for any other type.
std::string_view DataSpecIdOf(std::string_view recordType);

// The fixed length of a record type in bytes, CR LF included (RA 1272, SE 555, HR 719, O1 962,
// KS 4173, RC 501); nullopt for types whose records are taken up to their CR LF instead.
std::optional<size_t> JvRecordLength(std::string_view recordType);

// True when `dataSpec` is a non-empty run of 4-letter data spec IDs that JV-Link knows
// (TOKU, RACE, DIFF, BLOD, SNAP, SLOP, WOOD, YSCH, HOSE, HOYU, COMM, MING, DIFN, BLDN, SNPN,
// HOSN). Only RACE and DIFF have files behind them here; the others select nothing.
bool IsValidDataSpec(std::string_view dataSpec);

// True when `dataSpec` names a stream of real-time data: "0B" followed by two digits.
bool IsValidRealtimeSpec(std::string_view dataSpec);

// True for "yyyymmddhhnnss" with a real calendar date and a time of day.
bool IsValidJvTime(std::string_view time);

// True for a 16-digit race key (yyyymmdd, course, meeting, day, race) with a real date.
bool IsValidRaceKey(std::string_view key);

// True for a 16-digit race key or an 8-digit date "yyyymmdd", with a real date.
bool IsValidRealtimeKey(std::string_view key);

// True when `name` can only mean a file directly inside a folder: not empty, not "." or "..",
// no "/", "\\", ":" or NUL.
bool IsPlainFileName(std::string_view name);

// The length of the record that starts at `offset` of a delivered file's `content`, checked as
// TakeJvRecord checks it; jv::kCorruptFile (and `problem`) as there.
int MeasureJvRecord(std::string_view content, size_t offset, std::string* problem = nullptr);

// Checks every record from `offset` (a record start) to the end of `content` as TakeJvRecord
// would on reaching it: jv::kOk, or the first unsound record's error and `problem`.
int CheckJvRecords(std::string_view content, size_t offset, std::string* problem = nullptr);

// Cuts the record that starts at `offset` of a delivered file's `content`. A type with a fixed
// length must have all its bytes and end in CR LF there; other types run to their first CR LF.
// On success returns the length (> 0), sets `record` and advances `offset`; returns
// jv::kCorruptFile for a record cut short, one that does not end in CR LF or one longer than
// kJvReadBufferSize, leaving `offset` where it was, and says in `problem` (when given) what is
// wrong: the offset, the record type and the length it needs.
int TakeJvRecord(std::string_view content, size_t& offset, std::string& record,
                 std::string* problem = nullptr);

}  // namespace kv
