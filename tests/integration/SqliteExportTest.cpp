// The SQLite export over the imported sample: what the store holds arrives decoded, the figures
// equal the CSV batch's, a second run writes nothing, and an interrupted run leaves a database
// that opens and holds only whole years.

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>

#include <algorithm>
#include <string>
#include <vector>

#include "SampleStore.h"
#include "base/Progress.h"
#include "card/CardReadCache.h"
#include "export/ExportSchema.h"
#include "export/SqliteDb.h"
#include "export/SqliteExport.h"
#include "meetings/CsvBatch.h"
#include "platform/FileIo.h"
#include "platform/KvError.h"
#include "platform/ShiftJis.h"

namespace kv::integration {
namespace {

// First column of the first row, used for single values such as a distance as well as for counts.
// A query without a row gives -1, which a COUNT(*) cannot return.
int64_t Count(SqliteDb& db, const std::string& sql) {
  SqliteStatement statement(db, sql);
  return statement.Step() ? statement.ColumnInt(0) : -1;
}

// The marker keeps a missing row apart from a row whose text is empty.
std::string TextOf(SqliteDb& db, const std::string& sql) {
  SqliteStatement statement(db, sql);
  return statement.Step() ? statement.ColumnText(0) : "<no row>";
}

// Each test gets a new fixture and so an empty folder for its databases, while the imported store
// is shared by all of them. A test must therefore leave the store's contents as it found them.
class SqliteExportTest : public ::testing::Test {
 protected:
  // A fatal failure here keeps the test body from running on a store that was not made.
  void SetUp() override { ASSERT_EQ(SharedSampleStore().Problem(), ""); }

  // Runs an export from the shared store into this test's folder. A second call with the same name
  // meets the database the first one left, which the repeat-run tests rely on. Database() names
  // only the default file.
  SqliteExportSummary Export(const std::function<bool()>& cancelled = {}, unsigned threads = 0,
                             const std::string& name = "kelvane.db") {
    SqliteExportOptions options;
    options.DataDir = SharedSampleStore().DataDir();
    options.Database = m_dir.path() / name;
    options.Threads = threads;
    NoProgress quiet;
    return ExportToSqlite(options, quiet, cancelled);
  }
  std::filesystem::path Database() const { return m_dir.path() / "kelvane.db"; }
  // The names in the database's folder: what an export leaves there.
  std::vector<std::string> FolderNames() const {
    std::vector<std::string> names;
    for (const auto& item : std::filesystem::directory_iterator(m_dir.path())) {
      names.push_back(item.path().filename().string());
    }
    // Directory iteration has no fixed order, and the tests compare the whole list.
    std::sort(names.begin(), names.end());
    return names;
  }

  TempDir m_dir;
};

TEST_F(SqliteExportTest, HoldsTheStoreDecodedAndTheBatchFigures) {
  const SqliteExportSummary summary = Export();
  ASSERT_FALSE(summary.Cancelled);
  const SampleStore& sample = SharedSampleStore();

  ProgramContext context;
  StartProgram(context, sample.DataDir(), m_dir.path() / "user");
  // The batch is given no date: it works on the day opened in the context, so this has to come
  // first.
  ASSERT_TRUE(OpenMeetingDay(context, sample.Summary().lastDay).MissingFiles.empty());
  NoProgress quiet;
  CardReadCache cache;
  const BatchLines batch = RunDayBatch(context, true, quiet, cache);
  ASSERT_FALSE(batch.Error);

  SqliteDb db(Database());
  // The database keeps dates with hyphens: "20240107" becomes "2024-01-07".
  const std::string iso = sample.Summary().lastDay.substr(0, 4) + "-" +
                          sample.Summary().lastDay.substr(4, 2) + "-" +
                          sample.Summary().lastDay.substr(6, 2);
  EXPECT_EQ(Count(db, "SELECT COUNT(*) FROM meeting_days"),
            static_cast<int64_t>(MeetingDays(sample.DataDir(), SampleStore::kFirstYear).size()));
  // The batch has one line more than the day has runners, hence the minus one.
  EXPECT_EQ(Count(db, "SELECT COUNT(*) FROM runners r JOIN races USING (race_key) WHERE date = '" +
                          iso + "'"),
            static_cast<int64_t>(batch.Lines.size() - 1));
  // In a new database each row is an insertion, so the changed count must equal the table's size.
  EXPECT_EQ(summary.ChangedRows.at("runners"), Count(db, "SELECT COUNT(*) FROM runners"));
  for (const char* table : {"horses", "jockeys", "odds", "positions", "record_times",
                            "standard_times", "track_variants"}) {
    EXPECT_GT(Count(db, std::string("SELECT COUNT(*) FROM ") + table), 0) << table;
  }

  // The first race of the day as the meeting window reads it.
  const MeetingRace& race = context.CurrentMeetingDay.Courses[0].Races[0];
  // Offset 11 from zero is position 12, the start of the 16-character race key that SourceRecords
  // also groups by.
  const std::string key = race.RaceLine.substr(11, 16);
  EXPECT_EQ(TextOf(db, "SELECT date FROM races WHERE race_key = '" + key + "'"), iso);
  EXPECT_EQ(Count(db, "SELECT distance FROM races WHERE race_key = '" + key + "'"),
            std::stoi(race.Distance));
  EXPECT_EQ(TextOf(db, "SELECT class_code FROM races WHERE race_key = '" + key + "'"),
            race.ClassCode);

  // Its winner's figures against the CSV line of the same runner: 着 and TyN..THA.
  const std::string winnerLine = [&] {
    for (const RaceRunner& horse : *race.Horses) {
      if (horse.RaceFinish == 1) return CsvRunnerLine(race, horse);
    }
    return std::string();
  }();
  ASSERT_FALSE(winnerLine.empty());
  std::vector<std::string> csv;
  // Splits at each comma and keeps empty fields, so column numbers do not shift: "a,,b" gives
  // three fields. At the last field find returns npos, and the oversized length makes substr take
  // the rest.
  for (size_t start = 0;;) {
    const size_t comma = winnerLine.find(',', start);
    csv.push_back(winnerLine.substr(start, comma - start));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  // Has to be fatal, because column 43 is read below without a further check.
  ASSERT_EQ(csv.size(), 44u);
  SqliteStatement figures(db,
                          "SELECT race_finish, level_new, level_max, level_ave, finish_index_new, "
                          "corrected_finish_ave, hosei, horse_number FROM runner_indexes WHERE "
                          "race_key = '" +
                              key + "' AND race_finish = 1");
  ASSERT_TRUE(figures.Step());
  // Zero-based CSV columns in the order of the SELECT above: race_finish is compared with column
  // 11, level_new with 30, and horse_number, selected last, with 9. Changing one list means
  // changing the other.
  const int csvColumns[] = {11, 30, 31, 32, 37, 42, 43, 9};
  for (int i = 0; i < 8; ++i) {
    // Both sides are compared as numbers, so padding in the CSV text does not matter.
    EXPECT_EQ(figures.ColumnInt(i), std::stoll(csv[csvColumns[i]])) << csvColumns[i];
  }
  EXPECT_EQ(TextOf(db,
                   "SELECT horse_name FROM runners r JOIN runner_indexes i USING (race_key, "
                   "horse_id) WHERE race_key = '" +
                       key + "' AND i.race_finish = 1"),
            [&] {
              // The CSV line is Shift-JIS and padded, while the database holds the name in UTF-8
              // without its padding. Narrow blanks are removed first, then wide ones.
              std::string name = SjisToUtf8(csv[10]);
              while (!name.empty() && name.back() == ' ') name.pop_back();
              // These three bytes are the UTF-8 form of the ideographic space U+3000, so the name
              // is shortened by three bytes at a time.
              while (name.size() >= 3 && name.compare(name.size() - 3, 3, "\xE3\x80\x80") == 0) {
                name.resize(name.size() - 3);
              }
              return name;
            }());
  EXPECT_EQ(TextOf(db,
                   "SELECT label_ja FROM column_comments WHERE table_name = 'runner_indexes' "
                   "AND column_name = 'finish_index_new'"),
            "着指 最新");
}

TEST_F(SqliteExportTest, SecondRunWritesOnlyWhatChanged) {
  Export();
  {
    // The inner block closes this connection before the next export opens the same file.
    SqliteDb db(Database());
    // Removes exactly one race, the one with the lowest key, so the next run has one row to put
    // back.
    db.Execute("DELETE FROM races WHERE race_key = (SELECT MIN(race_key) FROM races)");
    // Damages a known set of rows while the store stays the same: the export has to notice
    // differences in the database too. horse_number is not touched, so the same rows can be
    // counted after the repair.
    db.Execute("UPDATE runners SET jockey = 'x' WHERE horse_number = 1");
  }
  const SqliteExportSummary again = Export();
  SqliteDb db(Database());
  const int64_t firstRunners = Count(db, "SELECT COUNT(*) FROM runners WHERE horse_number = 1");
  for (const auto& [table, rows] : again.ChangedRows) {
    if (table == "races") {
      EXPECT_EQ(rows, 1);
    } else if (table == "runners") {
      EXPECT_EQ(rows, firstRunners);
    } else {
      // Tables that were left alone must report no written rows, which shows that the run compares
      // rows instead of replacing them.
      EXPECT_EQ(rows, 0) << table;
    }
  }
  EXPECT_EQ(Count(db, "SELECT COUNT(*) FROM runners WHERE jockey = 'x'"), 0);
}

// A second export with nothing changed in the store or the database writes nothing, not even its
// own bookkeeping; a results file rewritten (a correction imported) makes the next one run again.
TEST_F(SqliteExportTest, AnExportThatFindsNothingChangedWritesNothing) {
  ASSERT_FALSE(Export().Unchanged);
  // Comparing the file's bytes also catches writes that leave all rows equal, which row counts
  // would miss.
  const std::string before = ReadFileBytes(Database()).value();
  const SqliteExportSummary again = Export();
  EXPECT_TRUE(again.Unchanged);
  EXPECT_EQ(again.Days, 0);
  EXPECT_EQ(ReadFileBytes(Database()).value(), before);

  const std::filesystem::path folder =
      SharedSampleStore().DataDir() / "Data" / "S_DATA" / std::to_string(SampleStore::kFirstYear);
  std::filesystem::path results;
  for (const auto& item : std::filesystem::directory_iterator(folder)) {
    // rfind with position 0 is a prefix test. Whichever matching file comes last is taken, as one
    // rewritten file is enough.
    if (item.path().filename().string().rfind("SU", 0) == 0) results = item.path();
  }
  ASSERT_FALSE(results.empty());
  // Writes back the same bytes, so other tests still find the same store and only the file's
  // metadata can show the rewrite. That is why the next export has to go through days again and
  // yet change no row.
  WriteFileAtomically(results, ReadFileBytes(results).value());
  const SqliteExportSummary changed = Export();
  EXPECT_FALSE(changed.Unchanged);
  EXPECT_GT(changed.Days, 0);
  for (const auto& [table, rows] : changed.ChangedRows) EXPECT_EQ(rows, 0) << table;
  // The run in between must have recorded the rewritten file, or each later export would repeat
  // the work.
  EXPECT_TRUE(Export().Unchanged);
}

TEST_F(SqliteExportTest, AnInterruptedRunLeavesWholeYearsOnly) {
  int days = 0;
  // The callback answers false five times and true from the sixth call on, which stops the run
  // inside its first year.
  const SqliteExportSummary summary = Export([&] { return ++days > 5; });
  EXPECT_TRUE(summary.Cancelled);
  EXPECT_EQ(summary.Years, 0);

  sqlite3* raw = nullptr;
  // Opens the file read-only through the SQLite library itself, so the check does not depend on
  // what SqliteDb does when it opens a database.
  ASSERT_EQ(sqlite3_open_v2(Database().string().c_str(), &raw, SQLITE_OPEN_READONLY, nullptr),
            SQLITE_OK);
  sqlite3_close(raw);
  SqliteDb db(Database());
  // SQLite answers with the single row "ok" when it finds no damage.
  EXPECT_EQ(TextOf(db, "PRAGMA integrity_check"), "ok");
  // The tables exist but are empty: days already handled in the unfinished year must not remain.
  EXPECT_EQ(Count(db, "SELECT COUNT(*) FROM meeting_days"), 0);
  EXPECT_EQ(Count(db, "SELECT COUNT(*) FROM runners"), 0);
  EXPECT_EQ(Count(db, "SELECT version FROM schema_version"), 1);

  // The exact list also rules out journals and temporary files left beside the database.
  EXPECT_EQ(FolderNames(), std::vector<std::string>{"kelvane.db"});

  // A cancelled database can be exported into again without deleting it. More than five days
  // afterwards means the run got beyond the point where the first one stopped.
  EXPECT_FALSE(Export().Cancelled);
  EXPECT_GT(Count(db, "SELECT COUNT(*) FROM meeting_days"), 5);
}

// Every row of every table, in key order, as text.
std::string Contents(const std::filesystem::path& file) {
  SqliteDb db(file);
  std::string contents;
  for (const ExportTable& table : ExportTables()) {
    // SQL promises no row order without ORDER BY, and two databases filled in different orders
    // would otherwise give different text. The key is made of the table's first KeyColumns
    // columns, joined as "a, b".
    SqliteStatement rows(
        db, std::string("SELECT * FROM ") + table.Name + " ORDER BY " + [&] {
          std::string key;
          for (size_t i = 0; i < table.KeyColumns; ++i) {
            key += (i ? ", " : "") + std::string(table.Columns[i].Name);
          }
          return key;
        }());
    contents += std::string(table.Name) + "\n";
    while (rows.Step()) {
      for (size_t i = 0; i < table.Columns.size(); ++i) {
        // The separator keeps neighbouring values apart, so that "1" and "23" do not read like
        // "12" and "3".
        contents += rows.ColumnText(static_cast<int>(i)) + "|";
      }
      contents += "\n";
    }
  }
  return contents;
}

// A new database is filled by one writer on one thread and side by side on more: the tables, the
// counts and the skipping of a second run must not tell them apart.
TEST_F(SqliteExportTest, OneThreadAndSeveralWriteTheSameDatabase) {
  const SqliteExportSummary one = Export({}, 1, "one.db");
  const SqliteExportSummary several = Export({}, 3, "several.db");
  EXPECT_EQ(one.ChangedRows, several.ChangedRows);
  EXPECT_EQ(one.Days, several.Days);
  EXPECT_EQ(one.Years, several.Years);
  // Guards against two exports that agree only because both wrote next to nothing.
  EXPECT_GT(several.ChangedRows.at("runner_indexes"), 100);
  EXPECT_EQ(Contents(m_dir.path() / "one.db"), Contents(m_dir.path() / "several.db"));
  EXPECT_EQ(FolderNames(), (std::vector<std::string>{"one.db", "several.db"}));
  EXPECT_TRUE(Export({}, 1, "one.db").Unchanged);
  EXPECT_TRUE(Export({}, 3, "several.db").Unchanged);
}

// A first export that cannot be written to its end (here: the process may not grow a file past
// 256 KiB) leaves no database that could be taken for a whole one, and no temporary files.
TEST_F(SqliteExportTest, AFirstExportThatFailsLeavesNoDatabase) {
  rlimit before{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &before), 0);
  // By default SIGXFSZ ends the process. Ignored, it lets the write past the limit fail with an
  // error that the export can report.
  const auto oldHandler = ::signal(SIGXFSZ, SIG_IGN);
  rlimit small = before;
  // Only the soft limit is lowered, to 262144 bytes; the hard limit stays, so the process may
  // raise it again afterwards. The limit holds for the whole process and has to be restored before
  // other tests write files.
  small.rlim_cur = 256 * 1024;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  std::string error;
  try {
    Export();
  } catch (const KvError& e) {
    // Kept for checking after the limit and the handler are restored. If the export does not
    // throw, the text stays empty and the search for "Cannot write" fails the test.
    error = e.what();
  }
  ::setrlimit(RLIMIT_FSIZE, &before);
  ::signal(SIGXFSZ, oldHandler);
  EXPECT_NE(error.find("Cannot write"), std::string::npos) << error;
  EXPECT_EQ(FolderNames(), std::vector<std::string>{});
}

TEST_F(SqliteExportTest, RefusesADatabaseOfAnotherSchemaVersion) {
  {
    // Closed at the end of the block, before the export opens the file. Version 99 differs from
    // the 1 that an export writes, and the refusal must come as a KvError.
    SqliteDb db(Database());
    db.Execute(
        "CREATE TABLE schema_version (version INTEGER); INSERT INTO schema_version VALUES (99)");
  }
  EXPECT_THROW(Export(), KvError);
}

}  // namespace
}  // namespace kv::integration
