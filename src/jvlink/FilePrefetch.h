#pragma once

#include <condition_variable>
#include <cstddef>
#include <filesystem>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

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

// Reads the next delivered file on one thread of its own while the caller routes the current
// one: a setup reads thousands of files, and the kernel's copy of each is as long as a good part
// of its routing. One file is read ahead at most, into a second buffer, so the file being routed
// is never written to.
class FilePrefetch {
 public:
  FilePrefetch() = default;
  // Waits for a read in progress and ends the thread.
  ~FilePrefetch();
  FilePrefetch(const FilePrefetch&) = delete;
  FilePrefetch& operator=(const FilePrefetch&) = delete;

  // Starts reading and checking the file at `path`, the `index`-th of the delivery. The thread
  // starts on the first request; an earlier request must have been taken or be dropped with it.
  void Request(size_t index, std::filesystem::path path);
  // When the file `index` was requested: waits for it, swaps its bytes into `file.buffer` and
  // gives the rest of what was found; the buffer `file` held goes to the next read. False (and
  // `file` untouched) when another file or none was requested.
  bool Take(size_t index, LoadedFile& file);

 private:
  void Run();

  std::mutex m_mutex;
  std::condition_variable m_changed;
  bool m_stop = false;
  bool m_requested = false;
  bool m_ready = false;
  size_t m_index = 0;
  std::filesystem::path m_path;
  LoadedFile m_file;  // the thread's own while a request is not ready
  std::thread m_thread;
};

}  // namespace kv
