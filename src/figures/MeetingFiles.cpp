/*
 * Serves meeting files from a small cache: a hit moves its key to the front of m_uses, a miss
 * opens the file and, when m_keep entries are held, drops the key at the back.
 */
#include "figures/MeetingFiles.h"

#include "store/JvRecord.h"
#include "store/StorePaths.h"

namespace kv {

MeetingFiles::MeetingFiles(std::filesystem::path dataDir, size_t keep)
    : m_dataDir(std::move(dataDir)), m_keep(keep < 1 ? 1 : keep) {}

std::shared_ptr<const MappedLines> MeetingFiles::Get(bool races, std::string_view year, int course,
                                                     int meeting) {
  if (year.size() != 4 || !AllDigits(year) || course < 1 || course > 10 || meeting < 1 ||
      meeting > 99) {
    return nullptr;
  }
  uint64_t yearNumber = 0;
  for (char c : year) yearNumber = yearNumber * 10 + static_cast<uint64_t>(c - '0');
  // The fields do not overlap: a meeting up to 99 fits bits 1 to 7 and the course starts at bit 8.
  // Course 5, meeting 3, races gives 1280 + 6 + 1 = 1287 below the year.
  const uint64_t key = (yearNumber << 16) | (static_cast<uint64_t>(course) << 8) |
                       (static_cast<uint64_t>(meeting) << 1) | (races ? 1u : 0u);
  auto found = m_files.find(key);
  if (found != m_files.end()) {
    m_uses.splice(m_uses.begin(), m_uses, found->second.use);
    return found->second.lines;
  }
  const auto name = MeetingFileName(
      m_dataDir, races ? StoreFile::ResultRaces : StoreFile::ResultRunners, year, course, meeting);
  std::shared_ptr<const MappedLines> lines = name ? MappedLines::Open(WithDat(*name)) : nullptr;
  ++m_opened;
  // m_keep is at least 1, so m_uses has a last key whenever this holds.
  if (m_files.size() >= m_keep) {
    m_files.erase(m_uses.back());
    m_uses.pop_back();
  }
  m_uses.push_front(key);
  m_files.emplace(key, Entry{lines, m_uses.begin()});
  return lines;
}

}  // namespace kv
