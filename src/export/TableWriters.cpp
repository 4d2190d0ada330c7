#include "export/TableWriters.h"

#include "export/ExportSchema.h"
#include "platform/KvError.h"

namespace kv {

TableWriter::TableWriter(SqliteDb& db, size_t table)
    : m_db(db),
      m_statement(db, UpsertSql(ExportTables()[table])),
      m_width(ExportTables()[table].Columns.size()) {}

void TableWriter::Write(const ExportRows& rows, size_t row) {
  const auto [values, count] = rows.ValuesOf(row);
  if (count != m_width) throw KvError("export row of the wrong width");
  for (size_t i = 0; i < count; ++i) {
    const int index = static_cast<int>(i) + 1;
    const ExportRows::Value& value = values[i];
    switch (value.kind) {
      case ExportRows::Value::Integer:
        m_statement.Bind(index, value.number);
        break;
      case ExportRows::Value::Text:
        m_statement.BindInPlace(index, rows.TextOf(value));
        break;
      case ExportRows::Value::Null:
        m_statement.BindNull(index);
        break;
    }
  }
  m_statement.Step();
  m_changed += m_db.Changes();
  m_statement.Reset();
}

TableWriters::TableWriters(SqliteDb& db, const std::vector<size_t>& tables)
    : m_writers(ExportTables().size()) {
  for (size_t table : tables) m_writers.at(table) = std::make_unique<TableWriter>(db, table);
}

void TableWriters::Write(const ExportRows& rows) {
  for (size_t row = 0; row < rows.Rows(); ++row) {
    if (TableWriter* writer = m_writers.at(rows.TableOf(row)).get()) writer->Write(rows, row);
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
