#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/SettingsStore.h"
#include "jvlink/CacheDownload.h"
#include "jvlink/FilePrefetch.h"
#include "jvlink/JvLink.h"

namespace kv {

// The settings value that names the source folder of the folder-backed JV-Link (UTF-8 path).
inline constexpr const char* kJvLinkSourceSetting = "JVLinkSource";

// Where the folder-backed JV-Link keeps its downloaded files: DataDir / "JVCache".
std::filesystem::path JvCacheFolder(const std::filesystem::path& dataDir);

// JV-Link over a folder of delivered JV-Data files, so that imports, real-time reads and
// replays run without JRA-VAN's component:
//   <source>/*.jvd                        stored data; timestamp = last 14 digits of the name,
//                                         data spec ID from the record type (first two bytes);
//                                         a name without a valid timestamp is skipped (see
//                                         SkippedFiles)
//   <source>/realtime/<spec>/<key>/*.jvd  real-time data, key = race key or date
//   <source>/video/<race key>.*           race replays
// JVOpen selects the stored files of the data spec newer than the start time, oldest first (ties by
// name); files not yet in the cache (same name, size and modification time) are "downloaded" into
// it on a worker thread; JVRead then serves the cached copies record by record, while a second
// thread reads the next cached files ahead. Real-time files are read in place, one at a time. The
// source folder comes from the settings value kJvLinkSourceSetting, read by JVInit and again after
// the settings dialog.
class FolderJvLink final : public JvLink {
 public:
  struct Hooks {
    // Runs on the download thread before each file is copied (see CacheDownload).
    CacheDownload::BeforeCopy beforeCopy;
    // Opens a replay file; OpenWithDesktopPlayer when empty.
    std::function<bool(const std::filesystem::path&)> play;
  };

  // `settings` must outlive this object. `cacheFolder` is created by JVOpen when missing.
  FolderJvLink(SettingsStore& settings, std::filesystem::path cacheFolder, Hooks hooks = {});
  ~FolderJvLink() override;

  int JVInit(const std::string& softwareId) override;
  int JVSetUIProperties() override;
  int JVOpen(const std::string& dataSpec, const std::string& fromTime, int option, int& readCount,
             int& downloadCount, std::string& lastFileTimestamp) override;
  int JVStatus() override;
  int JVRead(std::string& record, std::string& fileName) override;
  bool ServesWholeFiles() const override { return true; }
  int JVReadFile(std::string_view& content, std::string& fileName) override;
  std::string ReadErrorDetail() const override { return m_readErrorDetail; }
  void JVCancel() override;
  int JVClose() override;
  int JVFiledelete(const std::string& fileName) override;
  int JVRTOpen(const std::string& dataSpec, const std::string& key) override;
  int JVMVCheck(const std::string& key) override;
  int JVMVPlay(const std::string& key) override;
  std::vector<std::string> SkippedFiles() const override { return m_skipped; }

  // The source folder JVInit read (empty when none is set).
  const std::filesystem::path& SourceFolder() const { return m_source; }

 private:
  // One file of an open delivery, in reading order.
  struct DeliveredFile {
    std::string name;
    std::filesystem::path readPath;  // the cache copy, or the real-time file itself
    int downloadIndex = -1;          // position in the download, -1 when already cached
  };

  void ReadSourceSetting();
  int CheckSourceFolder() const;
  int FindReplay(const std::string& key, std::filesystem::path& replay) const;
  int LoadCurrentFile();
  // Has the files from `index` on read ahead, as far as they are in the cache already.
  void ReadAheadFrom(size_t index);
  int PrepareRead(std::string& fileName);
  void EndDelivery();

  SettingsStore& m_settings;
  std::filesystem::path m_cache;
  Hooks m_hooks;
  bool m_initialised = false;
  std::filesystem::path m_source;

  bool m_open = false;
  std::vector<std::string> m_skipped;  // by the last JVOpen
  std::vector<DeliveredFile> m_files;
  std::unique_ptr<CacheDownload> m_download;
  bool m_readAhead = false;  // stored deliveries are read ahead, real-time ones not
  std::unique_ptr<FilePrefetch> m_prefetch;
  size_t m_fileIndex = 0;
  bool m_fileLoaded = false;
  LoadedFile m_loaded;         // the current file; its check only when it was read ahead
  std::string_view m_content;  // the current file's bytes, in m_loaded.buffer
  size_t m_offset = 0;
  int m_readError = 0;
  std::string m_readErrorDetail;
};

}  // namespace kv
