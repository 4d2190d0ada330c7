/*
 * Runs one set of file replacements at a time on a background thread and carries a failure back as
 * an exception pointer.
 */
#include "store/FlushBehind.h"

#include <utility>

namespace kv {

FlushBehind::~FlushBehind() { Join(); }

void FlushBehind::Join() {
  if (m_thread.joinable()) m_thread.join();
}

void FlushBehind::Wait() {
  Join();
  // Reading m_failure needs the join first, since the thread writes it without a lock.
  if (m_failure) std::rethrow_exception(m_failure);
}

void FlushBehind::Start(std::vector<AtomicReplaceSet::Content> contents,
                        std::vector<std::unique_ptr<FileLock>> locks) {
  Wait();
  m_thread =
      std::thread([this, contents = std::move(contents), locks = std::move(locks)]() mutable {
        try {
          AtomicReplaceSet replace;
          replace.StageAll(contents);
          replace.Commit();
        } catch (...) {
          m_failure = std::current_exception();
        }
        locks.clear();
      });
}

}  // namespace kv
