#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace kv {

// A thin owner of one SQLite connection and its prepared statements. Every failure throws KvError
// "Cannot create/read/write <file> (<SQLite's reason>)": the database file, never the statement.
// A connection is used by one thread at a time (SQLite's own locking is left out).
class SqliteDb {
 public:
  explicit SqliteDb(const std::filesystem::path& file);
  ~SqliteDb();
  SqliteDb(const SqliteDb&) = delete;
  SqliteDb& operator=(const SqliteDb&) = delete;

  // Runs one or more statements that bind nothing and return no rows.
  void Execute(std::string_view sql);
  // Rows changed by the last finished statement.
  int Changes() const;
  sqlite3* Handle() const { return m_db; }
  const std::filesystem::path& File() const { return m_file; }
  // Throws KvError(verb + " " + file + " (" + why + ")").
  [[noreturn]] void Fail(std::string_view verb, std::string_view why) const;

 private:
  std::filesystem::path m_file;
  sqlite3* m_db = nullptr;
};

// A prepared statement: bind by 1-based index, Step, and Reset to run it again.
class SqliteStatement {
 public:
  SqliteStatement(SqliteDb& db, std::string_view sql);
  ~SqliteStatement();
  SqliteStatement(const SqliteStatement&) = delete;
  SqliteStatement& operator=(const SqliteStatement&) = delete;

  void Bind(int index, int64_t value);
  void Bind(int index, std::string_view utf8Text);
  // Binds the text where it lies, without a copy: its bytes must stay as they are until the
  // statement is reset.
  void BindInPlace(int index, std::string_view utf8Text);
  void BindNull(int index);
  // True while a row is there to read; false when the statement is done.
  bool Step();
  void Reset();
  int64_t ColumnInt(int column) const;
  std::string ColumnText(int column) const;

 private:
  sqlite3_stmt* m_statement = nullptr;
  SqliteDb& m_db;
};

// A transaction that rolls back unless committed, so an error or a cancel never leaves half of
// what it was to write.
class SqliteTransaction {
 public:
  explicit SqliteTransaction(SqliteDb& db);
  ~SqliteTransaction();
  SqliteTransaction(const SqliteTransaction&) = delete;
  SqliteTransaction& operator=(const SqliteTransaction&) = delete;
  void Commit();

 private:
  SqliteDb& m_db;
  bool m_done = false;
};

}  // namespace kv
