#include "jvlink/CacheDownload.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <system_error>

#include "jvlink/JvLink.h"
#include "platform/FileIo.h"

namespace kv {
namespace {

namespace fs = std::filesystem;

constexpr size_t kChunkSize = 1 << 20;

// Hidden and without the ".jvd" ending, so that nothing takes it for a delivered file; short,
// so that a delivered file with the longest name a folder allows still has a temporary copy.
constexpr const char* kTemporaryStem = ".part";

}  // namespace

bool IsCachedCopy(const fs::path& source, const fs::path& target) {
  // One stat each: JVOpen asks this for every delivered file of a setup.
  struct stat from {};
  struct stat to {};
  if (::stat(target.c_str(), &to) != 0 || !S_ISREG(to.st_mode)) return false;
  if (::stat(source.c_str(), &from) != 0) return false;
  return from.st_size == to.st_size && from.st_mtim.tv_sec == to.st_mtim.tv_sec &&
         from.st_mtim.tv_nsec == to.st_mtim.tv_nsec;
}

CacheDownload::CacheDownload(std::vector<Item> items, BeforeCopy beforeCopy)
    : m_items(std::move(items)), m_beforeCopy(std::move(beforeCopy)) {
  m_thread = std::thread([this] { Run(); });
}

CacheDownload::~CacheDownload() { Cancel(); }

void CacheDownload::Cancel() {
  m_cancelled = true;
  if (m_thread.joinable()) m_thread.join();
}

void CacheDownload::Run() {
  for (size_t i = 0; i < m_items.size(); ++i) {
    if (m_beforeCopy) m_beforeCopy(i, m_cancelled);
    if (m_cancelled) return;
    const int result = CopyOne(m_items[i]);
    if (m_cancelled) return;
    if (result != jv::kOk) {
      m_error = result;
      return;
    }
    ++m_copied;
  }
}

// A cache on the source's file system takes the delivered file by a hard link: the same bytes
// and modification time at no cost. A link appears whole under its name at once, so a name that
// is free is linked directly; one that is taken (an older copy) is replaced by a link made under a
// temporary name and renamed over it, as a copy would be.
bool CacheDownload::LinkOne(const Item& item) {
  if (::link(item.source.c_str(), item.target.c_str()) == 0) return true;
  if (errno != EEXIST) return false;
  TempFile temporary(item.target.parent_path(), kTemporaryStem);
  if (!temporary.Opened()) return false;
  temporary.Close();
  // link() never replaces a name, so the freshly made name is given up for it; a name that was
  // taken in between makes the link fail and the file is copied instead.
  const std::filesystem::path name = temporary.Keep();
  std::error_code ec;
  fs::remove(name, ec);
  if (ec || ::link(item.source.c_str(), name.c_str()) != 0) return false;
  fs::rename(name, item.target, ec);
  if (ec) {
    fs::remove(name, ec);
    return false;
  }
  return true;
}

// Copies one file chunk by chunk so that a cancel does not wait for a large file.
int CacheDownload::CopyOne(const Item& item) {
  std::error_code ec;
  if (LinkOne(item)) return jv::kOk;
  std::ifstream in(item.source, std::ios::binary);
  if (!in) return fs::exists(item.source, ec) ? jv::kIoFailure : jv::kFileNotFound;
  TempFile temporary(item.target.parent_path(), kTemporaryStem);
  if (!temporary.Opened()) return jv::kIoFailure;
  std::vector<char> chunk(kChunkSize);
  bool written = true;
  while (!m_cancelled) {
    in.read(chunk.data(), static_cast<std::streamsize>(chunk.size()));
    const std::streamsize got = in.gcount();
    if (got > 0) {
      written = temporary.Write(std::string_view(chunk.data(), static_cast<size_t>(got)));
    }
    if (!written || in.bad() || in.eof()) break;
  }
  written = temporary.Close() && written;
  const bool complete = !m_cancelled && written && !in.bad() && in.eof();
  in.close();
  if (complete) {
    const auto sourceTime = fs::last_write_time(item.source, ec);
    if (!ec) fs::last_write_time(temporary.Path(), sourceTime, ec);
    if (!ec) fs::rename(temporary.Path(), item.target, ec);
    if (!ec) {
      temporary.Keep();
      return jv::kOk;
    }
  }
  return m_cancelled ? jv::kOk : jv::kIoFailure;
}

}  // namespace kv
