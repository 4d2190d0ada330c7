// The SQLite export over the race card's hand-made store: every table holds the rows the store
// holds, decoded, with the values worked out by hand from the fixture (the card figures are those
// of CardBuildTest and CsvBatchTest).

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <string>
#include <vector>

#include "base/NameValueList.h"
#include "base/Progress.h"
#include "card/CardStoreFixture.h"
#include "export/SqliteDb.h"
#include "export/SqliteExport.h"
#include "store/EntriesFiles.h"
#include "store/JockeyFile.h"
#include "store/OddsStore.h"

namespace kv {
namespace {

using namespace cardtest;

using Rows = std::vector<std::vector<std::string>>;

// Every row of a query, each value as text and NULL as "NULL".
Rows Select(SqliteDb& db, const std::string& sql) {
  // Stays null when the prepare fails, so the early return has nothing to finalize.
  sqlite3_stmt* statement = nullptr;
  // A query that does not compile marks the test failed and gives no rows; ADD_FAILURE does not
  // stop the test, so the caller's comparison still runs against the empty result.
  if (sqlite3_prepare_v2(db.Handle(), sql.c_str(), -1, &statement, nullptr) != SQLITE_OK) {
    ADD_FAILURE() << sqlite3_errmsg(db.Handle()) << ": " << sql;
    return {};
  }
  Rows rows;
  // The loop ends on the first result other than a row, whether that is the normal end of the data
  // or an error.
  while (sqlite3_step(statement) == SQLITE_ROW) {
    std::vector<std::string> row;
    for (int i = 0; i < sqlite3_column_count(statement); ++i) {
      // The pointer belongs to the statement and is only good until the next step or finalize, so
      // the text is copied into the row at once. For a NULL value it is a null pointer, which must
      // not reach the std::string constructor; the type test puts the word NULL there instead.
      const unsigned char* text = sqlite3_column_text(statement, i);
      row.emplace_back(sqlite3_column_type(statement, i) == SQLITE_NULL
                           ? "NULL"
                           : reinterpret_cast<const char*>(text));
    }
    rows.push_back(std::move(row));
  }
  sqlite3_finalize(statement);
  return rows;
}

// A race key is date, course, kai, nichi and race number run together: 2023 1005 44 10 03 11 is 5
// October 2023, course 44, kai 10, nichi 3, race 11. The course may hold a letter, as A6 does in
// the next key.
constexpr const char* kLocalRace = "2023100544100311";
constexpr const char* kOverseasRace = "20231105A6010101";
// A horse id, not a race key. It appears in no other run, so its row in horses must show exactly
// one.
constexpr const char* kLocalOnly = "2019100077";
constexpr const char* kEntriesRace = "2024012706010711";

// The card store with what an export has more to read: a horse that ran only at the local track,
// the card race's positions and odds, the jockeys, and an entries day whose second runner is
// scratched.
// The tests only read the database, so it is written once.
class SqliteExportTest : public ::testing::Test {
 protected:
  // A failed ASSERT here only returns from this function, leaving database null; SetUp turns that
  // into a failure of each test.
  static void SetUpTestSuite() {
    fixture = new FixtureContext;
    ProgramContext& context = fixture->context;
    StoreWriter store(context.DataDir);
    // Horse 6 in bracket 5. The time 1310 is 1 minute 31.0 seconds and comes out of the export in
    // tenths: 600 + 310 = 910.
    store.Runner({kLocalRace, 6, 5, kLocalOnly, "1310", 385, 3, "LOCALONLY", "LOCALJ"});

    // Each pair is a position and a lane, and the blocks follow horse numbers from 1. The line has
    // to be in the index before SaveReferenceFiles runs, because the export is given only the data
    // folder and not this context.
    context.PositionIndex.Add(
        std::string(kCardRaceKey) + "=" +
        PositionLine(kCardRaceKey, 1600, 18,
                     {Block({{2, 1}, {3, 2}, {3, 3}, {2, 1}, {2, 4}, {1, 5}, {1, 1}}),
                      Block(Same(7, 1, 1))}));
    SaveReferenceFiles(context);

    // Offsets count from 1: the record type fills 1 and 2, the kind is at 3, the date at 4, the
    // race key at 12 and the time at 28.
    RecordBuilder odds("O1", 962);
    odds.Set(3, "1").Set(4, "20240120").Set(12, kCardRaceKey).Set(28, "01201530");
    const int win[] = {35, 52, 21}, low[] = {12, 15, 11}, high[] = {18, 27, 14};
    // Win entries are 8 wide from 44 and place entries 12 wide from 268, each beginning with a
    // two-digit horse number. For n = 1, horse 2 goes to 52 with 52 at 54, and to 280 with 15 at
    // 282 and 27 at 286.
    for (int n = 0; n < 3; ++n) {
      odds.SetNumber(44 + 8 * n, n + 1, 2).SetNumber(46 + 8 * n, win[n], 4);
      odds.SetNumber(268 + 12 * n, n + 1, 2).SetNumber(270 + 12 * n, low[n], 4);
      odds.SetNumber(274 + 12 * n, high[n], 4);
    }
    NoProgress quiet;
    ASSERT_TRUE(StoreOdds(context.DataDir, odds.bytes(), quiet));

    // The value is four six-digit groups, 000120 000095 000080 000700, which the jockeys table
    // must show as 120, 95, 80 and 700.
    WriteJockeyList(context.DataDir, NameValueList({"01001=000120000095000080000700"}));

    EntriesFiles entries(context.DataDir);
    MakeFolders(StoreRoot(context.DataDir) / "R_DATA" / "2024");
    const std::string race =
        RaceRecord(RaceSpec(kEntriesRace, 2000, 17, "010", {120, 110, 115}, 1, 2, "2"));
    ASSERT_TRUE(
        entries.WriteEntryRace(race, *StoreFileName(context.DataDir, StoreFile::EntryRaces, race)));
    // The time 0000 and the zero finish and last 3F stand for a race not yet run; the export must
    // write them as NULL, not 0.
    for (const RunnerSpec& spec : {RunnerSpec(kEntriesRace, 1, 1, kH1, "0000", 0, 0, "ALPHA"),
                                   RunnerSpec(kEntriesRace, 2, 2, kH2, "0000", 0, 0, "BRAVO")}) {
      std::string runner = RunnerRecord(spec);
      // Index 2 is the third byte, the record kind, set to the same 2 as the race record above. It
      // is changed before the file name is worked out from the record.
      runner[2] = '2';
      // This byte is the abnormality code; only horse 2 gets it, and it must come back as 1 in
      // runners.
      if (spec.horse == 2) runner[331] = '1';
      ASSERT_TRUE(entries.WriteEntryRunner(
          runner, *StoreFileName(context.DataDir, StoreFile::EntryRunners, runner)));
    }

    SqliteExportOptions options;
    options.DataDir = context.DataDir;
    options.Database = fixture->dir.path() / "out.db";
    // Both end years are included: the expected races fall in 2023 and in 2024.
    options.FromYear = 2023;
    options.ToYear = 2024;
    ASSERT_FALSE(ExportToSqlite(options, quiet).Cancelled);
    database = new SqliteDb(options.Database);
  }
  static void TearDownTestSuite() {
    // The connection is closed first because its file lies in the fixture's folder. After a failed
    // setup database is null and the delete does nothing.
    delete database;
    delete fixture;
  }
  // Lets db() dereference the pointer without a check of its own.
  void SetUp() override { ASSERT_NE(database, nullptr); }

  static inline FixtureContext* fixture = nullptr;
  static inline SqliteDb* database = nullptr;
  SqliteDb& db() { return *database; }
};

TEST_F(SqliteExportTest, MeetingDaysRacesAndRunnersIncludeLocalOverseasAndEntries) {
  // Only the two course 06 days are expected; the local and overseas dates give races but no
  // meeting day. SELECT * also fixes the number and order of columns, so a new column fails this
  // check.
  EXPECT_EQ(Select(db(), "SELECT * FROM meeting_days ORDER BY date"),
            (Rows{{"2024-01-20", "1", "1", "0", "616", "000", "000"},
                  {"2024-01-27", "1", "1", "1", "617", "000", "000"}}));
  // Numbers lose their leading zeros, nichi 03 becoming 3, while the course code stays text as 06.
  EXPECT_EQ(Select(db(),
                   "SELECT race_key, date, course_code, kai, nichi, race_no, distance, "
                   "track_code, data_kind FROM races ORDER BY race_key"),
            (Rows{{kLocalRace, "2023-10-05", "44", "10", "3", "11", "1400", "24", "7"},
                  {kOverseasRace, "2023-11-05", "A6", "1", "1", "1", "2400", "10", "7"},
                  {kCardRaceKey, "2024-01-20", "06", "1", "6", "11", "1600", "18", "7"},
                  {kEntriesRace, "2024-01-27", "06", "1", "7", "11", "2000", "17", "2"}}));
  EXPECT_EQ(Select(db(),
                   "SELECT race_key, horse_number, bracket, horse_id, horse_name, jockey, "
                   "finish, abnormality, run_time, last_3f FROM runners "
                   "ORDER BY race_key, horse_number"),
            (Rows{{kLocalRace, "5", "4", kH1, "ALPHA", "LOCALJ", "2", "0", "900", "380"},
                  {kLocalRace, "6", "5", kLocalOnly, "LOCALONLY", "LOCALJ", "3", "0", "910", "385"},
                  {kOverseasRace, "1", "1", kH1, "ALPHA", "ABROAD", "4", "0", "1480", "350"},
                  {kCardRaceKey, "1", "1", kH1, "ALPHA", "JOCKEY1", "3", "0", "945", "345"},
                  {kCardRaceKey, "2", "5", kH2, "BRAVO", "JOCKEY2", "2", "0", "944", "340"},
                  {kCardRaceKey, "3", "8", kH3, "CHARLIE", "JOCKEY3", "1", "0", "943", "335"},
                  // Entries carry no finish or times, but the scratched runner's abnormality.
                  {kEntriesRace, "1", "1", kH1, "ALPHA", "JOCKEY", "NULL", "0", "NULL", "NULL"},
                  {kEntriesRace, "2", "2", kH2, "BRAVO", "JOCKEY", "NULL", "1", "NULL", "NULL"}}));
}

// The run count is not the number of rows in runners: ALPHA has four there, one of them the entry,
// which is not among the six runs.
TEST_F(SqliteExportTest, HorsesAreEveryHorseThatRanWithItsRuns) {
  // ALPHA's six runs: the card race, Nakayama, abroad, the local track, Tokyo and Fukushima.
  EXPECT_EQ(Select(db(), "SELECT * FROM horses ORDER BY horse_id"),
            (Rows{{kH1, "ALPHA", "6"},
                  {kH2, "BRAVO", "5"},
                  {kLocalOnly, "LOCALONLY", "1"},
                  {kH3, "CHARLIE", "1"}}));
}

TEST_F(SqliteExportTest, OddsPositionsAndReferenceTablesHoldTheStoredValues) {
  // The odds come out as the integers stored, in the order win, place low, place high.
  EXPECT_EQ(Select(db(), "SELECT * FROM odds ORDER BY horse_number"),
            (Rows{{kCardRaceKey, "1", "01201530", "0", "35", "12", "18"},
                  {kCardRaceKey, "2", "01201530", "0", "52", "15", "27"},
                  {kCardRaceKey, "3", "01201530", "0", "21", "11", "14"}}));
  // Horse 1 runs lanes 2, 3, 4 and 5 at the corners (1600 + 2 x 10), is third at point P - 1 and
  // in lane 5 at the last corner; horse 3 has no block.
  EXPECT_EQ(Select(db(), "SELECT * FROM positions ORDER BY horse_number"),
            (Rows{{kCardRaceKey, "1", "1620", "3", "5"}, {kCardRaceKey, "2", "1600", "1", "1"}}));
  EXPECT_EQ(Select(db(), "SELECT * FROM jockeys"), (Rows{{"01001", "120", "95", "80", "700"}}));
  // The course key joins the next three columns: 03, 1150 and 24 give 03115024. The standard times
  // use the same keys.
  EXPECT_EQ(Select(db(), "SELECT * FROM record_times ORDER BY course_key"),
            (Rows{{"03115024", "03", "1150", "24", "677"},
                  {"04100010", "04", "1000", "10", "538"},
                  {"05200011", "05", "2000", "11", "1161"},
                  {"06160018", "06", "1600", "18", "906"}}));
  EXPECT_EQ(Select(db(), "SELECT * FROM standard_times ORDER BY course_key"),
            (Rows{{"03115024", "03", "1150", "24", "350", "372"},
                  {"04100010", "04", "1000", "10", "331", "332"},
                  {"05200011", "05", "2000", "11", "360", "345"},
                  {"06160018", "06", "1600", "18", "350", "340"}}));
  // Here the key joins the next four columns, 2023, 3, 1 and 4 giving 2023314, with one digit
  // where the course keys have 03.
  EXPECT_EQ(Select(db(), "SELECT * FROM track_variants ORDER BY meeting_day_key"),
            (Rows{{"2023314", "2023", "3", "1", "4", "995", "985"},
                  {"2023424", "2023", "4", "2", "4", "1000", "1000"},
                  {"2023534", "2023", "5", "3", "4", "1000", "1000"},
                  {"2023658", "2023", "6", "5", "8", "990", "1000"}}));
}

TEST_F(SqliteExportTest, RunnerIndexesAreTheCardFigures) {
  // The order must match the expected rows value by value. Columns left out, such as
  // last_dirt_ave, are not compared.
  const std::string figures =
      "horse_number, race_finish, ten_turf_new, ten_turf_max, ten_turf_ave, ten_dirt_new, "
      "last_turf_new, last_turf_max, last_turf_ave, ten_index_new, ten_index_max, ten_index_ave, "
      "last_index_new, last_index_max, last_index_ave, level_new, level_max, level_ave, "
      "corrected_level_new, corrected_level_max, corrected_level_ave, class_move, "
      "finish_index_new, finish_index_max, finish_index_ave, corrected_finish_new, "
      "corrected_finish_max, corrected_finish_ave, hosei";
  // For the 3F times max is the best and so the lowest, 320 against a newest of 340 for horse 2;
  // for the indexes it is the highest, 991 against 965. Horse 3 has no run but this race, and its
  // figures are 0, not NULL. class_move is empty text, also distinct from NULL.
  EXPECT_EQ(Select(db(), "SELECT " + figures + " FROM runner_indexes WHERE race_key = '" +
                             kCardRaceKey + "' ORDER BY horse_number"),
            (Rows{{"1",   "3",   "350", "350", "350", "0",   "342", "342", "342", "965",
                   "965", "965", "960", "960", "960", "972", "972", "972", "962", "962",
                   "962", "",    "994", "994", "994", "984", "984", "984", "1010"},
                  {"2",   "2",   "345",  "345",  "354",  "0",    "340",  "320", "334", "979",
                   "979", "941", "965",  "991",  "973",  "977",  "978",  "976", "973", "974",
                   "972", "",    "1005", "1005", "1002", "1000", "1000", "998", "1004"},
                  {"3", "1", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0",
                   "0", "0", "0", "0", "0", "0", "",  "0", "0", "0", "0", "0", "0", "0"}}));
  // Local and overseas runs have no card figures.
  EXPECT_EQ(Select(db(), "SELECT COUNT(*) FROM runner_indexes WHERE race_key IN ('" +
                             std::string(kLocalRace) + "', '" + kOverseasRace + "')"),
            (Rows{{"0"}}));
}

TEST_F(SqliteExportTest, ColumnCommentsAreReadableLabels) {
  EXPECT_EQ(Select(db(),
                   "SELECT column_name, label_ja FROM column_comments WHERE table_name = "
                   "'runner_indexes' AND column_name IN ('ten_turf_new', 'last_dirt_ave', "
                   "'ten_index_max', 'finish_index_new', 'hosei') ORDER BY column_name"),
            (Rows{{"finish_index_new", "着指 最新"},
                  {"hosei", "ロス（枠の距離ロス比、‰）"},
                  {"last_dirt_ave", "ダート上がり3F 平均"},
                  {"ten_index_max", "テン指数 最高"},
                  {"ten_turf_new", "芝テン3F 最新"}}));
  // No label is a CSV heading: those are ASCII with half-width katakana (UTF-8 EF BD/BE ..).
  for (const auto& row : Select(db(),
                                "SELECT table_name, column_name, label_ja FROM "
                                "column_comments")) {
    const std::string& label = row[2];
    // Half-width katakana run from EF BD A1 to EF BE 9F, so two lead pairs cover them all.
    EXPECT_EQ(label.find("\xEF\xBD"), std::string::npos) << row[1];
    EXPECT_EQ(label.find("\xEF\xBE"), std::string::npos) << row[1];
    // Bytes of non-ASCII UTF-8 characters have the top bit set. An empty label has no such byte,
    // and a NULL one reads as the ASCII word NULL, so both fail here too.
    EXPECT_TRUE(std::any_of(label.begin(), label.end(), [](char c) { return c & 0x80; }))
        << row[0] << "." << row[1] << ": " << label;
  }
}

}  // namespace
}  // namespace kv
