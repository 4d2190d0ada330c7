#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace kv {

// The tables of the SQLite export. Column names are English snake_case; each carries the Japanese
// label the program shows for it, written into the `column_comments` table of the database.

// Bumped whenever a table or column changes meaning; a database of another version is refused
// rather than mixed.
inline constexpr int kExportSchemaVersion = 1;

struct ExportColumn {
  const char* Name;
  const char* Type;  // "INTEGER" or "TEXT"
  const char* LabelJa;
};

struct ExportTable {
  const char* Name;
  std::vector<ExportColumn> Columns;
  size_t KeyColumns;                        // the leading columns that form the primary key
  std::vector<const char*> IndexedColumns;  // one index each
};

const std::vector<ExportTable>& ExportTables();
const ExportTable& ExportTableNamed(const std::string& name);

// CREATE TABLE / CREATE INDEX statements, all "IF NOT EXISTS".
std::string CreateTableSql(const ExportTable& table, bool withIndexes = true);
// The CREATE INDEX statements of the table alone (a table filled first and indexed after).
std::string CreateIndexSql(const ExportTable& table);
// An upsert of `rows` rows (their values one row after the other) that changes a stored row only
// when one of its values differs, so that sqlite3_changes() counts new and changed rows and a
// repeated export writes nothing. Its rows are written in order, as that many upserts of one.
std::string UpsertSql(const ExportTable& table, size_t rows = 1);

}  // namespace kv
