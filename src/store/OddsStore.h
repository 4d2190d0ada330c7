#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace kv {

class Progress;
class StoreBatch;
class StoreReport;

// The odds files O_DATA/yyyy/TA yyyy c k.dat: 12 lines of 224 characters per meeting day, line
// (day-1)*12 + race-1 holding the announcement time and 18 × (win, place low, place high) odds of
// a race (docs/store-format.md). A slot without odds holds the filler line; final odds (time
// "00000000") are never overwritten; otherwise the record filed last wins.

// The line of a free slot: 8 blanks and 216 "0".
std::string OddsFillerLine();
// The 224-character line of an "O1" record.
std::string OddsLine(std::string_view record);

// Files every 962-byte "O1" record of a delivered file's `content` in order. Makes the year
// folders (throws KvError("Cannot create" + folder) when that fails; records filed before stay
// filed). Each touched odds file is read once and rewritten once, atomically; with `batch` set the
// records go to it and are written at its Flush, which the caller owes also when this throws.
// Refused records (too short, bad year/course/meeting/day/race) are reported and skipped.
// Progress: SetMax(record count), Step per record, SetMax(0) at the end. Returns true when the
// content was worked through.
bool StoreOdds(const std::filesystem::path& dataDir, std::string_view content, Progress& progress,
               StoreReport* report = nullptr, StoreBatch* batch = nullptr);

// Why an "O1" record cannot be filed whatever its file holds ("" when it can).
std::string CheckOdds(std::string_view record);
// Files one record that passed CheckOdds into the lines of its odds file; true when they changed.
bool ApplyOdds(std::vector<std::string>& lines, std::string_view record);

// The odds line of day `day`, race `race` of an odds file (name without ".dat"); "" when missing.
std::string ReadOddsLine(const std::filesystem::path& fileName, int day, int race);

}  // namespace kv
