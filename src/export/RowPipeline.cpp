/*
 * Turns queued steps into rows on worker threads and hands them out in queue order. Put and Finish
 * number the steps, workers file each result in m_made under its number, and Take waits for the
 * next number. Give returns the emptied rows for reuse and makes room for another step. One mutex
 * and one condition variable guard all of this. Days must be put in ascending order of year.
 */
#include "export/RowPipeline.h"

#include <algorithm>
#include <climits>
#include <optional>
#include <utility>

#include "export/StoreRows.h"
#include "figures/FigureFile.h"
#include "platform/KvError.h"
#include "store/JvRecord.h"

namespace kv {

RowPipeline::RowPipeline(const ProgramContext& program, std::vector<int> years, unsigned workers)
    : m_program(program), m_years(std::move(years)), m_limit(2 * std::max(workers, 1u) + 2) {
  // Builds the lookup index now, while no worker reads it.
  m_program.PositionIndex.IndexOfName("");
  for (unsigned i = 0; i < std::max(workers, 1u); ++i) m_workers.emplace_back([this] { Work(); });
}

RowPipeline::~RowPipeline() {
  // Stop comes first, as idle workers would otherwise wait for ever and join would never return.
  Stop();
  for (std::thread& worker : m_workers) worker.join();
}

void RowPipeline::Put(const FiguredDay& day) {
  // Encoded before locking, so the workers and the taker are not held up.
  std::string encoded = EncodeFiguredDay(day);
  std::unique_lock<std::mutex> lock(m_mutex);
  const int year = FieldInt(day.Line, 1, 4);
  QueueOtherRacesBefore(year, lock);
  Queue(year, std::move(encoded), lock);
}

void RowPipeline::Finish() {
  std::unique_lock<std::mutex> lock(m_mutex);
  QueueOtherRacesBefore(INT_MAX, lock);
  // Set only after the last steps are queued, so that Take cannot mistake a pause between them for
  // the end.
  m_finished = true;
  m_changed.notify_all();
}

void RowPipeline::Stop() {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_stopped = true;
  m_changed.notify_all();
}

void RowPipeline::Fail(std::exception_ptr error) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_takerError = error;
  // Wakes a Put that waits for room which the taker will no longer make.
  m_changed.notify_all();
}

std::unique_ptr<ExportRows> RowPipeline::Take() {
  std::unique_lock<std::mutex> lock(m_mutex);
  m_changed.wait(lock, [&] {
    return m_stopped || m_made.count(m_taken) || (m_finished && m_taken == m_queued);
  });
  if (m_stopped || !m_made.count(m_taken)) return nullptr;
  Made made = std::move(m_made.at(m_taken));
  m_made.erase(m_taken++);
  if (made.error) ++m_given;  // no rows to give back
  m_changed.notify_all();
  if (made.error) std::rethrow_exception(made.error);
  return std::move(made.rows);
}

void RowPipeline::Give(std::unique_ptr<ExportRows> rows) {
  rows->Clear();
  std::lock_guard<std::mutex> lock(m_mutex);
  m_spare.push_back(std::move(rows));
  ++m_given;
  m_changed.notify_all();
}

void RowPipeline::Queue(int year, std::string day, std::unique_lock<std::mutex>& lock) {
  // A step counts until it is given back, even after it was taken. With 4 workers the limit is 10:
  // with 14 queued and 4 given back, the next one waits.
  m_changed.wait(lock, [&] { return m_queued - m_given < m_limit || m_stopped || m_takerError; });
  if (m_takerError) std::rethrow_exception(m_takerError);
  if (m_stopped) return;
  m_steps.push_back({m_queued++, year, std::move(day)});
  m_changed.notify_all();
}

// With years 2019 to 2022 and days only in 2019 and 2021, the first day of 2021 queues the other
// races of 2019, then of 2020; Finish queues those of 2021 and 2022.
void RowPipeline::QueueOtherRacesBefore(int year, std::unique_lock<std::mutex>& lock) {
  if (year == m_current) return;
  if (m_current != 0) Queue(m_current, {}, lock);
  while (m_nextYear < m_years.size() && m_years[m_nextYear] < year) {
    const int dayless = m_years[m_nextYear++];
    if (dayless != m_current) Queue(dayless, {}, lock);
  }
  if (m_nextYear < m_years.size() && m_years[m_nextYear] == year) ++m_nextYear;
  m_current = year;
}

void RowPipeline::Work() {
  StoreRowMaker maker(m_program);
  while (true) {
    Step step;
    std::unique_ptr<ExportRows> rows;
    {
      std::unique_lock<std::mutex> lock(m_mutex);
      m_changed.wait(lock, [&] { return m_stopped || !m_steps.empty(); });
      if (m_stopped) return;
      step = std::move(m_steps.front());
      m_steps.pop_front();
      if (!m_spare.empty()) {
        rows = std::move(m_spare.back());
        m_spare.pop_back();
      }
    }
    if (!rows) rows = std::make_unique<ExportRows>();
    Made made;
    try {
      rows->Year = step.year;
      rows->Order = step.order;
      rows->IsDay = !step.day.empty();
      if (rows->IsDay) {
        const std::optional<FiguredDay> day = DecodeFiguredDay(step.day);
        if (!day) throw KvError("a meeting day lost on its way to the export");
        maker.MakeDay(*day, *rows);
      } else {
        maker.MakeOtherRaces(step.year, *rows);
      }
      made.rows = std::move(rows);
    } catch (...) {
      // An exception leaving a thread would end the process, so it is kept for Take to rethrow at
      // this step's turn. The worker carries on.
      made.error = std::current_exception();
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    m_made.emplace(step.order, std::move(made));
    // Workers, Put and Take wait on the same condition, so waking just one could wake the wrong
    // one.
    m_changed.notify_all();
  }
}

}  // namespace kv
