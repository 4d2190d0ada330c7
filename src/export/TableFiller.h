#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "export/ExportRows.h"
#include "export/SqliteDb.h"
#include "export/TableWriters.h"

namespace kv {

// Writes the rows of some export tables into one database on a thread of its own, one
// transaction per year: the rows of each step are handed to it in the export's order, and a step
// of a new year commits the year before. Several fillers, each with its own database, write the
// tables of one export side by side; each is given every step, so that all commit the same years.
class TableFiller {
 public:
  // `failed` is called on the filler's thread when writing fails (the filler then drops what it
  // is given until Close). With `writes` the filler writes the rows of the steps it is true for
  // only (ExportRows::Order), so that several fillers can share a table; it still commits every
  // year.
  TableFiller(SqliteDb& db, const std::vector<size_t>& tables,
              std::function<void(std::exception_ptr)> failed,
              std::function<bool(size_t step)> writes = {});
  // Ends the thread; the year under way is rolled back unless Close committed it.
  ~TableFiller();
  TableFiller(const TableFiller&) = delete;
  TableFiller& operator=(const TableFiller&) = delete;

  // Queues a step's rows (the caller bounds the steps in flight); they are released once written.
  void Put(std::shared_ptr<const ExportRows> rows);
  // Waits until every step queued is written, then commits the year under way when `commit`, or
  // rolls it back. Throws what writing threw.
  void Close(bool commit);

  // Per table: the rows added or changed, of every year written; of the years committed.
  std::map<std::string, int64_t> Changed() const { return m_writers.Changed(); }
  const std::map<std::string, int64_t>& Committed() const { return m_committed; }

 private:
  void Run();
  void Write(const ExportRows& rows);

  SqliteDb& m_db;
  TableWriters m_writers;
  std::function<void(std::exception_ptr)> m_failed;
  std::function<bool(size_t step)> m_writes;
  std::optional<SqliteTransaction> m_year;
  int m_yearWritten = 0;
  std::map<std::string, int64_t> m_committed;
  std::mutex m_mutex;
  std::condition_variable m_changed;
  std::deque<std::shared_ptr<const ExportRows>> m_queue;
  bool m_closing = false;
  std::exception_ptr m_error;
  std::thread m_thread;
};

}  // namespace kv
