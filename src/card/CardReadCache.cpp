#include "card/CardReadCache.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <system_error>

#include "store/JvRecord.h"

namespace kv {
namespace {

// Reads a whole file into a buffer that is not zero-filled first (megabytes per card build);
// null when it cannot be read or is too large for 32-bit line offsets.
std::shared_ptr<const CachedLineFile> ReadLineFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary | std::ios::ate);
  if (!in) return nullptr;
  const std::streamoff end = in.tellg();
  if (end < 0 || end > std::streamoff{UINT32_MAX}) return nullptr;
  const auto size = static_cast<size_t>(end);
  std::unique_ptr<char[]> bytes(new char[size == 0 ? 1 : size]);
  in.seekg(0);
  if (size > 0 && !in.read(bytes.get(), end)) return nullptr;
  return std::make_shared<const CachedLineFile>(std::move(bytes), size);
}

}  // namespace

CachedLineFile::CachedLineFile(std::unique_ptr<char[]> bytes, size_t size)
    : m_bytes(std::move(bytes)), m_size(size) {}

void CachedLineFile::ScanTo(size_t index) const {
  // Results files run to megabytes; memchr finds line ends far faster than a per-character loop.
  // The nearest CR and the nearest LF are each searched once and reused until passed.
  const char* data = m_bytes.get();
  auto next = [&](char c, size_t from) {
    const void* found = from < m_size ? std::memchr(data + from, c, m_size - from) : nullptr;
    return found ? static_cast<size_t>(static_cast<const char*>(found) - data) : m_size;
  };
  if (m_scanned == 0 && m_lines.empty()) {
    m_nextCr = next('\r', 0);
    m_nextLf = next('\n', 0);
  }
  while (m_lines.size() <= index && m_scanned < m_size) {
    if (m_nextCr < m_scanned) m_nextCr = next('\r', m_scanned);
    if (m_nextLf < m_scanned) m_nextLf = next('\n', m_scanned);
    const size_t end = std::min(m_nextCr, m_nextLf);
    m_lines.push_back({static_cast<uint32_t>(m_scanned), static_cast<uint32_t>(end - m_scanned)});
    m_scanned = (end == m_nextCr && m_nextLf == m_nextCr + 1) ? m_nextLf + 1 : end + 1;
  }
}

bool CachedLineFile::HasLine(size_t index) const {
  ScanTo(index);
  return index < m_lines.size();
}

std::string_view CachedLineFile::Line(size_t index) const {
  if (!HasLine(index)) return {};
  return std::string_view(m_bytes.get() + m_lines[index].begin, m_lines[index].length);
}

std::string_view CachedLineFile::Find(KeyIndex& index, bool& built, std::string_view key,
                                      bool runKey) const {
  if (!built) {
    ScanTo(SIZE_MAX - 1);
    index.reserve(m_lines.size());
    for (size_t i = 0; i < m_lines.size(); ++i) {
      std::string_view line = Line(i);
      if (line.empty()) continue;
      index.try_emplace(runKey ? RunKey(line) : RaceKey(line), static_cast<uint32_t>(i));
    }
    built = true;
  }
  auto found = index.find(std::string(key));
  return found == index.end() ? std::string_view() : Line(found->second);
}

std::string_view CachedLineFile::FindByRaceKey(std::string_view raceKey) const {
  return Find(m_raceKeys, m_raceKeysBuilt, raceKey, false);
}

std::string_view CachedLineFile::FindByRunKey(std::string_view runKey) const {
  return Find(m_runKeys, m_runKeysBuilt, runKey, true);
}

const CachedLineFile* CardReadCache::File(const std::filesystem::path& file) {
  Entry& entry = m_files[file.string()];
  if (entry.checkedIn == m_generation) return entry.lines.get();
  entry.checkedIn = m_generation;

  std::error_code error;
  auto writeTime = std::filesystem::last_write_time(file, error);
  if (error) {
    entry.lines.reset();
    return nullptr;
  }
  uintmax_t size = std::filesystem::file_size(file, error);
  if (error) size = 0;
  if (entry.lines && entry.writeTime == writeTime && entry.size == size) return entry.lines.get();

  auto lines = ReadLineFile(file);
  ++m_filesRead;
  entry.lines = std::move(lines);
  if (!entry.lines) return nullptr;
  entry.writeTime = writeTime;
  entry.size = entry.lines->ByteCount();
  return entry.lines.get();
}

size_t CardReadCache::BytesHeld() const {
  size_t total = 0;
  for (const auto& [name, entry] : m_files) {
    if (entry.lines) total += entry.lines->ByteCount();
  }
  return total;
}

}  // namespace kv
