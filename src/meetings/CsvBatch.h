#pragma once

#include <cstddef>
#include <exception>
#include <filesystem>
#include <string>
#include <vector>

#include "base/ProgramContext.h"
#include "base/Progress.h"
#include "card/CardReadCache.h"

namespace kv {

// The meeting window's batch ("一括"): every race of every course of CurrentMeetingDay is built
// as the race card would build it, the runners keep their figures, and one CSV line per runner
// goes to UserDir/CSV/yyyymmdd.csv. The file is Shift-JIS, lines end in CR LF, fields are
// separated by commas and never quoted (a comma or line break inside a stored text becomes a
// blank, so a damaged name cannot shift the columns).

// The first line of the file, as Shift-JIS bytes (without CR LF): the 44 column headings.
const std::string& CsvHeaderLine();

// The CSV line (Shift-JIS, without CR LF) of one built runner of `race`.
std::string CsvRunnerLine(const MeetingRace& race, const RaceRunner& horse);

// What a batch gathered. Lines starts with the header. When an error stopped the batch, Error
// holds it and Lines the lines gathered until then.
struct BatchLines {
  std::vector<std::string> Lines;
  std::exception_ptr Error;
};

// Runs the batch over context.CurrentMeetingDay: per course and race 1-12 that has a race number,
// the race's final positions (0 where none), then for every runner (an element that no runner
// line filled is skipped) the batch build (every run completed and re-derived each time),
// RaceFinish, the figures and, with `gatherLines`, its CSV line. `progress` gets courses x 12 as
// maximum and one step per race slot; its message loop runs once at the start and after each
// course. Runs already gathered are reused; `cache` (kept by the caller, or a fresh one) avoids
// reading a store file twice.
BatchLines RunDayBatch(ProgramContext& context, bool gatherLines, Progress& progress,
                       CardReadCache& cache);

// The file content of a line list: every line followed by CR LF.
std::string CsvFileBytes(const std::vector<std::string>& lines);

// The batch file of a meeting day: CsvDir / (Date + ".csv"). Throws KvError when Date is not a
// real date "yyyymmdd".
std::filesystem::path CsvFileOf(const ProgramContext& context);

enum class BatchStatus {
  NoCsvFolder,  // UserDir/CSV does not exist: nothing was computed or written
  Computed,     // figures computed, no file wanted
  Written,      // figures computed and the file written
};

struct BatchResult {
  BatchStatus Status = BatchStatus::NoCsvFolder;
  std::filesystem::path File;  // the file written (Written only)
  size_t RunnerLines = 0;      // CSV lines after the header
};

// BatchDay: nothing when the CSV folder is missing; otherwise RunDayBatch and, when `writeCsv`
// (the menu tick "CSVファイル"), the lines written over CsvFileOf(context) atomically (a day that
// does not name a file throws before anything is computed). When the
// batch stops on an error the lines gathered so far are still written, then the error is
// rethrown. Throws KvError("Cannot create" + path) when the file cannot be written.
BatchResult BatchDay(ProgramContext& context, bool writeCsv, Progress& progress,
                     CardReadCache& cache);

}  // namespace kv
