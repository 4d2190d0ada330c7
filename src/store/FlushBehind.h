#pragma once

#include <exception>
#include <memory>
#include <thread>
#include <vector>

#include "platform/FileIo.h"

namespace kv {

// Writes the line files of a batch's flush on a thread of its own while the batch goes on filing
// (StoreBatch::HandOverTogether): a long import then routes while the disk takes what it routed
// before. One write at a time, each all or nothing as a flush's line files are; once one has
// failed, every later Wait throws its error, so that nothing is written after it.
class FlushBehind {
 public:
  FlushBehind() = default;
  // Waits for the write in progress.
  ~FlushBehind();
  FlushBehind(const FlushBehind&) = delete;
  FlushBehind& operator=(const FlushBehind&) = delete;

  // After the write before (whose error it throws), writes `contents` on the thread, each file
  // locked by `locks` until the renames.
  void Start(std::vector<AtomicReplaceSet::Content> contents,
             std::vector<std::unique_ptr<FileLock>> locks);
  // Waits for the write in progress; throws the error of a write that failed.
  void Wait();

 private:
  void Join();

  std::thread m_thread;
  std::exception_ptr m_failure;
};

}  // namespace kv
