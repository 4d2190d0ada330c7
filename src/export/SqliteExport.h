#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <string>

namespace kv {

class Progress;

struct SqliteExportOptions {
  std::filesystem::path DataDir;   // the folder that holds Data/
  std::filesystem::path Database;  // created when missing, updated otherwise
  int FromYear = 0;                // 0: the first year of the calendar
  int ToYear = 0;                  // 0: the last year with meeting days
  unsigned Threads = 0;            // the figures engine's workers (FiguresOptions)
};

struct SqliteExportSummary {
  std::map<std::string, int64_t> ChangedRows;  // per table: rows added or changed by this run
  int Years = 0;                               // years written whole
  int Days = 0;
  bool Cancelled = false;  // stopped between days; the year under way was rolled back
  bool Unchanged = false;  // nothing changed since the export that wrote the database: skipped
};

// Writes the store under options.DataDir into an SQLite database: meeting days, races, runners,
// the race card figures of every runner as the CSV batch computes them (the indexes as they stood
// before the race), odds, positions, and the reference tables (horses, jockeys, record and
// standard times, track variants). Local and overseas races and their runners go to races and
// runners too; they have no meeting day, figures, odds or positions. Every year is one transaction,
// so a database that an interrupted run leaves behind holds whole years; the reference tables
// follow in a last one. A new database (no file, or an empty one) is filled in a temporary file
// beside it, its tables side by side on worker threads when there are several (TableParts.h),
// and takes the database's name only once synced with whole years in it: a crash or a failure
// leaves the name as it was. Rows that did not change are not written again, and an export
// whose inputs did not change since the one that wrote the database (ExportState.h) writes nothing
// at all. The figures come from the figures engine. Reads the store only (and the figure cache
// under it, which it may write).
// `progress` gets one step per meeting day; `cancelled` is asked between days.
// Throws KvError naming the database file when it cannot be opened, written or read, was made by
// another schema version, or is another program's (not empty and without schema_version): a
// database refused so is left exactly as it was.
SqliteExportSummary ExportToSqlite(const SqliteExportOptions& options, Progress& progress,
                                   const std::function<bool()>& cancelled = {});

}  // namespace kv
