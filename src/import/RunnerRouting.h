#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <exception>
#include <filesystem>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

#include "base/ProgramContext.h"
#include "base/Progress.h"
#include "import/RecordRouting.h"
#include "store/StoreBatch.h"

namespace kv {

class StoreReport;

// Routes an import's runner files ("SE") on a thread of its own while the import goes on with the
// files of the other record types. Runners are filed in the results, entries and horse-index
// files, which no other record type touches, and the thread files them in the order they were
// handed over, so every store file gets its records in delivery order and ends with the bytes the
// routing on one thread leaves. They are half of a setup's routing.
//
// The thread has a batch and store names of its own; whoever writes the import's batch waits for
// the thread first (Drain) and writes both together (StoreBatch::FlushTogether). A file that the
// thread cannot route (a store error) stops it: the files handed over after it are not routed,
// and the error is thrown to the import by the next Hand, Drain or Finish.
class RunnerRouting {
 public:
  RunnerRouting(const std::filesystem::path& dataDir, std::chrono::milliseconds lockWait);
  // Ends the thread; files still queued are not routed, nothing is written.
  ~RunnerRouting();
  RunnerRouting(const RunnerRouting&) = delete;
  RunnerRouting& operator=(const RunnerRouting&) = delete;

  static bool IsRunnerFile(std::string_view content) { return content.substr(0, 2) == "SE"; }

  // Queues a copy of `content` (a delivered runner file), waiting while the queue is full. Its
  // refused records are listed in `report`, which must stay until Drain. Throws the error of a
  // runner file handed over before.
  void Hand(std::string_view content, StoreReport& report);
  // Throws the error of a runner file handed over before, when the thread has met one: the import
  // stops within the few files the thread had still to reach.
  void ThrowIfFailed();
  // Waits until every file handed over is routed; throws the error of one that could not be.
  void Drain();
  // Drain, then ends the thread; the error instead of the throw.
  std::exception_ptr Finish();

  // The runners filed so far; only between Drain and the next Hand.
  StoreBatch& Batch() { return m_batch; }
  // The batch's PendingBytes after the last file the thread routed.
  size_t PendingBytes() const { return m_pendingBytes.load(std::memory_order_relaxed); }

 private:
  // Deep enough that the threads seldom wait for each other, each wake-up costing about as much as
  // routing a small file on a virtual machine.
  static constexpr size_t kDepth = 8;
  struct Queued {
    std::string content;  // its capacity is kept for the files after it
    StoreReport* report = nullptr;
  };
  void Run();
  void Route(Queued& file);
  void WaitUntilEmpty(std::unique_lock<std::mutex>& lock);

  ProgramContext m_context;
  NoProgress m_progress;
  StoreBatch m_batch;
  RoutingNames m_names;
  std::atomic<size_t> m_pendingBytes{0};

  std::mutex m_mutex;
  std::condition_variable m_changed;
  std::array<Queued, kDepth> m_queue;
  size_t m_head = 0;   // the file the thread routes next
  size_t m_count = 0;  // files queued, the one being routed included
  bool m_handerWaits = false;
  bool m_routerWaits = false;
  bool m_stop = false;
  std::exception_ptr m_failure;
  std::atomic<bool> m_failed{false};  // m_failure is set, for a look without the lock
  std::thread m_thread;
};

}  // namespace kv
