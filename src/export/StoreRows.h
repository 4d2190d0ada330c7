#pragma once

#include <filesystem>
#include <utility>
#include <vector>

#include "base/ProgramContext.h"
#include "export/ExportRows.h"
#include "figures/FiguredDay.h"
#include "figures/MeetingFiles.h"

namespace kv {

// The index of each export table in ExportTables().
struct ExportTableIndexes {
  size_t MeetingDays, Races, Runners, RunnerIndexes, Odds, Positions, Horses, Jockeys, RecordTimes,
      StandardTimes, TrackVariants;
};
const ExportTableIndexes& TableIndexes();

// Makes the rows the store gives an export, as the meeting window loads it: texts UTF-8 without
// their padding, dates ISO, digits as numbers (blanks NULL), times in tenths of a second. One
// maker per thread: it keeps its own meeting files open. `program` (DataDir and the position
// index) is only read, so several makers may share it once its lookup index is built.
class StoreRowMaker {
 public:
  explicit StoreRowMaker(const ProgramContext& program);

  // A meeting day loaded as the meeting window loads it, its runners given the figures the
  // engine computed for it (the CSV batch's): the day, its races, runners, runner figures,
  // positions and odds, and every horse that ran with its name.
  void MakeDay(const FiguredDay& figures, ExportRows& rows);
  // The local and overseas races of `year` and their runners (no meeting day, figures, odds or
  // positions), and the horses that ran there.
  void MakeOtherRaces(int year, ExportRows& rows);

 private:
  const ProgramContext& m_program;
  MeetingFiles m_files;
};

// The local (SL/UL per track) and overseas (SF/UF) race and runner files of a year.
std::vector<std::pair<std::filesystem::path, std::filesystem::path>> OtherRaceFiles(
    const std::filesystem::path& dataDir, int year);

// A store text (Shift-JIS, padded with half-width and full-width blanks) as a UTF-8 text value
// without the blanks at either end.
void AddUtf8Text(ExportRows& rows, std::string_view sjis);
// A field of digits as a number; blanks and anything else are NULL, not 0.
void AddNumber(ExportRows& rows, std::string_view line, size_t pos, size_t length);
// "1:07.7" stored as the digits 1077 becomes 677 tenths; anything but four digits is NULL.
void AddTimeTenths(ExportRows& rows, std::string_view digits);

}  // namespace kv
