/*
 * Sorts a step's rows to the writers of their tables and sends them to SQLite as upserts. A writer
 * gathers row numbers rather than values, runs a 32-row statement whenever it has enough, and
 * leaves the remainder to a one-row statement at the flush. Those numbers mean something only for
 * the ExportRows they came from, so TableWriters::Write flushes every writer before it returns.
 */
#include "export/TableWriters.h"

#include "export/ExportSchema.h"
#include "platform/KvError.h"

namespace kv {

TableWriter::TableWriter(SqliteDb& db, size_t table)
    : m_db(db),
      m_one(db, UpsertSql(ExportTables()[table])),
      m_batch(db, UpsertSql(ExportTables()[table], kBatchRows)),
      m_width(ExportTables()[table].Columns.size()) {
  m_pending.reserve(kBatchRows);
}

void TableWriter::Add(const ExportRows& rows, size_t row) {
  // Bind reads exactly m_width values from the row's first one, so a shorter row would be read
  // past its end.
  if (rows.ValuesOf(row).second != m_width) throw KvError("export row of the wrong width");
  m_pending.push_back(row);
  if (m_pending.size() < kBatchRows) return;
  for (size_t place = 0; place < kBatchRows; ++place) {
    Bind(m_batch, place, rows, m_pending[place]);
  }
  // Emptied before the statement runs: if that throws, a later Flush doesn't take these row
  // numbers for rows of another step.
  m_pending.clear();
  Run(m_batch);
}

void TableWriter::Flush(const ExportRows& rows) {
  for (size_t row : m_pending) {
    Bind(m_one, 0, rows, row);
    Run(m_one);
  }
  m_pending.clear();
}

void TableWriter::Bind(SqliteStatement& statement, size_t place, const ExportRows& rows,
                       size_t row) {
  const ExportRows::Value* values = rows.ValuesOf(row).first;
  for (size_t i = 0; i < m_width; ++i) {
    // SQLite counts parameters from 1, and the rows lie one after another: with 10 columns, column
    // 3 of place 2 is parameter 2 * 10 + 3 + 1 = 24.
    const int index = static_cast<int>(place * m_width + i) + 1;
    const ExportRows::Value& value = values[i];
    switch (value.kind) {
      case ExportRows::Value::Integer:
        statement.Bind(index, value.number);
        break;
      case ExportRows::Value::Text:
        statement.BindInPlace(index, rows.TextOf(value));
        break;
      case ExportRows::Value::Null:
        statement.BindNull(index);
        break;
    }
  }
}

void TableWriter::Run(SqliteStatement& statement) {
  statement.Step();
  m_changed += m_db.Changes();
  statement.Reset();
}

TableWriters::TableWriters(SqliteDb& db, const std::vector<size_t>& tables)
    : m_writers(ExportTables().size()) {
  for (size_t table : tables) m_writers.at(table) = std::make_unique<TableWriter>(db, table);
}

void TableWriters::Write(const ExportRows& rows) {
  for (size_t row = 0; row < rows.Rows(); ++row) {
    if (TableWriter* writer = m_writers.at(rows.TableOf(row)).get()) writer->Add(rows, row);
  }
  for (const auto& writer : m_writers) {
    if (writer) writer->Flush(rows);
  }
}

std::map<std::string, int64_t> TableWriters::Changed() const {
  std::map<std::string, int64_t> changed;
  for (size_t table = 0; table < m_writers.size(); ++table) {
    if (m_writers[table]) changed[ExportTables()[table].Name] = m_writers[table]->Changed();
  }
  return changed;
}

std::vector<size_t> AllExportTables() {
  std::vector<size_t> tables(ExportTables().size());
  for (size_t i = 0; i < tables.size(); ++i) tables[i] = i;
  return tables;
}

}  // namespace kv
