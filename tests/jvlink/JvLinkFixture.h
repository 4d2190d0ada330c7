#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "jvlink/FolderJvLink.h"
#include "platform/FileIo.h"
#include "support/RecordBuilder.h"
#include "support/TempDir.h"

namespace kv {

namespace fs = std::filesystem;

inline constexpr const char* kSoftwareId = "1234567890/12345/KELV/Ver1.20";

// Holds the download before file `holdAt` until Release() or until the download is cancelled.
class DownloadGate {
 public:
  explicit DownloadGate(size_t holdAt) : m_holdAt(holdAt) {}
  CacheDownload::BeforeCopy Hook() {
    return [this](size_t index, const std::atomic<bool>& cancelled) {
      if (index != m_holdAt) return;
      m_reached = true;
      while (!m_released && !cancelled) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    };
  }
  bool WaitUntilReached() const {
    for (int i = 0; i < 10000 && !m_reached; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return m_reached;
  }
  void Release() { m_released = true; }

 private:
  size_t m_holdAt;
  std::atomic<bool> m_reached{false};
  std::atomic<bool> m_released{false};
};

// A source folder, a data folder with the cache under it, settings naming the source, and an
// initialised link.
class JvLinkTest : public ::testing::Test {
 protected:
  JvLinkTest() : source(temp.path() / "source"), dataDir(temp.path() / "data") {
    fs::create_directories(source);
    fs::create_directories(dataDir);
    settings.Write(kJvLinkSourceSetting, source.string());
    MakeLink();
  }

  // Makes a fresh link whose download holds before file `holdAt` (see DownloadGate).
  void MakeGatedLink(size_t holdAt) {
    link.reset();
    gate = std::make_unique<DownloadGate>(holdAt);
    MakeLink({gate->Hook(), {}});
  }
  void MakeLink(FolderJvLink::Hooks hooks = {}) {
    link = std::make_unique<FolderJvLink>(settings, JvCacheFolder(dataDir), std::move(hooks));
    ASSERT_EQ(link->JVInit(kSoftwareId), jv::kOk);
  }

  // A delivered file named like JV-Link's own ("RAVM" + date + timestamp + ".jvd").
  static std::string Name(const std::string& type, const std::string& timestamp) {
    return type + "VM20190720" + timestamp + ".jvd";
  }
  fs::path Write(const std::string& name, const std::vector<std::string>& records) {
    std::string bytes;
    for (const std::string& record : records) bytes += record;
    WriteFileAtomically(source / name, bytes);
    return source / name;
  }
  static std::string Record(const std::string& type, size_t length, const std::string& mark) {
    return RecordBuilder(type, length).Set(3, mark);
  }

  int Open(const std::string& spec, const std::string& from, int option = 1) {
    lastTimestamp = "?";
    return link->JVOpen(spec, from, option, readCount, downloadCount, lastTimestamp);
  }

  // Polls JVStatus until it reaches `count` (or fails); returns the last status.
  int WaitForDownload(int count) {
    int status = link->JVStatus();
    for (int i = 0; i < 10000 && status >= 0 && status < count; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      status = link->JVStatus();
    }
    return status;
  }

  struct Read {
    int result;
    std::string fileName;
    std::string record;
    bool operator==(const Read&) const = default;
  };
  // Reads until 0, an error, or `limit` reads.
  std::vector<Read> ReadAll(size_t limit = 100) {
    std::vector<Read> reads;
    while (reads.size() < limit) {
      Read read;
      read.result = link->JVRead(read.record, read.fileName);
      reads.push_back(read);
      if (read.result == jv::kAllRead || read.result < jv::kEndOfFile) break;
    }
    return reads;
  }
  // The results alone, with the names of the files that ended.
  static std::vector<std::string> Trace(const std::vector<Read>& reads) {
    std::vector<std::string> trace;
    for (const Read& read : reads) {
      trace.push_back(read.result == jv::kEndOfFile ? "end " + read.fileName
                                                    : std::to_string(read.result));
    }
    return trace;
  }

  std::vector<std::string> CacheNames() const {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(JvCacheFolder(dataDir), ec)) {
      names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }

  TempDir temp;
  fs::path source;
  fs::path dataDir;
  MemorySettingsStore settings;
  std::unique_ptr<DownloadGate> gate;  // before `link`, which may still call it while closing
  std::unique_ptr<FolderJvLink> link;
  int readCount = -9;
  int downloadCount = -9;
  std::string lastTimestamp;
};

}  // namespace kv
