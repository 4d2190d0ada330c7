#include "export/SqliteExport.h"

#include <algorithm>
#include <climits>
#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>
#include <thread>
#include <variant>
#include <vector>

#include "base/ProgramContext.h"
#include "base/Progress.h"
#include "export/ExportSchema.h"
#include "export/ExportState.h"
#include "export/SqliteDb.h"
#include "figures/DayLoad.h"
#include "figures/FiguresEngine.h"
#include "meetings/CsvBatch.h"
#include "meetings/MeetingDay.h"
#include "meetings/MeetingLoad.h"
#include "meetings/MeetingSelection.h"
#include "platform/KvError.h"
#include "platform/ShiftJis.h"
#include "position/PositionLine.h"
#include "reftimes/ReferenceLists.h"
#include "store/EntriesFiles.h"
#include "store/HorseIndex.h"
#include "store/JvRecord.h"
#include "store/LineFile.h"
#include "store/ResultsFiles.h"
#include "store/StoreEncoding.h"
#include "store/StorePaths.h"

namespace kv {
namespace {

using SqlValue = std::variant<std::monostate, int64_t, std::string>;
using SqlRow = std::vector<SqlValue>;

// Stored texts are padded with half-width and full-width blanks; a database user wants the name.
std::string Utf8Text(std::string_view sjis) {
  const std::string text = WithoutTrailingBlanks(SjisToUtf8(sjis));
  size_t start = 0;
  while (true) {
    if (text.compare(start, 1, " ") == 0) {
      start += 1;
    } else if (text.compare(start, 3, "\xE3\x80\x80") == 0) {
      start += 3;
    } else {
      return text.substr(start);
    }
  }
}

SqlValue IsoDate(std::string_view yyyymmdd) {
  if (!ParseYmd(yyyymmdd)) return {};
  return std::string(yyyymmdd.substr(0, 4)) + "-" + std::string(yyyymmdd.substr(4, 2)) + "-" +
         std::string(yyyymmdd.substr(6, 2));
}

// A field of digits as a number; blanks and anything else are NULL, not 0.
SqlValue Number(std::string_view line, size_t pos, size_t length) {
  const std::optional<int> value = FieldDigits(line, pos, length);
  if (!value) return {};
  return int64_t{*value};
}

SqlValue Number(const std::string& digits) { return Number(digits, 1, digits.size()); }

// "1:07.7" stored as the digits 1077 becomes 677 tenths.
SqlValue TimeTenths(std::string_view digits) {
  const std::optional<int> value = FieldDigits(digits, 1, digits.size());
  if (!value || digits.size() != 4) return {};
  return int64_t{*value / 1000 * 600 + *value % 1000};
}

class TableWriter {
 public:
  TableWriter(SqliteDb& db, const ExportTable& table)
      : m_db(db), m_statement(db, UpsertSql(table)), m_width(table.Columns.size()) {}

  void Write(const SqlRow& row) {
    if (row.size() != m_width) throw KvError("export row of the wrong width");
    for (size_t i = 0; i < row.size(); ++i) {
      const int index = static_cast<int>(i) + 1;
      if (const auto* number = std::get_if<int64_t>(&row[i])) {
        m_statement.Bind(index, *number);
      } else if (const auto* text = std::get_if<std::string>(&row[i])) {
        m_statement.Bind(index, std::string_view(*text));
      } else {
        m_statement.BindNull(index);
      }
    }
    m_statement.Step();
    m_changed += m_db.Changes();
    m_statement.Reset();
  }
  int64_t Changed() const { return m_changed; }

 private:
  SqliteDb& m_db;
  SqliteStatement m_statement;
  size_t m_width;
  int64_t m_changed = 0;
};

// One writer per table, prepared once for the whole run.
class Writers {
 public:
  explicit Writers(SqliteDb& db) {
    for (const ExportTable& table : ExportTables()) {
      m_writers.emplace(table.Name, std::make_unique<TableWriter>(db, table));
    }
  }
  TableWriter& operator[](const std::string& table) { return *m_writers.at(table); }
  std::map<std::string, int64_t> Changed() const {
    std::map<std::string, int64_t> changed;
    for (const auto& [name, writer] : m_writers) changed[name] = writer->Changed();
    return changed;
  }

 private:
  std::map<std::string, std::unique_ptr<TableWriter>> m_writers;
};

// The rows of one day as they are made, table by table in order, for the writers to take on
// the database's thread while the next day is being made.
class DayRows {
 public:
  class Table {
   public:
    Table(DayRows& rows, size_t table) : m_rows(rows), m_table(table) {}
    void Write(SqlRow row) { m_rows.m_rows.emplace_back(m_table, std::move(row)); }

   private:
    DayRows& m_rows;
    size_t m_table;
  };
  Table operator[](std::string_view table) {
    const std::vector<ExportTable>& tables = ExportTables();
    for (size_t i = 0; i < tables.size(); ++i) {
      if (table == tables[i].Name) return Table(*this, i);
    }
    throw KvError("no export table " + std::string(table));
  }
  // Hands every row to its table's writer, in order.
  void WriteTo(Writers& writers) const {
    const std::vector<ExportTable>& tables = ExportTables();
    for (const auto& [table, row] : m_rows) writers[tables[table].Name].Write(row);
  }
  int Year = 0;
  bool IsDay = false;  // a meeting day's rows (else a year's local and overseas races)

 private:
  std::vector<std::pair<size_t, SqlRow>> m_rows;
};

// Rolls back unless committed, so an error or a cancel never leaves half a year.
class Transaction {
 public:
  explicit Transaction(SqliteDb& db) : m_db(db) { m_db.Execute("BEGIN"); }
  ~Transaction() {
    if (!m_done) {
      try {
        m_db.Execute("ROLLBACK");
      } catch (const KvError&) {
      }
    }
  }
  void Commit() {
    m_db.Execute("COMMIT");
    m_done = true;
  }

 private:
  SqliteDb& m_db;
  bool m_done = false;
};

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

// Creates what is missing of the schema. The secondary indexes of a table that starts empty are
// left for the end: filled first and indexed after, a first export takes a fraction of the time
// it takes to keep the indexes up to date row by row. Returns those tables.
std::vector<const ExportTable*> PrepareDatabase(SqliteDb& db) {
  const bool versioned = CheckDatabaseIsOurs(db);
  // The database is derived data that a new export can always rebuild. A rollback journal (no
  // WAL, so the file is one self-contained file to hand to pandas or R) with synchronous=NORMAL
  // syncs at every commit's critical points: a killed export keeps every committed year intact,
  // and only a power cut at the wrong moment could cost more than the year under way.
  db.Execute(
      "PRAGMA journal_mode = DELETE; PRAGMA synchronous = NORMAL; PRAGMA cache_size = -65536;");
  // One transaction: each statement on its own would be a commit, and a sync, of its own.
  Transaction transaction(db);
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

std::string RaceKeyOf(const MeetingRace& race) { return std::string(Field(race.RaceLine, 12, 16)); }

void WriteMeetingDay(const MeetingDay& day, DayRows& writers) {
  writers["meeting_days"].Write(
      {IsoDate(day.Date), Number(day.Line, 9, 1), int64_t{day.CourseCount},
       int64_t{day.EntriesOnly ? 1 : 0}, std::string(Field(day.Line, 11, 3)),
       std::string(Field(day.Line, 14, 3)), std::string(Field(day.Line, 17, 3))});
}

void WriteRace(const MeetingRace& race, DayRows& writers) {
  const std::string_view line = race.RaceLine;
  writers["races"].Write({RaceKeyOf(race),
                          IsoDate(race.Year + race.MonthDay),
                          std::string(race.CourseCode),
                          int64_t{race.Kai},
                          int64_t{race.Nichi},
                          Number(race.RaceNo),
                          Utf8Text(race.RaceName),
                          Utf8Text(race.Grade),
                          Utf8Text(race.RaceType),
                          Utf8Text(race.RaceSymbol),
                          Utf8Text(race.WeightType),
                          Utf8Text(race.ClassCode),
                          Number(race.TrackCode),
                          Number(race.Distance),
                          Utf8Text(race.CourseKind),
                          Utf8Text(race.StartTime),
                          int64_t{race.Registered},
                          Number(line, 888, 1),
                          int64_t{race.TurfGoing},
                          int64_t{race.DirtGoing},
                          std::string(DataKind(line)),
                          IsoDate(CreationDate(line))});
}

// Results runner lines carry the finish, abnormality and times. An entries line (DU) ends before
// the finish and times but keeps the abnormality: its bytes 105-148 are the runner's 289-332.
constexpr size_t kEntriesAbnormality = 148;

void WriteRunner(const std::string& raceKey, const RaceRunner& horse, DayRows& writers) {
  const std::string_view line = horse.RawLine;
  const bool results = line.size() >= 555;
  writers["runners"].Write(
      {raceKey, std::string(horse.HorseId), int64_t{horse.Umaban}, int64_t{horse.Waku},
       Utf8Text(horse.HorseName), Utf8Text(horse.JockeyCode), Utf8Text(horse.Jockey),
       Utf8Text(horse.Trainer), results ? Number(line, 335, 2) : SqlValue{},
       Number(line, results ? 332 : kEntriesAbnormality, 1),
       results ? TimeTenths(Field(line, 339, 4)) : SqlValue{},
       results ? Number(line, 391, 3) : SqlValue{}, std::string(DataKind(line))});
}

// The CSV batch line is the one source of the figures: its columns 13-44 become the columns of
// runner_indexes after the key and the finish, numbers decoded and the class mark kept as text.
void WriteRunnerIndexes(const std::string& raceKey, const MeetingRace& race,
                        const RaceRunner& horse, DayRows& writers) {
  const std::vector<std::string> fields = [&] {
    std::vector<std::string> split;
    std::string field;
    for (char c : CsvRunnerLine(race, horse)) {
      if (c == ',') {
        split.push_back(std::move(field));
        field.clear();
      } else {
        field += c;
      }
    }
    split.push_back(std::move(field));
    return split;
  }();
  constexpr size_t kFirstFigure = 12;  // 0-based column of "TﾃN"
  constexpr size_t kClassMark = 36;    // "UD"
  SqlRow row = {raceKey, std::string(horse.HorseId), int64_t{horse.Umaban},
                int64_t{horse.RaceFinish}};
  for (size_t i = kFirstFigure; i < fields.size(); ++i) {
    if (i == kClassMark) {
      row.emplace_back(Utf8Text(fields[i]));
    } else {
      row.emplace_back(static_cast<int64_t>(std::stoll(fields[i])));
    }
  }
  writers["runner_indexes"].Write(row);
}

void WritePosition(const ProgramContext& program, const std::string& raceKey,
                   const RaceRunner& horse, DayRows& writers) {
  const std::optional<size_t> entry = program.PositionIndex.IndexOfName(raceKey);
  if (!entry || horse.Umaban < 1) return;
  const std::string_view line = NameValueList::ValueOf(program.PositionIndex[*entry]);
  if (PositionBlock(line, horse.Umaban).empty()) return;
  writers["positions"].Write({raceKey, int64_t{horse.Umaban},
                              int64_t{PositionRunDistance(line, horse.Umaban)},
                              int64_t{PositionFirstOrder(line, horse.Umaban)},
                              int64_t{PositionLastLane(line, horse.Umaban)}});
}

// The race's odds line, cached per TA file for the day.
class OddsLines {
 public:
  explicit OddsLines(std::filesystem::path dataDir) : m_dataDir(std::move(dataDir)) {}
  std::string_view LineOf(const MeetingRace& race) {
    const int course = FieldInt(race.CourseCode, 1, 2);
    const std::optional<std::filesystem::path> name =
        MeetingFileName(m_dataDir, StoreFile::Odds, race.Year, course, race.Kai);
    if (!name || race.Nichi < 1) return {};
    const std::string file = WithDat(*name).string();
    auto found = m_files.find(file);
    if (found == m_files.end()) found = m_files.emplace(file, ReadStoreLines(file)).first;
    const size_t index = static_cast<size_t>(race.Nichi - 1) * 12 +
                         static_cast<size_t>(FieldInt(race.RaceNo, 1, 2) - 1);
    return index < found->second.size() ? std::string_view(found->second[index]) : "";
  }

 private:
  std::filesystem::path m_dataDir;
  std::map<std::string, std::vector<std::string>> m_files;
};

void WriteOdds(const std::string& raceKey, std::string_view oddsLine, const RaceRunner& horse,
               DayRows& writers) {
  const size_t field = 9 + 12 * static_cast<size_t>(horse.Umaban - 1);
  if (horse.Umaban < 1 || horse.Umaban > 18 || oddsLine.size() < field + 11) return;
  const std::string_view time = Field(oddsLine, 1, 8);
  if (time == "        ") return;  // no odds announced for this race
  writers["odds"].Write({raceKey, int64_t{horse.Umaban}, std::string(time),
                         int64_t{time == "00000000" ? 1 : 0}, Number(oddsLine, field, 4),
                         Number(oddsLine, field + 4, 4), Number(oddsLine, field + 8, 4)});
}

struct ExportRun {
  explicit ExportRun(const std::filesystem::path& dataDir) : Files(dataDir, kOpenMeetingFiles) {
    Program.DataDir = dataDir;
  }
  // The meeting files of the days being written: a race day reads two or three meetings.
  static constexpr size_t kOpenMeetingFiles = 12;
  ProgramContext Program;
  MeetingFiles Files;
  std::map<std::string, std::string> HorseNames;  // registration number -> newest name seen
};

// One day loaded as the meeting window loads it, its runners given the figures the engine
// computed for it (the CSV batch's), and written.
void ExportDay(ExportRun& run, const FiguredDay& figures, DayRows& writers) {
  const ProgramContext& program = run.Program;
  MeetingDay day;
  day.Line = figures.Line;
  ParseMeetingDay(day);
  LoadDayFromFiles(program.DataDir, day, run.Files);
  ApplyFigures(figures, day);

  WriteMeetingDay(day, writers);
  OddsLines odds(program.DataDir);
  for (const MeetingCourse& course : day.Courses) {
    for (const MeetingRace& race : course.Races) {
      if (race.RaceLine.empty()) continue;
      const std::string raceKey = RaceKeyOf(race);
      WriteRace(race, writers);
      const std::string_view oddsLine = odds.LineOf(race);
      for (const RaceRunner& horse : *race.Horses) {
        if (horse.RawLine.empty()) continue;
        WriteRunner(raceKey, horse, writers);
        WriteRunnerIndexes(raceKey, race, horse, writers);
        WritePosition(program, raceKey, horse, writers);
        WriteOdds(raceKey, oddsLine, horse, writers);
        if (AllDigits(horse.HorseId)) run.HorseNames[horse.HorseId] = Utf8Text(horse.HorseName);
      }
    }
  }
}

// The local (SL/UL per track) and overseas (SF/UF) race and runner files of a year.
std::vector<std::pair<std::filesystem::path, std::filesystem::path>> OtherRaceFiles(
    const std::filesystem::path& dataDir, int year) {
  const std::string yyyy = std::to_string(year);
  std::vector<std::pair<std::filesystem::path, std::filesystem::path>> files;
  std::vector<std::string> localCourses;
  std::error_code error;
  const std::filesystem::path folder = StoreRoot(dataDir) / "T_DATA" / yyyy;
  for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end;
       it.increment(error)) {
    const std::string name = it->path().filename().string();
    const bool local = name.starts_with("SL" + yyyy) || name.starts_with("UL" + yyyy);
    if (name.size() == 12 && local && name.ends_with(".dat")) {
      localCourses.push_back(name.substr(6, 2));
    }
  }
  std::sort(localCourses.begin(), localCourses.end());
  localCourses.erase(std::unique(localCourses.begin(), localCourses.end()), localCourses.end());
  for (const std::string& course : localCourses) {
    const auto races = OtherFileName(dataDir, StoreFile::LocalRaces, yyyy, course);
    const auto runners = OtherFileName(dataDir, StoreFile::LocalRunners, yyyy, course);
    if (races && runners) files.emplace_back(*races, *runners);
  }
  const auto races = OtherFileName(dataDir, StoreFile::OverseasRaces, yyyy, "");
  const auto runners = OtherFileName(dataDir, StoreFile::OverseasRunners, yyyy, "");
  if (races && runners &&
      (std::filesystem::exists(WithDat(*races), error) ||
       std::filesystem::exists(WithDat(*runners), error))) {
    files.emplace_back(*races, *runners);
  }
  return files;
}

// Local and overseas races have no meeting day, card figures, odds or positions: their race
// lines and runners only, and the horses that ran there.
void ExportOtherRaces(ExportRun& run, int year, DayRows& writers) {
  for (const auto& [raceFile, runnerFile] : OtherRaceFiles(run.Program.DataDir, year)) {
    for (const std::string& line : ReadStoreLines(WithDat(raceFile))) {
      if (line.size() < 27) continue;
      MeetingRace race;
      FillRaceFromLine(race, line);
      WriteRace(race, writers);
    }
    for (const std::string& line : ReadStoreLines(WithDat(runnerFile))) {
      if (line.size() < 76) continue;
      const RaceRunner horse = RunnerFromResultsLine(line);
      WriteRunner(std::string(Field(line, 12, 16)), horse, writers);
      if (AllDigits(horse.HorseId)) run.HorseNames[horse.HorseId] = Utf8Text(horse.HorseName);
    }
  }
}

// Makes the rows of each day (loading it, giving its runners their figures) on a thread of its
// own while the database takes the rows of the day before: the two take about as long. The local
// and overseas races of each of `years` follow the year's last day (a year without meeting days
// gets them alone), in year order, as the export writes them.
class DayBuilder {
 public:
  DayBuilder(ExportRun& run, std::vector<int> years)
      : m_run(run), m_years(std::move(years)), m_thread([this] { Build(); }) {}
  ~DayBuilder() {
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      m_stop = true;
    }
    m_changed.notify_all();
    m_thread.join();
  }
  DayBuilder(const DayBuilder&) = delete;
  DayBuilder& operator=(const DayBuilder&) = delete;

  // Queues a day; waits while a few wait already. The caller takes the rows that are ready
  // before (the builder waits while a few days' rows wait to be taken).
  void Put(const FiguredDay& day) {
    std::unique_lock<std::mutex> lock(m_mutex);
    m_changed.wait(lock, [&] { return m_days.size() < kQueued || m_error; });
    m_days.push_back(day);
    m_changed.notify_all();
  }
  // No more days to come.
  void Finish() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_finished = true;
    m_changed.notify_all();
  }
  // The next day's rows: when `wait`, once they are made (nullopt when every day is taken after
  // Finish); else only when they are there already. Throws what making them threw.
  std::optional<DayRows> Take(bool wait) {
    std::unique_lock<std::mutex> lock(m_mutex);
    if (wait) {
      m_changed.wait(lock, [&] { return !m_built.empty() || m_error || m_done; });
    }
    if (m_error) std::rethrow_exception(m_error);
    if (m_built.empty()) return std::nullopt;
    DayRows rows = std::move(m_built.front());
    m_built.pop_front();
    m_changed.notify_all();
    return rows;
  }

 private:
  static constexpr size_t kQueued = 4;

  void Build() {
    while (true) {
      FiguredDay day;
      {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_changed.wait(lock, [&] {
          return m_stop || (!m_days.empty() && m_built.size() < kQueued) ||
                 (m_finished && m_days.empty());
        });
        if (m_stop) return;
        if (m_days.empty()) break;
        day = std::move(m_days.front());
        m_days.pop_front();
        m_busy = true;
      }
      std::vector<DayRows> made;
      std::exception_ptr error;
      try {
        const int year = FieldInt(day.Line, 1, 4);
        OtherRacesBefore(year, made);
        DayRows& rows = made.emplace_back();
        rows.Year = year;
        rows.IsDay = true;
        ExportDay(m_run, day, rows);
      } catch (...) {
        error = std::current_exception();
      }
      if (!Hand(made, error)) return;
    }
    std::vector<DayRows> made;
    std::exception_ptr error;
    try {
      OtherRacesBefore(INT_MAX, made);
    } catch (...) {
      error = std::current_exception();
    }
    Hand(made, error);
    std::lock_guard<std::mutex> lock(m_mutex);
    m_done = true;
    m_changed.notify_all();
  }

  // The local and overseas rows of the years that end before a day of `year`: the year of the
  // days so far, and the years between without meeting days.
  void OtherRacesBefore(int year, std::vector<DayRows>& made) {
    if (year == m_current) return;
    auto otherRaces = [&](int ended) {
      DayRows& rows = made.emplace_back();
      rows.Year = ended;
      ExportOtherRaces(m_run, ended, rows);
    };
    if (m_current != 0) otherRaces(m_current);
    while (m_next < m_years.size() && m_years[m_next] < year) {
      const int dayless = m_years[m_next++];
      if (dayless != m_current) otherRaces(dayless);
    }
    if (m_next < m_years.size() && m_years[m_next] == year) ++m_next;
    m_current = year;
  }

  // Puts what a step made where the database's thread takes it; false after an error.
  bool Hand(std::vector<DayRows>& made, std::exception_ptr error) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_busy = false;
    for (DayRows& rows : made) m_built.push_back(std::move(rows));
    if (error) m_error = error;
    m_changed.notify_all();
    return !error;
  }

  ExportRun& m_run;
  const std::vector<int> m_years;
  size_t m_next = 0;    // the first of m_years whose local and overseas rows are not made
  int m_current = 0;    // the year of the last day made
  bool m_done = false;  // every day and year made
  std::mutex m_mutex;
  std::condition_variable m_changed;
  std::deque<FiguredDay> m_days;
  std::deque<DayRows> m_built;
  bool m_busy = false;
  bool m_finished = false;
  bool m_stop = false;
  std::exception_ptr m_error;
  std::thread m_thread;
};

void WriteCourseKeyed(const NameValueList& list, TableWriter& writer, bool standard) {
  for (const std::string& entry : list.Lines()) {
    const std::string key(NameValueList::NameOf(entry));
    const std::string value(NameValueList::ValueOf(entry));
    if (key.size() != 8 || !AllDigits(key)) continue;
    SqlRow row = {key, key.substr(0, 2), Number(key, 3, 4), Number(key, 7, 2)};
    if (standard) {
      row.push_back(Number(value, 1, 3));
      row.push_back(Number(value, 4, 3));
    } else {
      row.push_back(TimeTenths(value));
    }
    writer.Write(row);
  }
}

void ExportReferenceTables(ExportRun& run, Writers& writers) {
  const ProgramContext& program = run.Program;
  WriteCourseKeyed(program.RecordTimeList, writers["record_times"], false);
  WriteCourseKeyed(program.FurlongStdList, writers["standard_times"], true);
  for (const std::string& entry : program.TrackVariantList.Lines()) {
    const std::string_view digits = NameValueList::ValueOf(entry);
    if (digits.size() != 16) continue;
    const std::optional<long> course = HexValue(digits.substr(4, 1));
    const std::optional<long> kai = HexValue(digits.substr(5, 1));
    const std::optional<long> nichi = HexValue(digits.substr(6, 1));
    if (!course || !kai || !nichi) continue;
    writers["track_variants"].Write({std::string(digits.substr(0, 7)), Number(digits, 1, 4),
                                     int64_t{*course}, int64_t{*kai}, int64_t{*nichi},
                                     Number(digits, 9, 4), Number(digits, 13, 4)});
  }
  for (const std::string& line : ReadStoreLines(JockeyFile(program.DataDir))) {
    if (line.size() < 30 || line[5] != '=') continue;
    writers["jockeys"].Write({line.substr(0, 5), Number(line, 7, 6), Number(line, 13, 6),
                              Number(line, 19, 6), Number(line, 25, 6)});
  }
  // Registration numbers in order keep the horses of one index pair (birth year) together, so
  // each pair is opened once.
  std::unique_ptr<HorseIndexPair> pair;
  std::filesystem::path pairName;
  for (const auto& [horseId, name] : run.HorseNames) {
    const std::optional<std::filesystem::path> wanted = HorseIndexName(program.DataDir, horseId);
    if (!wanted) continue;
    if (!pair || *wanted != pairName) {
      pairName = *wanted;
      pair = std::make_unique<HorseIndexPair>(pairName);
    }
    const size_t runs = pair->HasDataFile() ? pair->Runs(horseId.substr(4)).size() : 0;
    writers["horses"].Write({horseId, name, static_cast<int64_t>(runs)});
  }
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

}  // namespace

SqliteExportSummary ExportToSqlite(const SqliteExportOptions& options, Progress& progress,
                                   const std::function<bool()>& cancelled) {
  SqliteDb db(options.Database);
  ExportRun run(options.DataDir);
  LoadCardReferenceLists(run.Program);
  const auto years = DaysByYear(options);
  SqliteExportSummary summary;
  const std::string inputs = ExportInputs(run.Program, years);
  if (ExportIsCurrent(db, options.Database, inputs, kExportSchemaVersion)) {
    summary.Unchanged = true;
    for (const ExportTable& table : ExportTables()) summary.ChangedRows[table.Name] = 0;
    return summary;
  }
  const std::vector<const ExportTable*> unindexed = PrepareDatabase(db);
  LoadPositionList(run.Program);
  Writers writers(db);
  std::vector<std::string> lines;
  for (const auto& year : years) lines.insert(lines.end(), year.second.begin(), year.second.end());
  FiguresOptions engineOptions;
  engineOptions.Threads = options.Threads;
  FiguresEngine engine(run.Program, engineOptions);
  std::map<std::string, int64_t> committed;
  std::optional<Transaction> transaction;
  int year = 0;
  auto write = [&](const DayRows& rows) {
    if (!transaction || rows.Year != year) {
      if (transaction) {
        transaction->Commit();
        committed = writers.Changed();
        ++summary.Years;
      }
      transaction.emplace(db);
      year = rows.Year;
    }
    rows.WriteTo(writers);
    if (rows.IsDay) ++summary.Days;
  };
  std::vector<int> exportYears;
  for (const auto& entry : years) exportYears.push_back(entry.first);
  DayBuilder builder(run, std::move(exportYears));
  bool finished = engine.Run(
      std::move(lines),
      [&](const FiguredDay& day) {
        while (std::optional<DayRows> rows = builder.Take(false)) write(*rows);
        builder.Put(day);
      },
      progress, cancelled);
  if (finished) {
    builder.Finish();
    while (std::optional<DayRows> rows = builder.Take(true)) write(*rows);
  }
  if (!finished) {
    // The year under way is rolled back.
    summary.Cancelled = true;
    summary.ChangedRows = committed;
    return summary;
  }
  if (transaction) {
    transaction->Commit();
    ++summary.Years;
  }
  Transaction references(db);
  ExportReferenceTables(run, writers);
  for (const ExportTable* table : unindexed) db.Execute(CreateIndexSql(*table));
  SaveExportState(db, options.Database, inputs);
  references.Commit();
  summary.ChangedRows = writers.Changed();
  return summary;
}

}  // namespace kv
