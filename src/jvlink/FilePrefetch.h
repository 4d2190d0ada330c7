#pragma once

#include <array>
#include <condition_variable>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace kv {

// A delivered file read whole into a buffer that grows to the largest file and is used again.
struct LoadedFile {
  int result = 0;        // jv::kOk, or the error JVRead gives for the file (missing, unreadable)
  size_t size = 0;       // bytes of `buffer` that are the file
  bool checked = false;  // whether its records were checked as it was read
  int soundness = 0;     // then: jv::kOk when every record is sound, else the first one's error
  std::string problem;   // what is wrong with that first unsound record
  std::string buffer;
};

// Reads `path` into `file` (result and size; the check is left alone).
void ReadWholeFile(const std::filesystem::path& path, LoadedFile& file);

// Reads the files of a delivery ahead, in order, on one thread of its own while the caller routes
// the current one: a setup reads thousands of files, and the kernel's copy of each is a good part
// of its routing. A few files are held ready so that the two threads seldom have to wake each
// other, which on a virtual machine costs as much as reading a small file; the buffer of the file
// being routed is never written to.
class FilePrefetch {
 public:
  // `paths` in reading order; `available(i)` tells, on the prefetch thread, whether file i may
  // be read yet (a file still being downloaded is left for its turn).
  FilePrefetch(std::vector<std::filesystem::path> paths, std::function<bool(size_t)> available);
  // Waits for a read in progress and ends the thread.
  ~FilePrefetch();
  FilePrefetch(const FilePrefetch&) = delete;
  FilePrefetch& operator=(const FilePrefetch&) = delete;

  // Reads ahead from file `index` on; only when everything read ahead was taken.
  void Start(size_t index);
  // When file `index` is the next one read ahead: waits for it, swaps its bytes into
  // `file.buffer` and gives the rest of what was found; the buffer `file` held is used for a
  // later file. False (and `file` untouched) when the reading ahead stopped before `index`.
  bool Take(size_t index, LoadedFile& file);

 private:
  static constexpr size_t kDepth = 8;
  void Run();
  bool MayRead() const;

  const std::vector<std::filesystem::path> m_paths;
  const std::function<bool(size_t)> m_available;
  std::mutex m_mutex;
  std::condition_variable m_changed;
  bool m_stop = false;
  bool m_running = false;  // the thread goes on with m_next
  bool m_readerWaits = false;
  bool m_takerWaits = false;
  size_t m_next = 0;   // the file the thread reads next
  size_t m_first = 0;  // the file in m_slots[m_head]
  size_t m_head = 0;
  size_t m_count = 0;  // files read ahead and not taken
  std::array<LoadedFile, kDepth> m_slots;
  std::thread m_thread;
};

}  // namespace kv
