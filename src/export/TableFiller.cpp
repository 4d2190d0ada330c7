/*
 * Writes queued rows to a set of tables on a thread of its own, one transaction per year. Put
 * queues rows, Run takes them in order and Write stores them; Close waits for the queue to drain,
 * then commits or drops the last year. The mutex guards the queue, the closing flag and the error.
 * Close may be called once, as it joins the thread.
 */
#include "export/TableFiller.h"

#include <utility>

namespace kv {

TableFiller::TableFiller(SqliteDb& db, const std::vector<size_t>& tables,
                         std::function<void(std::exception_ptr)> failed,
                         std::function<bool(size_t step)> writes)
    : m_db(db), m_writers(db, tables), m_failed(std::move(failed)), m_writes(std::move(writes)) {
  m_thread = std::thread([this] { Run(); });
}

TableFiller::~TableFiller() {
  if (m_thread.joinable()) {
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      m_closing = true;
    }
    m_changed.notify_all();
    m_thread.join();
  }
}

void TableFiller::Put(std::shared_ptr<const ExportRows> rows) {
  std::lock_guard<std::mutex> lock(m_mutex);
  // After a failure, rows are dropped quietly; Close rethrows the error.
  if (m_error) return;
  m_queue.push_back(std::move(rows));
  m_changed.notify_all();
}

void TableFiller::Close(bool commit) {
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_closing = true;
  }
  m_changed.notify_all();
  m_thread.join();
  if (m_error) std::rethrow_exception(m_error);
  if (!m_year) return;
  if (commit) {
    m_year->Commit();
  }
  m_year.reset();
}

void TableFiller::Run() {
  while (true) {
    std::shared_ptr<const ExportRows> rows;
    {
      std::unique_lock<std::mutex> lock(m_mutex);
      m_changed.wait(lock, [&] { return m_closing || !m_queue.empty(); });
      // Closing ends the thread only once the queue is empty.
      if (m_queue.empty()) return;
      rows = std::move(m_queue.front());
      m_queue.pop_front();
    }
    try {
      Write(*rows);
    } catch (...) {
      std::lock_guard<std::mutex> lock(m_mutex);
      m_error = std::current_exception();
      m_queue.clear();
      m_closing = true;
    }
    if (m_error) {
      // Called without the lock, so the callback may call Put.
      m_failed(m_error);
      return;
    }
  }
}

void TableFiller::Write(const ExportRows& rows) {
  // Rows must arrive grouped by year, since a change of year commits the previous one.
  if (!m_year || rows.Year != m_yearWritten) {
    if (m_year) {
      m_year->Commit();
      m_committed = m_writers.Changed();
    }
    m_year.emplace(m_db);
    m_yearWritten = rows.Year;
  }
  if (!m_writes || m_writes(rows.Order)) m_writers.Write(rows);
}

}  // namespace kv
