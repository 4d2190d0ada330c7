#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kv {

// The rows of one step of an export (a meeting day, or a year's local and overseas races), table
// by table in the order they were made, for the database's thread to write while the next steps
// are made. Values are kept flat, texts in one buffer, so that a day of rows costs no allocation
// once a buffer has been used (Clear keeps the capacity) and a writer binds each text where it
// lies (the views stay valid until the rows change).
class ExportRows {
 public:
  struct Value {
    enum Kind : uint8_t { Null, Integer, Text };
    Kind kind = Null;
    uint32_t length = 0;  // Text: bytes
    int64_t number = 0;   // Integer: the value; Text: where its bytes start in the buffer
  };

  // Starts a row of the table at `table` in ExportTables(); the values follow, column by column.
  void Begin(size_t table);
  void Integer(int64_t value) { m_values.push_back({Value::Integer, 0, value}); }
  void Null() { m_values.push_back({}); }
  void Text(std::string_view text);
  // A text made in place: the bytes appended to TextBuffer() after the call form the value that
  // EndText closes.
  std::string& TextBuffer() { return m_bytes; }
  size_t StartText() const { return m_bytes.size(); }
  void EndText(size_t start);

  size_t Rows() const { return m_rows.size(); }
  size_t TableOf(size_t row) const { return m_rows[row].first; }
  // The values of `row` (as many as were given for it).
  std::pair<const Value*, size_t> ValuesOf(size_t row) const;
  std::string_view TextOf(const Value& value) const {
    return std::string_view(m_bytes).substr(static_cast<size_t>(value.number), value.length);
  }

  // The value given last.
  const Value& Last() const { return m_values.back(); }

  // A horse seen in these rows with its name (a text value of these rows), in the order seen.
  void SawHorse(std::string_view horseId, const Value& name);
  size_t Horses() const { return m_horses.size(); }
  std::string_view HorseIdOf(size_t horse) const { return TextOf(m_horses[horse].first); }
  std::string_view HorseNameOf(size_t horse) const { return TextOf(m_horses[horse].second); }

  // Empties the rows but keeps the room they took.
  void Clear();

  int Year = 0;
  bool IsDay = false;  // a meeting day's rows (else a year's local and overseas races)
  size_t Order = 0;    // the step's place in the export

 private:
  std::vector<std::pair<size_t, size_t>> m_rows;  // table, first value
  std::vector<Value> m_values;
  std::string m_bytes;
  std::vector<std::pair<Value, Value>> m_horses;  // registration number, name
};

}  // namespace kv
