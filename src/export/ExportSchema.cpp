/*
 * Describes the tables of the export once and derives the SQL from that description. MakeTables
 * lists each table with its columns, the number of key columns and the columns to index;
 * ExportTables builds the list once and shares it. CreateTableSql, CreateIndexSql and UpsertSql
 * read the same entries, so names and keys agree between creating and writing. Rows are filled by
 * table position and column order, which means that a change of order here must be matched where
 * the rows are made.
 */
#include "export/ExportSchema.h"

#include "platform/KvError.h"

namespace kv {
namespace {

// The index columns of the CSV batch in its order, each a runner figure of the race card, labelled
// as the card names them with the mode (New, Max, Ave) in words. Runners are keyed by race and
// registration number: before the draw every horse number is 0.
std::vector<ExportColumn> RunnerIndexColumns() {
  // The first two columns form the primary key and must stay in front; the finish and horse number
  // are ordinary values that an update may change.
  std::vector<ExportColumn> columns = {
      {"race_key", "TEXT", "レースキー"},
      {"horse_id", "TEXT", "血統登録番号"},
      {"horse_number", "INTEGER", "馬番"},
      {"race_finish", "INTEGER", "着順"},
  };
  const std::vector<ExportColumn> figures = {
      {"ten_turf_new", "INTEGER", "芝テン3F 最新"},
      {"ten_turf_max", "INTEGER", "芝テン3F 最高"},
      {"ten_turf_ave", "INTEGER", "芝テン3F 平均"},
      {"ten_dirt_new", "INTEGER", "ダートテン3F 最新"},
      {"ten_dirt_max", "INTEGER", "ダートテン3F 最高"},
      {"ten_dirt_ave", "INTEGER", "ダートテン3F 平均"},
      {"last_turf_new", "INTEGER", "芝上がり3F 最新"},
      {"last_turf_max", "INTEGER", "芝上がり3F 最高"},
      {"last_turf_ave", "INTEGER", "芝上がり3F 平均"},
      {"last_dirt_new", "INTEGER", "ダート上がり3F 最新"},
      {"last_dirt_max", "INTEGER", "ダート上がり3F 最高"},
      {"last_dirt_ave", "INTEGER", "ダート上がり3F 平均"},
      {"ten_index_new", "INTEGER", "テン指数 最新"},
      {"ten_index_max", "INTEGER", "テン指数 最高"},
      {"ten_index_ave", "INTEGER", "テン指数 平均"},
      {"last_index_new", "INTEGER", "上がり指数 最新"},
      {"last_index_max", "INTEGER", "上がり指数 最高"},
      {"last_index_ave", "INTEGER", "上がり指数 平均"},
      {"level_new", "INTEGER", "レベル 最新"},
      {"level_max", "INTEGER", "レベル 最高"},
      {"level_ave", "INTEGER", "レベル 平均"},
      {"corrected_level_new", "INTEGER", "補正値（レベル÷ロス） 最新"},
      {"corrected_level_max", "INTEGER", "補正値（レベル÷ロス） 最高"},
      {"corrected_level_ave", "INTEGER", "補正値（レベル÷ロス） 平均"},
      {"class_move", "TEXT", "クラス移動（U 昇級、D 降級）"},
      {"finish_index_new", "INTEGER", "着指 最新"},
      {"finish_index_max", "INTEGER", "着指 最高"},
      {"finish_index_ave", "INTEGER", "着指 平均"},
      {"corrected_finish_new", "INTEGER", "着補（着指÷ロス） 最新"},
      {"corrected_finish_max", "INTEGER", "着補（着指÷ロス） 最高"},
      {"corrected_finish_ave", "INTEGER", "着補（着指÷ロス） 平均"},
      {"hosei", "INTEGER", "ロス（枠の距離ロス比、‰）"},
  };
  // The figures follow the four leading columns, which makes 36 in all; a row's values have to be
  // given in this joined order.
  columns.insert(columns.end(), figures.begin(), figures.end());
  return columns;
}

// Each entry gives the name, the columns, how many leading columns form the primary key, and the
// columns that get an index of their own. runners has the key race_key, horse_id; a search by
// horse_id alone cannot use that key's order, because race_key comes first, so horse_id is indexed
// too.
std::vector<ExportTable> MakeTables() {
  return {
      {"meeting_days",
       {{"date", "TEXT", "開催日"},
        {"weekday_code", "INTEGER", "曜日コード"},
        {"course_count", "INTEGER", "開催場数"},
        {"entries_only", "INTEGER", "出馬表のみ"},
        {"slot1", "TEXT", "開催1"},
        {"slot2", "TEXT", "開催2"},
        {"slot3", "TEXT", "開催3"}},
       1,
       {}},
      {"races",
       {{"race_key", "TEXT", "レースキー"},
        {"date", "TEXT", "開催日"},
        {"course_code", "TEXT", "場"},
        {"kai", "INTEGER", "回"},
        {"nichi", "INTEGER", "日"},
        {"race_no", "INTEGER", "レース番号"},
        {"race_name", "TEXT", "競走名"},
        {"grade", "TEXT", "グレード"},
        {"race_type", "TEXT", "競走種別"},
        {"race_symbol", "TEXT", "競走記号"},
        {"weight_type", "TEXT", "重量種別"},
        {"class_code", "TEXT", "競走条件"},
        {"track_code", "INTEGER", "トラックコード"},
        {"distance", "INTEGER", "距離"},
        {"course_kind", "TEXT", "コース区分"},
        {"start_time", "TEXT", "発走時刻"},
        {"registered", "INTEGER", "登録頭数"},
        {"weather", "INTEGER", "天候"},
        {"turf_going", "INTEGER", "芝馬場状態"},
        {"dirt_going", "INTEGER", "ダート馬場状態"},
        {"data_kind", "TEXT", "データ区分"},
        {"created", "TEXT", "作成日"}},
       1,
       {"date"}},
      {"runners",
       {{"race_key", "TEXT", "レースキー"},
        {"horse_id", "TEXT", "血統登録番号"},
        {"horse_number", "INTEGER", "馬番"},
        {"bracket", "INTEGER", "枠番"},
        {"horse_name", "TEXT", "馬名"},
        {"jockey_code", "TEXT", "騎手コード"},
        {"jockey", "TEXT", "騎手"},
        {"trainer", "TEXT", "調教師"},
        {"finish", "INTEGER", "確定着順"},
        {"abnormality", "INTEGER", "異常区分"},
        {"run_time", "INTEGER", "走破タイム(0.1秒)"},
        {"last_3f", "INTEGER", "後3ハロン(0.1秒)"},
        {"data_kind", "TEXT", "データ区分"}},
       2,
       {"horse_id", "jockey_code"}},
      {"runner_indexes", RunnerIndexColumns(), 2, {}},
      {"odds",
       {{"race_key", "TEXT", "レースキー"},
        {"horse_number", "INTEGER", "馬番"},
        {"announced", "TEXT", "発表時刻"},
        {"final", "INTEGER", "確定"},
        {"win", "INTEGER", "単勝(0.1倍)"},
        {"place_low", "INTEGER", "複勝下限(0.1倍)"},
        {"place_high", "INTEGER", "複勝上限(0.1倍)"}},
       2,
       {}},
      {"positions",
       {{"race_key", "TEXT", "レースキー"},
        {"horse_number", "INTEGER", "馬番"},
        {"run_distance", "INTEGER", "走行距離"},
        {"first_order", "INTEGER", "初角順位"},
        {"last_lane", "INTEGER", "最終コーナー進路"}},
       2,
       {}},
      {"horses",
       {{"horse_id", "TEXT", "血統登録番号"},
        {"horse_name", "TEXT", "馬名"},
        {"runs", "INTEGER", "出走数"}},
       1,
       {}},
      {"jockeys",
       {{"jockey_code", "TEXT", "騎手コード"},
        {"wins", "INTEGER", "1着"},
        {"seconds", "INTEGER", "2着"},
        {"thirds", "INTEGER", "3着"},
        {"others", "INTEGER", "着外"}},
       1,
       {}},
      {"record_times",
       {{"course_key", "TEXT", "コースキー"},
        {"course_code", "TEXT", "場"},
        {"distance", "INTEGER", "距離"},
        {"track_code", "INTEGER", "トラックコード"},
        {"record_time", "INTEGER", "レコードタイム(0.1秒)"}},
       1,
       {}},
      {"standard_times",
       {{"course_key", "TEXT", "コースキー"},
        {"course_code", "TEXT", "場"},
        {"distance", "INTEGER", "距離"},
        {"track_code", "INTEGER", "トラックコード"},
        {"early_3f", "INTEGER", "テン基準(0.1秒)"},
        {"late_3f", "INTEGER", "上がり基準(0.1秒)"}},
       1,
       {}},
      {"track_variants",
       {{"meeting_day_key", "TEXT", "開催キー"},
        {"year", "INTEGER", "年"},
        {"course", "INTEGER", "場"},
        {"kai", "INTEGER", "回"},
        {"nichi", "INTEGER", "日"},
        {"turf", "INTEGER", "芝馬場差"},
        {"dirt", "INTEGER", "ダート馬場差"}},
       1,
       {}},
  };
}

// Joins the column names from position `from` on, each with the prefix. For jockeys, from 1 with
// the prefix "excluded." gives "excluded.wins, excluded.seconds, excluded.thirds,
// excluded.others".
std::string ColumnList(const ExportTable& table, size_t from, const char* prefix) {
  std::string list;
  for (size_t i = from; i < table.Columns.size(); ++i) {
    // Tests the text and not the index, since the first column taken need not be column 0.
    if (!list.empty()) list += ", ";
    list += prefix;
    list += table.Columns[i].Name;
  }
  return list;
}

// Takes the first KeyColumns names, so for odds it gives "race_key, horse_number". The primary key
// and the ON CONFLICT target both use it, and SQLite needs the two to match.
std::string KeyList(const ExportTable& table) {
  std::string list;
  for (size_t i = 0; i < table.KeyColumns; ++i) {
    if (i > 0) list += ", ";
    list += table.Columns[i].Name;
  }
  return list;
}

}  // namespace

// Built on the first call and never changed, so references to tables and their positions hold for
// the rest of the run.
const std::vector<ExportTable>& ExportTables() {
  static const std::vector<ExportTable> tables = MakeTables();
  return tables;
}

// An unknown name throws instead of returning an empty table, so a misspelt name cannot lead to
// SQL without columns.
const ExportTable& ExportTableNamed(const std::string& name) {
  for (const ExportTable& table : ExportTables()) {
    if (name == table.Name) return table;
  }
  throw KvError("no export table " + name);
}

// IF NOT EXISTS leaves a table that is already there as it is: a column added to the list does not
// reach an existing database through this statement. Without withIndexes the caller can run
// CreateIndexSql at a later point.
std::string CreateTableSql(const ExportTable& table, bool withIndexes) {
  std::string sql = std::string("CREATE TABLE IF NOT EXISTS ") + table.Name + " (";
  for (const ExportColumn& column : table.Columns) {
    sql += std::string(column.Name) + " " + column.Type + ", ";
  }
  // WITHOUT ROWID stores the rows in the order of the primary key itself, with no second key
  // structure. SQLite also refuses NULL in the key columns of such a table.
  sql += "PRIMARY KEY (" + KeyList(table) + ")) WITHOUT ROWID;\n";
  return withIndexes ? sql + CreateIndexSql(table) : sql;
}

// Index names join table and column, as in runners_horse_id, because SQLite index names share one
// namespace per database. A table with no indexed columns gives an empty text.
std::string CreateIndexSql(const ExportTable& table) {
  std::string sql;
  for (const char* column : table.IndexedColumns) {
    sql += std::string("CREATE INDEX IF NOT EXISTS ") + table.Name + "_" + column + " ON " +
           table.Name + " (" + column + ");\n";
  }
  return sql;
}

// Builds one statement that inserts `rows` rows or updates those whose key exists. It needs at
// least one row and at least one column outside the key, or the SQL would be incomplete.
// Parameters run row by row in column order: two jockeys rows take 10, and the first value of the
// second row is number 6. The caller must keep the total within SQLite's limit for bound
// parameters; runner_indexes takes 36 a row.
std::string UpsertSql(const ExportTable& table, size_t rows) {
  std::string sql =
      std::string("INSERT INTO ") + table.Name + " (" + ColumnList(table, 0, "") + ") VALUES ";
  for (size_t row = 0; row < rows; ++row) {
    sql += row == 0 ? "(" : ", (";
    for (size_t i = 0; i < table.Columns.size(); ++i) sql += i == 0 ? "?" : ", ?";
    sql += ")";
  }
  sql += " ON CONFLICT (" + KeyList(table) + ") DO UPDATE SET ";
  std::string changed;
  // Key columns are left out because they are equal whenever the conflict arises. The loop builds
  // the SET list and the test for a change together, so both cover the same columns.
  for (size_t i = table.KeyColumns; i < table.Columns.size(); ++i) {
    const std::string name = table.Columns[i].Name;
    if (i > table.KeyColumns) {
      sql += ", ";
      changed += " OR ";
    }
    sql += name + " = excluded." + name;
    // IS NOT treats NULL as a value to compare: NULL against 5 counts as a change and NULL against
    // NULL does not. With <> the result would be NULL, and a figure arriving for an empty column
    // would be missed.
    changed += name + " IS NOT excluded." + name;
  }
  // The WHERE belongs to the update, so a row whose values are all the same is not rewritten when
  // an export is repeated.
  return sql + " WHERE " + changed;
}

}  // namespace kv
