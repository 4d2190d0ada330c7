#include "export/SqliteExport.h"

#include <algorithm>
#include <cerrno>
#include <exception>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <optional>
#include <string_view>
#include <system_error>
#include <thread>
#include <vector>

#include "base/ProgramContext.h"
#include "base/Progress.h"
#include "export/ExportRows.h"
#include "export/ExportSchema.h"
#include "export/ExportState.h"
#include "export/ReferenceRows.h"
#include "export/RowPipeline.h"
#include "export/SqliteDb.h"
#include "export/StoreRows.h"
#include "export/TableFiller.h"
#include "export/TableParts.h"
#include "export/TableWriters.h"
#include "figures/FiguresEngine.h"
#include "meetings/MeetingSelection.h"
#include "platform/FileIo.h"
#include "platform/KvError.h"
#include "reftimes/ReferenceLists.h"
#include "store/EntriesFiles.h"

namespace kv {
namespace {

namespace fs = std::filesystem;

// Reads, before anything is written, whether `db` may take the export: an empty database, or one
// an export of this schema version wrote. Any other is refused as it is: another program's
// database keeps its tables and its journal mode. Returns whether the version row is there.
bool CheckDatabaseIsOurs(SqliteDb& db) {
  SqliteStatement objects(db,
                          "SELECT COUNT(*), COUNT(CASE WHEN type = 'table' AND name = "
                          "'schema_version' THEN 1 END) FROM sqlite_master");
  objects.Step();
  const int64_t count = objects.ColumnInt(0);
  const bool versioned = objects.ColumnInt(1) != 0;
  if (count == 0) return false;
  if (!versioned) {
    throw KvError(db.File().string() +
                  " is not a database of Kelvane's export (it holds tables of its own and no "
                  "schema_version): nothing was changed; export to a new file");
  }
  SqliteStatement version(db, "SELECT version FROM schema_version");
  if (!version.Step()) return false;
  if (version.ColumnInt(0) != kExportSchemaVersion) {
    throw KvError(db.File().string() + " was written by schema version " +
                  std::to_string(version.ColumnInt(0)) + ", this program writes version " +
                  std::to_string(kExportSchemaVersion) + ": export to a new file");
  }
  return true;
}

bool TableIsEmpty(SqliteDb& db, const ExportTable& table) {
  SqliteStatement any(db, std::string("SELECT 1 FROM ") + table.Name + " LIMIT 1");
  return !any.Step();
}

// The threads the export may keep busy: as many as asked, or one per core up to the figures
// engine's own limit.
unsigned WorkerThreads(unsigned threads) {
  const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
  return std::min(threads == 0 ? cores : threads, FiguresOptions::kMaxThreads);
}

// How the database is written while the export runs.
std::string WritePragmas(bool newFile, unsigned threads) {
  const std::string common =
      "PRAGMA cache_size = -65536; PRAGMA threads = " + std::to_string(WorkerThreads(threads)) +
      ";";
  // A new database is filled in a file of its own that takes its name only when complete (see
  // FillNewDatabase): nothing else reads it meanwhile, and a crash leaves a temporary file, never a
  // database that looks whole. So no journal on disk (the one in memory still rolls a cancelled
  // year back), no sync but the one before the rename, and the file kept locked throughout.
  if (newFile) {
    return "PRAGMA journal_mode = MEMORY; PRAGMA synchronous = OFF; "
           "PRAGMA locking_mode = EXCLUSIVE; " +
           common;
  }
  // The database is derived data that a new export can always rebuild. A rollback journal (no
  // WAL, so the file is one self-contained file to hand to pandas or R) with synchronous=NORMAL
  // syncs at every commit's critical points: a killed export keeps every committed year intact,
  // and only a power cut at the wrong moment could cost more than the year under way.
  return "PRAGMA journal_mode = DELETE; PRAGMA synchronous = NORMAL; " + common;
}

// Creates what is missing of the schema. The secondary indexes of a table that starts empty are
// left for the end: filled first and indexed after, a first export takes a fraction of the time
// it takes to keep the indexes up to date row by row. Returns those tables.
std::vector<const ExportTable*> PrepareDatabase(SqliteDb& db, bool newFile, unsigned threads) {
  const bool versioned = CheckDatabaseIsOurs(db);
  db.Execute(WritePragmas(newFile, threads));
  // One transaction: each statement on its own would be a commit, and a sync, of its own.
  SqliteTransaction transaction(db);
  db.Execute("CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL)");
  if (!versioned) {
    db.Execute("INSERT INTO schema_version (version) VALUES (" +
               std::to_string(kExportSchemaVersion) + ")");
  }
  db.Execute(
      "CREATE TABLE IF NOT EXISTS column_comments (table_name TEXT, column_name TEXT, "
      "label_ja TEXT, PRIMARY KEY (table_name, column_name)) WITHOUT ROWID");
  SqliteStatement comment(db, "INSERT OR REPLACE INTO column_comments VALUES (?, ?, ?)");
  std::vector<const ExportTable*> unindexed;
  for (const ExportTable& table : ExportTables()) {
    db.Execute(CreateTableSql(table, false));
    if (TableIsEmpty(db, table)) {
      unindexed.push_back(&table);
    } else {
      db.Execute(CreateIndexSql(table));
    }
    for (const ExportColumn& column : table.Columns) {
      comment.Bind(1, std::string_view(table.Name));
      comment.Bind(2, std::string_view(column.Name));
      comment.Bind(3, std::string_view(column.LabelJa));
      comment.Step();
      comment.Reset();
    }
  }
  transaction.Commit();
  return unindexed;
}

// The years of the export with their meeting-day lines, oldest first.
std::vector<std::pair<int, std::vector<std::string>>> DaysByYear(
    const SqliteExportOptions& options) {
  const int from = options.FromYear > 0 ? options.FromYear : kFirstMeetingYear;
  const int to = options.ToYear > 0 ? options.ToYear : CurrentYear() + 1;
  std::vector<std::pair<int, std::vector<std::string>>> years;
  const EntriesFiles entries(options.DataDir);
  for (int year = from; year <= to; ++year) {
    std::vector<std::string> days;
    entries.ListMeetingDays(days, std::to_string(year));
    if (!days.empty() || !OtherRaceFiles(options.DataDir, year).empty()) {
      years.emplace_back(year, std::move(days));
    }
  }
  return years;
}

// Takes the rows the pipeline hands out, on a thread of its own, and gives each step to every
// filler; counts the days and the years the fillers commit, and notes the horses.
class StepDispatcher {
 public:
  StepDispatcher(RowPipeline& pipeline, std::vector<TableFiller*> fillers,
                 SqliteExportSummary& summary)
      : m_pipeline(pipeline), m_fillers(std::move(fillers)), m_summary(summary) {
    m_thread = std::thread([this] { Run(); });
  }
  // Stops the pipeline unless Finished joined the thread already.
  ~StepDispatcher() {
    if (m_thread.joinable()) {
      m_pipeline.Stop();
      m_thread.join();
    }
  }
  StepDispatcher(const StepDispatcher&) = delete;
  StepDispatcher& operator=(const StepDispatcher&) = delete;

  // Waits until every step is handed on; throws what taking them threw.
  void Finished() {
    m_thread.join();
    if (m_error) std::rethrow_exception(m_error);
  }
  // Whether a year is under way (a step was handed on).
  bool AnyRows() const { return m_anyRows; }
  const HorseNames& Horses() const { return m_horses; }

 private:
  void Run() {
    try {
      while (std::unique_ptr<ExportRows> rows = m_pipeline.Take()) {
        if (m_anyRows && rows->Year != m_year) ++m_summary.Years;
        m_anyRows = true;
        m_year = rows->Year;
        if (rows->IsDay) ++m_summary.Days;
        m_horses.Note(*rows);
        RowPipeline* pipeline = &m_pipeline;
        const std::shared_ptr<const ExportRows> shared(rows.release(), [pipeline](ExportRows* p) {
          pipeline->Give(std::unique_ptr<ExportRows>(p));
        });
        for (TableFiller* filler : m_fillers) filler->Put(shared);
      }
    } catch (...) {
      m_error = std::current_exception();
      m_pipeline.Fail(m_error);
    }
  }

  RowPipeline& m_pipeline;
  std::vector<TableFiller*> m_fillers;
  SqliteExportSummary& m_summary;
  bool m_anyRows = false;
  int m_year = 0;
  HorseNames m_horses;
  std::exception_ptr m_error;
  std::thread m_thread;
};

// The tables a meeting day or a year's local and overseas races write; the others are written
// once at the end.
std::vector<size_t> StepTables() {
  const ExportTableIndexes& t = TableIndexes();
  return {t.MeetingDays, t.Races, t.Runners, t.RunnerIndexes, t.Odds, t.Positions};
}
std::vector<size_t> ReferenceTables() {
  const ExportTableIndexes& t = TableIndexes();
  return {t.Horses, t.Jockeys, t.RecordTimes, t.StandardTimes, t.TrackVariants};
}

// The rows per table of several writers added up; with `everyTable` each table is named.
std::map<std::string, int64_t> AddedUp(const std::vector<std::map<std::string, int64_t>>& counts,
                                       bool everyTable) {
  std::map<std::string, int64_t> sum;
  if (everyTable) {
    for (const ExportTable& table : ExportTables()) sum[table.Name] = 0;
  }
  for (const auto& count : counts) {
    for (const auto& [table, rows] : count) sum[table] += rows;
  }
  return sum;
}

// The export into `db` (the file `file`), once it is known to need writing. A new database with
// more than one thread has its step tables filled side by side (TableParts); otherwise one filler
// writes them into `db` itself.
SqliteExportSummary Fill(SqliteDb& db, const fs::path& file, bool newFile,
                         const SqliteExportOptions& options, ProgramContext& program,
                         const std::vector<std::pair<int, std::vector<std::string>>>& years,
                         const std::string& inputs, Progress& progress,
                         const std::function<bool()>& cancelled) {
  const std::vector<const ExportTable*> unindexed = PrepareDatabase(db, newFile, options.Threads);
  LoadPositionList(program);
  std::vector<std::string> lines;
  std::vector<int> exportYears;
  for (const auto& [year, days] : years) {
    lines.insert(lines.end(), days.begin(), days.end());
    exportYears.push_back(year);
  }
  FiguresOptions engineOptions;
  engineOptions.Threads = options.Threads;
  FiguresEngine engine(program, engineOptions);
  SqliteExportSummary summary;
  // At most four threads make rows: the fillers, the engine and the dispatcher keep the others
  // busy (measured on eight: four makers beat three, five and eight; on two, two beat one).
  const unsigned makers = std::min(WorkerThreads(options.Threads), 4u);
  RowPipeline pipeline(program, std::move(exportYears), makers);
  const std::function<void(std::exception_ptr)> failed = [&pipeline](std::exception_ptr error) {
    pipeline.Fail(error);
  };
  std::optional<TableParts> parts;
  std::unique_ptr<TableFiller> direct;
  std::vector<TableFiller*> fillers;
  if (newFile && options.Threads != 1) {
    parts.emplace(db, file, failed);
    fillers = parts->Fillers();
  } else {
    direct = std::make_unique<TableFiller>(db, StepTables(), failed);
    fillers.push_back(direct.get());
  }
  StepDispatcher dispatcher(pipeline, fillers, summary);
  const bool finished = engine.Run(
      std::move(lines), [&](const FiguredDay& day) { pipeline.Put(day); }, progress, cancelled);
  finished ? pipeline.Finish() : pipeline.Stop();
  dispatcher.Finished();
  // The reference rows read only the store and the lists: made while the days' tables are
  // closed (and copied).
  ExportRows references;
  std::future<void> referencesMade;
  if (finished) {
    referencesMade = std::async(
        std::launch::async, [&] { AddReferenceTables(program, dispatcher.Horses(), references); });
  }
  // A cancel rolls the year under way back.
  std::vector<std::map<std::string, int64_t>> changed, committed;
  if (parts) {
    parts->Close(finished);
    changed = parts->Changed();
    committed = parts->Committed();
  } else {
    direct->Close(finished);
    changed = {direct->Changed()};
    committed = {direct->Committed()};
  }
  if (!finished) {
    summary.Cancelled = true;
    summary.ChangedRows = AddedUp(committed, summary.Years > 0);
    return summary;
  }
  if (dispatcher.AnyRows()) ++summary.Years;
  referencesMade.get();
  SqliteTransaction last(db);
  TableWriters referenceWriters(db, ReferenceTables());
  referenceWriters.Write(references);
  for (const ExportTable* table : unindexed) db.Execute(CreateIndexSql(*table));
  SaveExportState(db, file, inputs);
  last.Commit();
  changed.push_back(referenceWriters.Changed());
  summary.ChangedRows = AddedUp(changed, true);
  return summary;
}

// A database file that holds nothing yet: missing, or a plain file of no bytes.
bool IsNewDatabase(const fs::path& file) {
  std::error_code error;
  const fs::file_status status = fs::symlink_status(file, error);
  if (status.type() == fs::file_type::not_found) return true;
  return status.type() == fs::file_type::regular && fs::file_size(file, error) == 0 && !error;
}

// The first export into `options.Database`: filled in a temporary file beside it, which is
// synced and renamed into place once the export (or the whole years a cancel leaves) is in it.
SqliteExportSummary FillNewDatabase(
    const SqliteExportOptions& options, ProgramContext& program,
    const std::vector<std::pair<int, std::vector<std::string>>>& years, const std::string& inputs,
    Progress& progress, const std::function<bool()>& cancelled) {
  const fs::path folder =
      options.Database.parent_path().empty() ? fs::path(".") : options.Database.parent_path();
  TempFile temp(folder, options.Database.filename().string() + ".tmp");
  if (!temp.Opened() || !temp.Close()) {
    throw KvError("Cannot create " + options.Database.string() + " (" +
                  std::error_code(temp.Error(), std::generic_category()).message() + ")");
  }
  SqliteExportSummary summary;
  {
    SqliteDb db(temp.Path());
    summary = Fill(db, temp.Path(), true, options, program, years, inputs, progress, cancelled);
  }
  FileBlocks written(temp.Path(), FileBlocks::Mode::Patch);
  int error = 0;
  if (!written.Sync() || !written.Close()) error = written.Error();
  if (error == 0 && !RenameFile(temp.Path(), options.Database, &error) && error == 0) error = EIO;
  if (error != 0) {
    throw KvError("Cannot create " + options.Database.string() + " (" +
                  std::error_code(error, std::generic_category()).message() + ")");
  }
  temp.Keep();
  return summary;
}

}  // namespace

SqliteExportSummary ExportToSqlite(const SqliteExportOptions& options, Progress& progress,
                                   const std::function<bool()>& cancelled) {
  const bool newFile = IsNewDatabase(options.Database);
  std::optional<SqliteDb> db;
  if (!newFile) db.emplace(options.Database);
  ProgramContext program;
  program.DataDir = options.DataDir;
  LoadCardReferenceLists(program);
  const auto years = DaysByYear(options);
  const std::string inputs = ExportInputs(program, years);
  if (newFile) return FillNewDatabase(options, program, years, inputs, progress, cancelled);
  if (ExportIsCurrent(*db, options.Database, inputs, kExportSchemaVersion)) {
    SqliteExportSummary summary;
    summary.Unchanged = true;
    for (const ExportTable& table : ExportTables()) summary.ChangedRows[table.Name] = 0;
    return summary;
  }
  return Fill(*db, options.Database, false, options, program, years, inputs, progress, cancelled);
}

}  // namespace kv
