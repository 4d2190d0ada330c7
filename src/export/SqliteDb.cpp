/*
 * Wraps an SQLite connection, its statements and its transactions so that they are released by
 * scope and errors arrive as KvError. Statements and transactions keep a reference to their
 * SqliteDb and must be destroyed before it. A statement is bound, stepped, then reset before it is
 * bound again.
 */
#include "export/SqliteDb.h"

#include <sqlite3.h>

#include <string>

#include "platform/KvError.h"

namespace kv {
namespace {

std::string Why(sqlite3* db) { return db ? sqlite3_errmsg(db) : "out of memory"; }

// SQLite counts every allocation under one process-wide lock unless told otherwise before it
// starts: connections filling tables on several threads would queue for that lock at every row.
// Nothing here reads the counts. Too late once SQLite has started, which leaves the counting on.
void LeaveAllocationsUncounted() {
  // A static initialiser runs once even with several threads opening databases, which matters
  // because sqlite3_config is not thread-safe.
  static const int once = sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
  (void)once;
}

}  // namespace

SqliteDb::SqliteDb(const std::filesystem::path& file) : m_file(file) {
  LeaveAllocationsUncounted();
  const int opened =
      sqlite3_open_v2(file.string().c_str(), &m_db,
                      SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
  if (opened != SQLITE_OK) {
    // The message belongs to the connection, so it is copied before the close. The close is needed
    // here because a constructor that throws gets no destructor call.
    const std::string why = Why(m_db);
    sqlite3_close(m_db);
    throw KvError("Cannot create " + file.string() + " (" + why + ")");
  }
  sqlite3_extended_result_codes(m_db, 1);
}

// sqlite3_close refuses to close while a statement is not finalized.
SqliteDb::~SqliteDb() { sqlite3_close(m_db); }

void SqliteDb::Fail(std::string_view verb, std::string_view why) const {
  throw KvError(std::string(verb) + " " + m_file.string() + " (" + std::string(why) + ")");
}

void SqliteDb::Execute(std::string_view sql) {
  char* message = nullptr;
  // sqlite3_exec needs a terminated string, which a string_view does not promise. It stops at the
  // first statement that fails.
  if (sqlite3_exec(m_db, std::string(sql).c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
    // Copied and freed before Fail throws, or SQLite's message would leak.
    const std::string why = message ? message : Why(m_db);
    sqlite3_free(message);
    Fail("Cannot write", why);
  }
}

int SqliteDb::Changes() const { return sqlite3_changes(m_db); }

SqliteStatement::SqliteStatement(SqliteDb& db, std::string_view sql) : m_db(db) {
  // Only the first statement in `sql` is compiled. The persistent flag tells SQLite that the
  // statement will be kept and reused.
  if (sqlite3_prepare_v3(db.Handle(), sql.data(), static_cast<int>(sql.size()),
                         SQLITE_PREPARE_PERSISTENT, &m_statement, nullptr) != SQLITE_OK) {
    db.Fail("Cannot read", Why(db.Handle()));
  }
}

SqliteStatement::~SqliteStatement() { sqlite3_finalize(m_statement); }

void SqliteStatement::Bind(int index, int64_t value) {
  if (sqlite3_bind_int64(m_statement, index, value) != SQLITE_OK) {
    m_db.Fail("Cannot write", Why(m_db.Handle()));
  }
}

void SqliteStatement::Bind(int index, std::string_view utf8Text) {
  // SQLITE_TRANSIENT makes SQLite copy the text at once, so the caller's buffer may go away before
  // Step.
  if (sqlite3_bind_text(m_statement, index, utf8Text.data(), static_cast<int>(utf8Text.size()),
                        SQLITE_TRANSIENT) != SQLITE_OK) {
    m_db.Fail("Cannot write", Why(m_db.Handle()));
  }
}

void SqliteStatement::BindInPlace(int index, std::string_view utf8Text) {
  if (sqlite3_bind_text(m_statement, index, utf8Text.data(), static_cast<int>(utf8Text.size()),
                        SQLITE_STATIC) != SQLITE_OK) {
    m_db.Fail("Cannot write", Why(m_db.Handle()));
  }
}

void SqliteStatement::BindNull(int index) {
  if (sqlite3_bind_null(m_statement, index) != SQLITE_OK) {
    m_db.Fail("Cannot write", Why(m_db.Handle()));
  }
}

bool SqliteStatement::Step() {
  const int result = sqlite3_step(m_statement);
  if (result == SQLITE_ROW) return true;
  if (result == SQLITE_DONE) return false;
  // The statement is not named: an upsert of the runner figures runs to 1,400 characters.
  m_db.Fail(sqlite3_stmt_readonly(m_statement) ? "Cannot read" : "Cannot write",
            Why(m_db.Handle()));
}

void SqliteStatement::Reset() {
  // The result is ignored: it repeats the error of the last step, which Step has thrown already.
  sqlite3_reset(m_statement);
  // A reset alone keeps the old values; clearing them makes a parameter left unbound NULL instead
  // of the previous row's value.
  sqlite3_clear_bindings(m_statement);
}

int64_t SqliteStatement::ColumnInt(int column) const {
  return sqlite3_column_int64(m_statement, column);
}

std::string SqliteStatement::ColumnText(int column) const {
  const unsigned char* text = sqlite3_column_text(m_statement, column);
  // NULL reads as an empty string, and text ends at its first zero byte.
  return text ? std::string(reinterpret_cast<const char*>(text)) : std::string();
}

SqliteTransaction::SqliteTransaction(SqliteDb& db) : m_db(db) { m_db.Execute("BEGIN"); }

SqliteTransaction::~SqliteTransaction() {
  if (m_done) return;
  // A destructor must not throw, least of all while another error unwinds the stack, so a failed
  // rollback is swallowed.
  try {
    m_db.Execute("ROLLBACK");
  } catch (const KvError&) {
  }
}

void SqliteTransaction::Commit() {
  m_db.Execute("COMMIT");
  // Set only once COMMIT has succeeded; if it throws, the destructor still rolls back.
  m_done = true;
}

}  // namespace kv
