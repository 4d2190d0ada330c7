#include "card/CardReadCache.h"

#include <system_error>

#include "platform/FileIo.h"
#include "store/JvRecord.h"

namespace kv {

CachedLineFile::CachedLineFile(std::string bytes) : m_bytes(std::move(bytes)) {
  const size_t size = m_bytes.size();
  size_t begin = 0;
  while (begin < size) {
    size_t end = m_bytes.find_first_of("\r\n", begin);
    if (end == std::string::npos) end = size;
    m_lines.push_back({static_cast<uint32_t>(begin), static_cast<uint32_t>(end - begin)});
    if (end < size && m_bytes[end] == '\r' && end + 1 < size && m_bytes[end + 1] == '\n') ++end;
    begin = end + 1;
  }
}

std::string_view CachedLineFile::Line(size_t index) const {
  if (index >= m_lines.size()) return {};
  return std::string_view(m_bytes).substr(m_lines[index].begin, m_lines[index].length);
}

std::string_view CachedLineFile::Find(KeyIndex& index, bool& built, std::string_view key,
                                      bool runKey) const {
  if (!built) {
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

  auto bytes = ReadFileBytes(file);
  ++m_filesRead;
  if (!bytes) {
    entry.lines.reset();
    return nullptr;
  }
  entry.writeTime = writeTime;
  entry.size = bytes->size();
  entry.lines = std::make_shared<const CachedLineFile>(std::move(*bytes));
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
