// The folder JV-Link source: a delivered file's name (up to the first NUL of the input) and its
// content (after it), as JVOpen picks files by name and JVRead cuts their records.
#include <chrono>
#include <thread>

#include "FuzzSupport.h"
#include "base/SettingsStore.h"
#include "jvlink/FolderJvLink.h"
#include "jvlink/JvDataFiles.h"
#include "jvlink/JvLink.h"
#include "platform/FileIo.h"

using namespace kv;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input = fuzz::AsBytes(data, size);
  const size_t split = input.find('\0');
  const std::string_view name = input.substr(0, split);
  const std::string_view content =
      split == input.npos ? std::string_view() : input.substr(split + 1);
  JvFileTimestamp(name);
  IsValidJvTime(name);
  IsValidDataSpec(name);
  IsValidRaceKey(name);
  IsPlainFileName(name);
  DataSpecIdOf(name.substr(0, 2));
  size_t offset = 0;
  std::string record;
  std::string problem;
  while (offset < content.size() && TakeJvRecord(content, offset, record, &problem) > 0) {
  }
  // The same through the folder JV-Link, when the name can be a file of its folder.
  if (!IsPlainFileName(name) || name.size() > 200 || name.find('/') != name.npos) return 0;
  static const bool real = [] {
    fuzz::UseRealFiles();
    return true;
  }();
  (void)real;
  const auto home = fuzz::FreshStore();
  const auto source = home / "source";
  MakeFolders(source);
  fuzz::PutFile(source / std::string(name), content);
  MemorySettingsStore settings;
  settings.Write(kJvLinkSourceSetting, source.string());
  FolderJvLink link(settings, JvCacheFolder(home));
  if (link.JVInit("1234567890/12345/KELV/Ver1.20") != jv::kOk) return 0;
  int reads = 0;
  int downloads = 0;
  std::string last;
  if (link.JVOpen("RACEDIFF", "20000101000000", 1, reads, downloads, last) == jv::kOk) {
    for (int i = 0; i < 2000 && link.JVStatus() >= 0 && link.JVStatus() < downloads; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    std::string fileName;
    for (int i = 0; i < 100000; ++i) {
      const int result = link.JVRead(record, fileName);
      if (result == jv::kDownloading) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        continue;
      }
      if (result == 0 || result < -1) break;
    }
  }
  link.JVClose();
  return 0;
}
