#include "import/RunnerRouting.h"

#include <utility>

#include "store/StoreReport.h"

namespace kv {

namespace {

ProgramContext ContextOf(const std::filesystem::path& dataDir) {
  ProgramContext context;
  context.DataDir = dataDir;
  return context;
}

}  // namespace

RunnerRouting::RunnerRouting(const std::filesystem::path& dataDir,
                             std::chrono::milliseconds lockWait)
    : m_context(ContextOf(dataDir)), m_batch(dataDir), m_names(dataDir) {
  m_batch.SetLockWait(lockWait);
  m_thread = std::thread([this] { Run(); });
}

RunnerRouting::~RunnerRouting() {
  {
    std::lock_guard lock(m_mutex);
    m_stop = true;
  }
  m_changed.notify_all();
  if (m_thread.joinable()) m_thread.join();
}

void RunnerRouting::Hand(std::string_view content, StoreReport& report) {
  std::unique_lock lock(m_mutex);
  if (m_failure) std::rethrow_exception(m_failure);
  if (m_count == kDepth) {
    // Waits until half the queue is free, so that the router wakes this thread once per few files.
    m_handerWaits = true;
    m_changed.wait(lock, [&] { return m_count <= kDepth / 2; });
    m_handerWaits = false;
    if (m_failure) std::rethrow_exception(m_failure);
  }
  Queued& slot = m_queue[(m_head + m_count) % kDepth];
  lock.unlock();
  // The slot is not the router's until it is counted.
  slot.content.assign(content);
  slot.report = &report;
  lock.lock();
  ++m_count;
  const bool wake = m_routerWaits;
  lock.unlock();
  if (wake) m_changed.notify_all();
}

void RunnerRouting::ThrowIfFailed() {
  if (!m_failed.load(std::memory_order_acquire)) return;
  std::lock_guard lock(m_mutex);
  std::rethrow_exception(m_failure);
}

void RunnerRouting::WaitUntilEmpty(std::unique_lock<std::mutex>& lock) {
  m_handerWaits = true;
  m_changed.wait(lock, [&] { return m_count == 0; });
  m_handerWaits = false;
}

void RunnerRouting::Drain() {
  std::unique_lock lock(m_mutex);
  WaitUntilEmpty(lock);
  if (m_failure) std::rethrow_exception(m_failure);
}

std::exception_ptr RunnerRouting::Finish() {
  {
    std::unique_lock lock(m_mutex);
    WaitUntilEmpty(lock);
    m_stop = true;
  }
  m_changed.notify_all();
  if (m_thread.joinable()) m_thread.join();
  return m_failure;
}

void RunnerRouting::Run() {
  std::unique_lock lock(m_mutex);
  for (;;) {
    if (m_count == 0) {
      if (m_stop) return;
      m_routerWaits = true;
      m_changed.wait(lock, [&] { return m_count > 0 || m_stop; });
      m_routerWaits = false;
      continue;
    }
    Queued& file = m_queue[m_head];
    // After a failure the files behind it are let go unrouted, as the one-thread routing would
    // never have reached them; so are those still queued when the routing is dropped.
    const bool letGo = m_failure != nullptr || m_stop;
    lock.unlock();
    if (!letGo) Route(file);
    lock.lock();
    m_head = (m_head + 1) % kDepth;
    --m_count;
    if (m_handerWaits && (m_count <= kDepth / 2 || m_failure)) m_changed.notify_all();
  }
}

void RunnerRouting::Route(Queued& file) {
  m_batch.SetReport(file.report);
  const RoutingTarget target{m_context, m_progress, file.report, &m_batch, &m_names};
  try {
    RouteRunners(file.content, target);
  } catch (...) {
    std::lock_guard lock(m_mutex);
    m_failure = std::current_exception();
    m_failed.store(true, std::memory_order_release);
  }
  m_batch.SetReport(nullptr);
  m_pendingBytes.store(m_batch.PendingBytes(), std::memory_order_relaxed);
}

}  // namespace kv
