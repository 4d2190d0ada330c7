/*
 * Fills a ring of slots with files read and checked on one thread, and hands them to the caller in
 * the same order. Start names the first file, the thread fills slots behind the counted ones, and
 * Take swaps the oldest out. One mutex guards the indices and flags, and one condition variable
 * wakes either side. The thread pauses at an unavailable file, an unreadable one or the end of the
 * list; Start can resume it once the slots are empty.
 */
#include "jvlink/FilePrefetch.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "jvlink/JvDataFiles.h"
#include "jvlink/JvLink.h"

namespace kv {
namespace {

int ReadOpenFile(int fd, LoadedFile& file) {
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) return jv::kIoFailure;
  const auto size = static_cast<size_t>(info.st_size);
  // Never shrunk: a 300-byte file read after a 500-byte one leaves old bytes behind it, so only
  // file.size tells where the file ends.
  if (file.buffer.size() < size) file.buffer.resize(size);
  size_t done = 0;
  while (done < size) {
    const ssize_t got = ::read(fd, file.buffer.data() + done, size - done);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return jv::kIoFailure;
    if (got == 0) break;  // cut short meanwhile: what is there is the file
    done += static_cast<size_t>(got);
  }
  file.size = done;
  return jv::kOk;
}

void ReadAndCheck(const std::filesystem::path& path, LoadedFile& file) {
  ReadWholeFile(path, file);
  file.problem.clear();
  file.checked = file.result == jv::kOk;
  file.soundness = jv::kOk;
  if (file.checked) {
    file.soundness =
        CheckJvRecords(std::string_view(file.buffer.data(), file.size), 0, &file.problem);
  }
}

}  // namespace

void ReadWholeFile(const std::filesystem::path& path, LoadedFile& file) {
  file.size = 0;
  // Non-blocking: anything but a regular file is refused by ReadOpenFile, a FIFO not waited for.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    file.result = errno == ENOENT ? jv::kFileNotFound : jv::kIoFailure;
    return;
  }
  file.result = ReadOpenFile(fd, file);
  ::close(fd);
}

FilePrefetch::FilePrefetch(std::vector<std::filesystem::path> paths,
                           std::function<bool(size_t)> available)
    : m_paths(std::move(paths)), m_available(std::move(available)) {}

FilePrefetch::~FilePrefetch() {
  {
    std::lock_guard lock(m_mutex);
    // Set under the lock, or the thread could test its condition, miss the change and sleep
    // through the notification, leaving join waiting.
    m_stop = true;
  }
  m_changed.notify_all();
  if (m_thread.joinable()) m_thread.join();
}

void FilePrefetch::Start(size_t index) {
  {
    std::lock_guard lock(m_mutex);
    if (m_running || m_count > 0) return;
    m_next = index;
    m_first = index;
    m_running = index < m_paths.size();
    if (!m_running) return;
  }
  if (!m_thread.joinable()) {
    m_thread = std::thread([this] { Run(); });
  } else {
    m_changed.notify_all();
  }
}

bool FilePrefetch::Take(size_t index, LoadedFile& file) {
  std::unique_lock lock(m_mutex);
  if (index != m_first || (m_count == 0 && !m_running)) return false;
  m_takerWaits = true;
  m_changed.wait(lock, [&] { return m_count > 0 || !m_running; });
  m_takerWaits = false;
  if (m_count == 0) return false;  // the thread stopped at a file not yet downloaded
  LoadedFile& slot = m_slots[m_head];
  // The slot gets the caller's old buffer in exchange, so views into that buffer end here.
  file.buffer.swap(slot.buffer);
  file.result = slot.result;
  file.size = slot.size;
  file.checked = slot.checked;
  file.soundness = slot.soundness;
  file.problem = std::move(slot.problem);
  m_head = (m_head + 1) % kDepth;
  --m_count;
  ++m_first;
  // Woken only when half the slots are free, the thread then reads several files in one go.
  if (m_readerWaits && m_count <= kDepth / 2) m_changed.notify_all();
  return true;
}

bool FilePrefetch::MayRead() const { return m_running && m_count < kDepth; }

void FilePrefetch::Run() {
  std::unique_lock lock(m_mutex);
  for (;;) {
    m_readerWaits = true;
    m_changed.wait(lock, [&] {
      // After filling all 8 slots the thread sleeps while 7, 6 and 5 remain and resumes at 4.
      return m_stop || (MayRead() && (m_count == 0 || m_count <= kDepth / 2 || m_takerWaits));
    });
    m_readerWaits = false;
    while (!m_stop && MayRead()) {
      const size_t index = m_next;
      if (!m_available(index)) {
        m_running = false;
        break;
      }
      // With head 6 and count 3 this is slot 1. A Take during the unlocked read raises the head
      // and lowers the count by one, so the sum still points here.
      LoadedFile& slot = m_slots[(m_head + m_count) % kDepth];
      lock.unlock();
      ReadAndCheck(m_paths[index], slot);
      lock.lock();
      ++m_count;
      ++m_next;
      // After a file that cannot be read the delivery stops there.
      if (m_next == m_paths.size() || slot.result != jv::kOk) m_running = false;
      if (m_takerWaits) m_changed.notify_all();
    }
    if (m_stop) return;
    // Without this a taker would wait forever for a file that was not available.
    if (!m_running && m_takerWaits) m_changed.notify_all();
  }
}

}  // namespace kv
