// The export's table writers send rows to SQLite many at a time: whatever the batch boundaries,
// the table must end as row-by-row upserts leave it, and the count of rows added or changed must
// leave out rows written again unchanged.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "export/ExportSchema.h"
#include "export/StoreRows.h"
#include "export/TableWriters.h"
#include "support/TempDir.h"

namespace kv {
namespace {

// A jockeys row: code, wins, seconds, thirds (NULL when negative), others.
void AddJockey(ExportRows& rows, const std::string& code, int wins, int thirds) {
  rows.Begin(TableIndexes().Jockeys);
  rows.Text(code);
  rows.Integer(wins);
  rows.Integer(0);
  thirds < 0 ? rows.Null() : rows.Integer(thirds);
  rows.Integer(0);
}

std::string Code(int i) { return "J" + std::to_string(1000 + i); }

std::vector<std::string> Jockeys(SqliteDb& db) {
  SqliteStatement all(db,
                      "SELECT jockey_code, wins, COALESCE(thirds, 'null') FROM jockeys ORDER BY "
                      "jockey_code");
  std::vector<std::string> rows;
  while (all.Step()) {
    rows.push_back(all.ColumnText(0) + " " + all.ColumnText(1) + " " + all.ColumnText(2));
  }
  return rows;
}

TEST(TableWriters, RowsOfAnyCountEndAsRowByRowUpsertsLeaveThem) {
  TempDir dir;
  SqliteDb db(dir.path() / "out.db");
  db.Execute(CreateTableSql(ExportTableNamed("jockeys")));
  db.Execute(CreateTableSql(ExportTableNamed("horses")));
  TableWriters writers(db, {TableIndexes().Jockeys});

  // 70 new jockeys, more than two batches, with rows of a table not written here in between and
  // a text that lies at the end of the buffer.
  ExportRows first;
  std::vector<std::string> expected;
  for (int i = 0; i < 70; ++i) {
    AddJockey(first, Code(i), i, i % 7 == 0 ? -1 : i);
    if (i % 10 == 0) {
      first.Begin(TableIndexes().Horses);
      first.Text("2020100001");
      first.Text("ALPHA");
      first.Integer(1);
    }
    expected.push_back(Code(i) + " " + std::to_string(i) + " " +
                       (i % 7 == 0 ? "null" : std::to_string(i)));
  }
  writers.Write(first);
  EXPECT_EQ(Jockeys(db), expected);
  EXPECT_EQ(writers.Changed().at("jockeys"), 70);
  EXPECT_EQ(writers.Changed().count("horses"), 0u);
  SqliteStatement horses(db, "SELECT COUNT(*) FROM horses");
  ASSERT_TRUE(horses.Step());
  EXPECT_EQ(horses.ColumnInt(0), 0);

  // 38 rows again, the first 32 of them one batch: jockey 3 twice with new wins (the later row
  // wins, both count), jockey 5 changed and back to its own values (both count), then rows with
  // the values they have (not counted).
  ExportRows second;
  AddJockey(second, Code(3), 30, 3);
  AddJockey(second, Code(3), 31, 3);
  AddJockey(second, Code(5), 50, 5);
  AddJockey(second, Code(5), 5, 5);
  for (int i = 6; i < 40; ++i) AddJockey(second, Code(i), i, i % 7 == 0 ? -1 : i);
  writers.Write(second);
  expected[3] = Code(3) + " 31 3";
  EXPECT_EQ(Jockeys(db), expected);
  EXPECT_EQ(writers.Changed().at("jockeys"), 70 + 4);
}

}  // namespace
}  // namespace kv
