#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "base/Records.h"

namespace kv {

// What loading a day could not read. The day still opens: races whose race file is missing stay
// empty (blank cells that cannot be opened), races whose runner file is missing have no runners.
struct MeetingLoadResult {
  // Store files the day needed that are missing or unreadable, relative to the store folder
  // ("S_DATA/2019/SR201953.dat"), in the order they were needed.
  std::vector<std::string> MissingFiles;
};

// Reads the races and runners of `day` (parsed by ParseMeetingDay) from the store under
// `dataDir`/Data into day.Courses, replacing whatever races and runners they held.
//
// A day with results (EntriesOnly false) reads, per course, lines (Nichi-1)*12 .. +11 of its
// meeting's SR file — a line counts only when its date (12-19) is the day's — and for each race
// the 18 SU lines of its day and race; runners sit at their horse numbers (element h-1).
//
// A day known only from entries reads the DE file of the date (a line counts when its course,
// meeting and day name one of the day's slots) and the DU file: while the numbers are not drawn
// (data kind 1 in the race line) runners follow in file order; for a final field (kind 2) they
// sit at their horse numbers; any other kind adds none. Elements no line filled stay empty
// (Umaban 0, no RawLine). A runner line with horse number 0 at a numbered place adds nothing.
MeetingLoadResult LoadMeetingDay(const std::filesystem::path& dataDir, MeetingDay& day);

// Every field of a race from a stored race line ("RA" record or DE line, no CR LF); RaceLine
// becomes the line + CR LF and Horses a fresh empty list.
void FillRaceFromLine(MeetingRace& race, std::string_view line);

// A runner from a results runner line ("SE") or an entries runner line (DU), the fields the
// meeting window fills: RawLine (+ CR LF), Waku, Umaban, HorseId, HorseName, Jockey, JockeyCode,
// Trainer.
RaceRunner RunnerFromResultsLine(std::string_view line);
RaceRunner RunnerFromEntriesLine(std::string_view line);

// The status text for a load (UTF-8): "" when nothing was missing, otherwise
// "ファイルを読み込めません: " followed by the file names.
std::string MissingFilesText(const MeetingLoadResult& result);

}  // namespace kv
