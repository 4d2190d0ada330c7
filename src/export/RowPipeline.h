#pragma once

#include <condition_variable>
#include <deque>
#include <exception>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "base/ProgramContext.h"
#include "export/ExportRows.h"
#include "figures/FiguredDay.h"

namespace kv {

// Makes the rows of an export on worker threads while the database's thread writes the rows made
// before, and hands them out in the export's order whatever the number of workers: each meeting
// day, and after a year's last day the local and overseas races of that year (a year without
// meeting days gets them alone, between its neighbours). Each worker keeps its own read state
// (StoreRowMaker); `program` is shared read-only, its position index built before the workers
// start. Used by two threads: one that puts days, one that takes rows.
class RowPipeline {
 public:
  // `years`: the export's years in order; `workers` at least 1.
  RowPipeline(const ProgramContext& program, std::vector<int> years, unsigned workers);
  ~RowPipeline();
  RowPipeline(const RowPipeline&) = delete;
  RowPipeline& operator=(const RowPipeline&) = delete;

  // Queues the day, after the local and overseas races of the years that end before it; waits
  // while a few steps are under way, waiting to be taken or taken and not given back. Throws what
  // Fail was given.
  void Put(const FiguredDay& day);
  // No more days to come: the local and overseas races of the remaining years follow.
  void Finish();
  // Nothing more is made or handed out; Take gives nullopt from now on.
  void Stop();
  // The taker gave up with `error`: Put throws it from now on.
  void Fail(std::exception_ptr error);

  // The next step's rows, once they are made; nullptr when every step is taken after Finish, or
  // after Stop. Throws what making that step threw.
  std::unique_ptr<ExportRows> Take();
  // Rows that were written, for a later step to reuse their room; every step taken must be given
  // back (its rows destroyed uncounted would hold the pipeline up).
  void Give(std::unique_ptr<ExportRows> rows);

 private:
  struct Step {
    size_t order = 0;
    int year = 0;
    // The day as EncodeFiguredDay gives it, empty for the year's local and overseas races: one
    // block of bytes to copy where the day itself is thousands of small texts to allocate (and
    // free again on another thread).
    std::string day;
  };
  struct Made {
    std::unique_ptr<ExportRows> rows;
    std::exception_ptr error;
  };

  void Work();
  void Queue(int year, std::string day, std::unique_lock<std::mutex>& lock);
  // Queues the local and overseas races of the years before `year` not queued yet.
  void QueueOtherRacesBefore(int year, std::unique_lock<std::mutex>& lock);

  const ProgramContext& m_program;
  const std::vector<int> m_years;
  const size_t m_limit;   // steps queued, under way or made but not taken
  size_t m_nextYear = 0;  // the first of m_years whose local and overseas races are not queued
  int m_current = 0;      // the year of the last day queued
  size_t m_queued = 0;    // steps queued so far (the order of the next)
  size_t m_taken = 0;     // steps taken so far
  size_t m_given = 0;     // steps whose rows were given back (or that failed)
  bool m_finished = false;
  bool m_stopped = false;
  std::exception_ptr m_takerError;
  std::mutex m_mutex;
  std::condition_variable m_changed;
  std::deque<Step> m_steps;
  std::map<size_t, Made> m_made;
  std::vector<std::unique_ptr<ExportRows>> m_spare;
  std::vector<std::thread> m_workers;
};

}  // namespace kv
