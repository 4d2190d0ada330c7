/*
 * Collects export rows in flat buffers: a row records where its values start, and a text value
 * records its offset and length in the shared bytes. Offsets stay right when the buffer grows,
 * where pointers would not.
 */
#include "export/ExportRows.h"

namespace kv {
namespace {

ExportRows::Value TextValue(size_t start, size_t end) {
  return {ExportRows::Value::Text, static_cast<uint32_t>(end - start), static_cast<int64_t>(start)};
}

}  // namespace

void ExportRows::Begin(size_t table) { m_rows.emplace_back(table, m_values.size()); }

void ExportRows::Text(std::string_view text) {
  const size_t start = m_bytes.size();
  m_bytes.append(text);
  m_values.push_back(TextValue(start, m_bytes.size()));
}

void ExportRows::EndText(size_t start) { m_values.push_back(TextValue(start, m_bytes.size())); }

std::pair<const ExportRows::Value*, size_t> ExportRows::ValuesOf(size_t row) const {
  const size_t first = m_rows[row].second;
  // A row ends where the next begins, and the last at the end of m_values, so each row's values
  // must follow its Begin directly.
  const size_t end = row + 1 < m_rows.size() ? m_rows[row + 1].second : m_values.size();
  return {m_values.data() + first, end - first};
}

void ExportRows::SawHorse(std::string_view horseId, const Value& name) {
  const size_t id = m_bytes.size();
  m_bytes.append(horseId);
  m_horses.emplace_back(TextValue(id, m_bytes.size()), name);
}

void ExportRows::Clear() {
  m_rows.clear();
  m_values.clear();
  m_bytes.clear();
  m_horses.clear();
  Year = 0;
  IsDay = false;
  Order = 0;
}

}  // namespace kv
