#include "jvlink/FolderJvLink.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <system_error>
#include <tuple>
#include <utility>

#include "jvlink/JvDataFiles.h"
#include "platform/DesktopPlayer.h"
#include "platform/FileIo.h"

namespace kv {
namespace {

namespace fs = std::filesystem;

fs::path PathFromUtf8(const std::string& text) {
  return fs::path(std::u8string(text.begin(), text.end()));
}

struct SourceFile {
  std::string name;
  fs::path path;
  std::string timestamp;  // empty when the name holds none
};

bool HasJvdEnding(const std::string& name) {
  if (name.size() <= 4) return false;
  std::string ending = name.substr(name.size() - 4);
  std::transform(ending.begin(), ending.end(), ending.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return ending == ".jvd";
}

// The delivered files directly inside `folder`, oldest first (timestamp, then name).
// False when the folder cannot be listed.
bool ListDeliveredFiles(const fs::path& folder, std::vector<SourceFile>& files) {
  std::error_code ec;
  fs::directory_iterator it(folder, ec);
  if (ec) return false;
  for (; it != fs::directory_iterator(); it.increment(ec)) {
    if (ec) return false;
    std::string name = it->path().filename().string();
    if (!HasJvdEnding(name) || !it->is_regular_file(ec)) continue;
    files.push_back({name, it->path(), JvFileTimestamp(name).value_or("")});
  }
  if (ec) return false;
  std::sort(files.begin(), files.end(), [](const SourceFile& a, const SourceFile& b) {
    return std::tie(a.timestamp, a.name) < std::tie(b.timestamp, b.name);
  });
  return true;
}

// The record type of a delivered file. The folder's own names say it ("SE7_20250105_..." holds
// "SE" records: a known type, the data kind, "_"), which spares opening thousands of files at a
// setup; any other name (the bridge keeps JV-Link's) is answered by the file's first two bytes.
// Empty when the file has fewer than two bytes, named so or not: such a file delivers nothing.
std::string RecordTypeOf(const SourceFile& file) {
  const std::string_view name = file.name;
  if (name.size() > 4 && name[3] == '_' && !DataSpecIdOf(name.substr(0, 2)).empty()) {
    struct stat info {};
    if (::stat(file.path.c_str(), &info) != 0 || info.st_size < 2) return {};
    return std::string(name.substr(0, 2));
  }
  char type[2];
  const int fd = ::open(file.path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return {};
  const ssize_t got = ::read(fd, type, sizeof type);
  ::close(fd);
  return got == 2 ? std::string(type, 2) : std::string();
}

bool SpecHasId(std::string_view dataSpec, std::string_view id) {
  for (size_t i = 0; !id.empty() && i + 4 <= dataSpec.size(); i += 4) {
    if (dataSpec.substr(i, 4) == id) return true;
  }
  return false;
}

}  // namespace

fs::path JvCacheFolder(const fs::path& dataDir) { return dataDir / "JVCache"; }

FolderJvLink::FolderJvLink(SettingsStore& settings, fs::path cacheFolder, Hooks hooks)
    : m_settings(settings), m_cache(std::move(cacheFolder)), m_hooks(std::move(hooks)) {}

FolderJvLink::~FolderJvLink() { EndDelivery(); }

// The store is opened but not closed: the main window may hold the same store open, and closing
// it here would cut off its later reads.
void FolderJvLink::ReadSourceSetting() {
  m_source.clear();
  if (!m_settings.Open()) return;
  if (std::optional<std::string> value = m_settings.Read(kJvLinkSourceSetting)) {
    m_source = PathFromUtf8(*value);
  }
}

int FolderJvLink::CheckSourceFolder() const {
  std::error_code ec;
  if (m_source.empty() || !fs::is_directory(m_source, ec)) return jv::kNoSourceFolder;
  return jv::kOk;
}

void FolderJvLink::EndDelivery() {
  m_prefetch.reset();
  m_readAhead = false;
  m_download.reset();
  m_open = false;
  m_files.clear();
  m_fileIndex = 0;
  m_fileLoaded = false;
  m_content = {};
  m_loaded = LoadedFile();
  m_offset = 0;
  m_readError = 0;
  m_readErrorDetail.clear();
}

int FolderJvLink::JVInit(const std::string& softwareId) {
  if (softwareId.empty()) return jv::kNoSoftwareId;
  if (softwareId.size() > 64) return jv::kSoftwareIdTooLong;
  if (softwareId.front() == ' ') return jv::kBadSoftwareId;
  EndDelivery();
  ReadSourceSetting();
  m_initialised = true;
  return jv::kOk;
}

int FolderJvLink::JVSetUIProperties() {
  if (!RunSettingsDialog()) return jv::kSettingsNotChanged;
  ReadSourceSetting();
  return jv::kOk;
}

int FolderJvLink::JVOpen(const std::string& dataSpec, const std::string& fromTime, int option,
                         int& readCount, int& downloadCount, std::string& lastFileTimestamp) {
  readCount = 0;
  downloadCount = 0;
  lastFileTimestamp.clear();
  m_skipped.clear();
  if (!m_initialised) return jv::kNotInitialised;
  if (m_open) return jv::kStillOpen;
  if (!IsValidDataSpec(dataSpec)) return jv::kBadDataSpec;
  if (!IsValidJvTime(fromTime)) return jv::kBadFromTime;
  if (option < 1 || option > 4) return jv::kBadOption;
  if (int result = CheckSourceFolder(); result != jv::kOk) return result;

  std::vector<SourceFile> listed;
  if (!ListDeliveredFiles(m_source, listed)) return jv::kIoFailure;
  std::vector<SourceFile> selected;
  for (SourceFile& file : listed) {
    const bool timed = IsValidJvTime(file.timestamp);
    if (timed && file.timestamp <= fromTime) continue;
    if (!SpecHasId(dataSpec, DataSpecIdOf(RecordTypeOf(file)))) continue;
    if (timed) {
      selected.push_back(std::move(file));
    } else {
      m_skipped.push_back(file.name);
    }
  }
  std::sort(m_skipped.begin(), m_skipped.end());
  if (selected.empty()) {
    lastFileTimestamp = fromTime;
    return jv::kNoData;
  }
  if (!MakeFolders(m_cache)) return jv::kIoFailure;

  std::vector<CacheDownload::Item> downloads;
  for (const SourceFile& file : selected) {
    DeliveredFile delivered{file.name, m_cache / file.path.filename(), -1};
    if (!IsCachedCopy(file.path, delivered.readPath)) {
      delivered.downloadIndex = static_cast<int>(downloads.size());
      downloads.push_back({file.path, delivered.readPath});
    }
    m_files.push_back(std::move(delivered));
  }
  m_open = true;
  m_readAhead = true;
  readCount = static_cast<int>(m_files.size());
  downloadCount = static_cast<int>(downloads.size());
  lastFileTimestamp = selected.back().timestamp;
  if (!downloads.empty()) {
    m_download = std::make_unique<CacheDownload>(std::move(downloads), m_hooks.beforeCopy);
  }
  return jv::kOk;
}

int FolderJvLink::JVStatus() {
  if (!m_initialised) return jv::kNotInitialised;
  if (!m_open) return jv::kNotOpened;
  if (!m_download) return 0;
  if (int error = m_download->Error(); error != jv::kOk) return error;
  return m_download->Copied();
}

int FolderJvLink::LoadCurrentFile() {
  const DeliveredFile& file = m_files[m_fileIndex];
  if (file.downloadIndex >= 0 && m_download->Copied() <= file.downloadIndex) {
    const int error = m_download->Error();
    return error != jv::kOk ? error : jv::kDownloading;
  }
  // Read into buffers that the delivery keeps: a setup reads a gigabyte in files of a few
  // hundred kilobytes, and a buffer used again is neither zero-filled nor faulted in again.
  const bool readAhead = m_prefetch && m_prefetch->Take(m_fileIndex, m_loaded);
  if (!readAhead) {
    ReadWholeFile(file.readPath, m_loaded);
    m_loaded.checked = false;
  }
  if (m_loaded.result != jv::kOk) return m_loaded.result;
  m_content = std::string_view(m_loaded.buffer.data(), m_loaded.size);
  if (m_content.empty()) return jv::kEmptyFile;
  m_offset = 0;
  m_fileLoaded = true;
  if (!readAhead) ReadAheadFrom(m_fileIndex + 1);
  return jv::kOk;
}

void FolderJvLink::ReadAheadFrom(size_t index) {
  if (!m_readAhead || index >= m_files.size()) return;
  if (!m_prefetch) {
    std::vector<fs::path> paths;
    paths.reserve(m_files.size());
    for (const DeliveredFile& file : m_files) paths.push_back(file.readPath);
    // A file still being downloaded is read when its turn comes, so that the reader hears
    // "still downloading" as before.
    auto available = [this](size_t i) {
      const int downloadIndex = m_files[i].downloadIndex;
      return downloadIndex < 0 || m_download->Copied() > downloadIndex;
    };
    m_prefetch = std::make_unique<FilePrefetch>(std::move(paths), available);
  }
  m_prefetch->Start(index);
}

// Whatever both reads answer before a record: 1 when a record may follow, else the result.
int FolderJvLink::PrepareRead(std::string& fileName) {
  fileName.clear();
  if (!m_initialised) return jv::kNotInitialised;
  if (!m_open) return jv::kNotOpened;
  if (m_fileIndex >= m_files.size()) return jv::kAllRead;
  fileName = m_files[m_fileIndex].name;
  if (m_readError != jv::kOk) return m_readError;
  if (!m_fileLoaded) {
    const int result = LoadCurrentFile();
    if (result == jv::kDownloading) return result;
    if (result != jv::kOk) return m_readError = result;
  }
  if (m_offset >= m_content.size()) {
    // The bytes stay until the next file is loaded: a caller of JVReadFile still routes the
    // content when it hears that the file has ended.
    ++m_fileIndex;
    m_fileLoaded = false;
    return jv::kEndOfFile;
  }
  return 1;
}

int FolderJvLink::JVRead(std::string& record, std::string& fileName) {
  record.clear();
  const int prepared = PrepareRead(fileName);
  if (prepared != 1) return prepared;
  const int result = TakeJvRecord(m_content, m_offset, record, &m_readErrorDetail);
  if (result < 0) m_readError = result;
  return result;
}

int FolderJvLink::JVReadFile(std::string_view& content, std::string& fileName) {
  content = {};
  const int prepared = PrepareRead(fileName);
  if (prepared != 1) return prepared;
  // Every record is checked as JVRead checks it; a corrupt one fails the whole rest of the file,
  // with the error JVRead would give on reaching it. A file read ahead was checked whole.
  const bool checkedAhead = m_offset == 0 && m_loaded.checked;
  const int checked =
      checkedAhead ? m_loaded.soundness : CheckJvRecords(m_content, m_offset, &m_readErrorDetail);
  if (checked != jv::kOk) {
    if (checkedAhead) m_readErrorDetail = m_loaded.problem;
    return m_readError = checked;
  }
  content = m_content.substr(m_offset);
  m_offset = m_content.size();
  return static_cast<int>(std::min<size_t>(content.size(), INT_MAX));
}

void FolderJvLink::JVCancel() { EndDelivery(); }

int FolderJvLink::JVClose() {
  EndDelivery();
  return jv::kOk;
}

int FolderJvLink::JVFiledelete(const std::string& fileName) {
  if (!m_initialised) return jv::kNotInitialised;
  if (!IsPlainFileName(fileName)) return jv::kBadFileName;
  const fs::path file = m_cache / PathFromUtf8(fileName);
  std::error_code ec;
  const fs::file_status status = fs::symlink_status(file, ec);
  if (ec || !fs::exists(status) || fs::is_directory(status)) return jv::kNoData;
  if (!fs::remove(file, ec) || ec) return jv::kIoFailure;
  return jv::kOk;
}

int FolderJvLink::JVRTOpen(const std::string& dataSpec, const std::string& key) {
  if (!m_initialised) return jv::kNotInitialised;
  if (m_open) return jv::kStillOpen;
  if (!IsValidRealtimeSpec(dataSpec)) return jv::kBadDataSpec;
  if (!IsValidRealtimeKey(key)) return jv::kBadKey;
  if (int result = CheckSourceFolder(); result != jv::kOk) return result;
  const fs::path folder = m_source / "realtime" / dataSpec / key;
  std::error_code ec;
  if (!fs::is_directory(folder, ec)) return jv::kNoData;
  std::vector<SourceFile> listed;
  if (!ListDeliveredFiles(folder, listed)) return jv::kIoFailure;
  if (listed.empty()) return jv::kNoData;
  for (const SourceFile& file : listed) m_files.push_back({file.name, file.path, -1});
  m_open = true;
  return jv::kOk;
}

int FolderJvLink::FindReplay(const std::string& key, fs::path& replay) const {
  if (!m_initialised) return jv::kNotInitialised;
  if (!IsValidRaceKey(key)) return jv::kBadKey;
  if (int result = CheckSourceFolder(); result != jv::kOk) return result;
  const std::string prefix = key + ".";
  std::error_code ec;
  fs::directory_iterator it(m_source / "video", ec);
  std::string best;
  for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) continue;
    if (!it->is_regular_file(ec) || (!best.empty() && name >= best)) continue;
    best = name;
    replay = it->path();
  }
  return best.empty() ? jv::kNoData : jv::kOk;
}

int FolderJvLink::JVMVCheck(const std::string& key) {
  fs::path replay;
  const int result = FindReplay(key, replay);
  if (result == jv::kOk) return jv::kReplayExists;
  return result == jv::kNoData ? 0 : result;
}

int FolderJvLink::JVMVPlay(const std::string& key) {
  fs::path replay;
  if (int result = FindReplay(key, replay); result != jv::kOk) return result;
  const bool started = m_hooks.play ? m_hooks.play(replay) : OpenWithDesktopPlayer(replay);
  return started ? jv::kOk : jv::kIoFailure;
}

}  // namespace kv
