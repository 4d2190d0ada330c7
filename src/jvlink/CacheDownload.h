#pragma once

#include <atomic>
#include <filesystem>
#include <functional>
#include <thread>
#include <vector>

namespace kv {

// The "download" of the folder-backed JV-Link: copies delivered files from the source folder
// into the cache folder, in order, on its own thread (a hard link when both share a file system,
// a copy otherwise). Each copy goes to a hidden temporary file
// in the cache and is renamed into place with the source's modification time, so the cache never
// holds a half-copied file under a delivered name.
class CacheDownload {
 public:
  struct Item {
    std::filesystem::path source;
    std::filesystem::path target;
  };
  // Runs on the download thread before each item is copied; `cancelled` turns true when the
  // download is being stopped. Tests use it to hold the download at a chosen file.
  using BeforeCopy = std::function<void(size_t index, const std::atomic<bool>& cancelled)>;

  // Starts copying `items` at once.
  CacheDownload(std::vector<Item> items, BeforeCopy beforeCopy);
  // Stops and waits for the thread.
  ~CacheDownload();
  CacheDownload(const CacheDownload&) = delete;
  CacheDownload& operator=(const CacheDownload&) = delete;

  // Items copied so far, in order: item i is in the cache once Copied() > i.
  int Copied() const { return m_copied.load(); }
  // 0 while all is well; jv::kFileNotFound when a source file vanished, jv::kIoFailure when a
  // copy failed. The download stops at the first failure.
  int Error() const { return m_error.load(); }
  // Stops after the current chunk, removes a half-copied temporary file and waits for the thread.
  // No item is completed after Cancel returns.
  void Cancel();

 private:
  void Run();
  int CopyOne(const Item& item);
  bool LinkOne(const Item& item);

  std::vector<Item> m_items;
  BeforeCopy m_beforeCopy;
  std::atomic<int> m_copied{0};
  std::atomic<int> m_error{0};
  std::atomic<bool> m_cancelled{false};
  std::thread m_thread;
};

// The cache copy of a delivered file counts as downloaded when it has the source's size and
// modification time.
bool IsCachedCopy(const std::filesystem::path& source, const std::filesystem::path& target);

}  // namespace kv
