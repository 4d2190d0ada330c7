#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "export/ExportRows.h"
#include "export/SqliteDb.h"

namespace kv {

// The upserts of one export table (UpsertSql), prepared once for the whole run, with the rows
// they added or changed. Rows go to the database a batch at a time: one statement for many rows
// opens the table once for all of them.
class TableWriter {
 public:
  TableWriter(SqliteDb& db, size_t table);
  // Row `row` of `rows`, which must be of this writer's table and hold a value for every column;
  // written in order with the rows added before, at the latest by Flush. Texts are bound where
  // they lie in `rows`, which must not change until then.
  void Add(const ExportRows& rows, size_t row);
  // Writes the rows added and not written yet.
  void Flush(const ExportRows& rows);
  int64_t Changed() const { return m_changed; }

 private:
  static constexpr size_t kBatchRows = 32;
  // Binds row `row` of `rows` as the `place`-th row of `statement`.
  void Bind(SqliteStatement& statement, size_t place, const ExportRows& rows, size_t row);
  void Run(SqliteStatement& statement);

  SqliteDb& m_db;
  SqliteStatement m_one;
  SqliteStatement m_batch;
  size_t m_width;
  std::vector<size_t> m_pending;  // rows added, not yet written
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
