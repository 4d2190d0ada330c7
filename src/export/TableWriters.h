#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "export/ExportRows.h"
#include "export/SqliteDb.h"

namespace kv {

// The upsert of one export table (UpsertSql), prepared once for the whole run, with the rows it
// added or changed.
class TableWriter {
 public:
  TableWriter(SqliteDb& db, size_t table);
  // Writes row `row` of `rows`, which must be of this writer's table and hold a value for every
  // column; texts are bound where they lie in `rows`.
  void Write(const ExportRows& rows, size_t row);
  int64_t Changed() const { return m_changed; }

 private:
  SqliteDb& m_db;
  SqliteStatement m_statement;
  size_t m_width;
  int64_t m_changed = 0;
};

// One writer for each of `tables` (indexes in ExportTables()).
class TableWriters {
 public:
  TableWriters(SqliteDb& db, const std::vector<size_t>& tables);
  // Every row of `rows` that is of one of the tables to its table's writer, in order; the rows of
  // other tables are passed over.
  void Write(const ExportRows& rows);
  // Per table name: rows added or changed so far.
  std::map<std::string, int64_t> Changed() const;

 private:
  std::vector<std::unique_ptr<TableWriter>> m_writers;  // by table index; null: not written here
};

// The indexes of every export table.
std::vector<size_t> AllExportTables();

}  // namespace kv
