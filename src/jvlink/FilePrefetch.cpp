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

}  // namespace

void ReadWholeFile(const std::filesystem::path& path, LoadedFile& file) {
  file.size = 0;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    file.result = errno == ENOENT ? jv::kFileNotFound : jv::kIoFailure;
    return;
  }
  file.result = ReadOpenFile(fd, file);
  ::close(fd);
}

FilePrefetch::~FilePrefetch() {
  {
    std::lock_guard lock(m_mutex);
    m_stop = true;
  }
  m_changed.notify_all();
  if (m_thread.joinable()) m_thread.join();
}

void FilePrefetch::Request(size_t index, std::filesystem::path path) {
  {
    std::unique_lock lock(m_mutex);
    // A request not taken may still be read: its buffer is the thread's until it is ready.
    m_changed.wait(lock, [&] { return !m_requested || m_ready; });
    m_index = index;
    m_path = std::move(path);
    m_requested = true;
    m_ready = false;
  }
  if (!m_thread.joinable()) m_thread = std::thread([this] { Run(); });
  m_changed.notify_all();
}

bool FilePrefetch::Take(size_t index, LoadedFile& file) {
  std::unique_lock lock(m_mutex);
  if (!m_requested || m_index != index) return false;
  m_changed.wait(lock, [&] { return m_ready; });
  m_requested = false;
  m_ready = false;
  file.buffer.swap(m_file.buffer);
  file.result = m_file.result;
  file.size = m_file.size;
  file.checked = m_file.checked;
  file.soundness = m_file.soundness;
  file.problem = std::move(m_file.problem);
  m_changed.notify_all();
  return true;
}

void FilePrefetch::Run() {
  std::unique_lock lock(m_mutex);
  for (;;) {
    m_changed.wait(lock, [&] { return m_stop || (m_requested && !m_ready); });
    if (m_stop) return;
    const std::filesystem::path path = m_path;
    lock.unlock();
    ReadWholeFile(path, m_file);
    m_file.problem.clear();
    m_file.checked = m_file.result == jv::kOk;
    m_file.soundness = jv::kOk;
    if (m_file.checked) {
      m_file.soundness =
          CheckJvRecords(std::string_view(m_file.buffer.data(), m_file.size), 0, &m_file.problem);
    }
    lock.lock();
    m_ready = true;
    m_changed.notify_all();
  }
}

}  // namespace kv
