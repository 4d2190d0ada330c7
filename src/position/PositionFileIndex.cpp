#include "position/PositionFileIndex.h"

#include <algorithm>

#include "platform/FileIo.h"
#include "platform/KvError.h"
#include "position/PositionFile.h"

namespace kv {
namespace {

constexpr size_t kKeyDigits = 16;
constexpr size_t kReleaseStep = 1024 * 1024;

uint64_t PackedKey(std::string_view bytes, size_t offset) {
  uint64_t key = 0;
  for (size_t i = 0; i < kKeyDigits / 2; ++i) {
    key = (key << 8) | static_cast<unsigned char>(bytes[offset + 4 + i]);
  }
  return key;
}

// The race key as the packed bytes it is read from; nullopt when it holds a character that no
// position line can hold (lines show every nibble as 0-9 or A-F).
std::optional<uint64_t> KeyOfText(std::string_view raceKey) {
  if (raceKey.size() != kKeyDigits) return std::nullopt;
  uint64_t key = 0;
  for (char c : raceKey) {
    uint64_t nibble = 0;
    if (c >= '0' && c <= '9') {
      nibble = static_cast<uint64_t>(c - '0');
    } else if (c >= 'A' && c <= 'F') {
      nibble = static_cast<uint64_t>(c - 'A' + 10);
    } else {
      return std::nullopt;
    }
    key = (key << 4) | nibble;
  }
  return key;
}

}  // namespace

PositionFileIndex::PositionFileIndex(MappedFile file, const std::filesystem::path& path)
    : m_file(std::move(file)), m_path(path) {
  if (m_file.Bytes().size() > UINT32_MAX)
    throw KvError("Position file too large: " + path.string());
  m_indexFile = OpenPositionIndexFile(PositionIndexFileOf(path), m_file.Version());
  if (!m_indexFile) Walk();
}

void PositionFileIndex::Walk() const {
  const std::string_view bytes = m_file.Bytes();
  m_races.clear();
  m_shortLines.clear();
  // About one record per 200 bytes in real data sets.
  m_races.reserve(bytes.size() / 128 + 16);
  size_t released = 0;
  PositionFile::ForEachRecord(bytes, m_path, [&](size_t offset, size_t digits) {
    // Only the few records asked for later need to stay in memory.
    if (offset - released >= kReleaseStep) {
      m_file.ReleasePages(released, offset - released);
      released = offset;
    }
    // A line shorter than a race key is its own key; such lines come only from damaged sets.
    if (digits < kKeyDigits) {
      m_shortLines.push_back(PositionFile::LineAt(bytes, offset, digits));
      return;
    }
    m_races.push_back(
        {PackedKey(bytes, offset), static_cast<uint32_t>(offset), static_cast<uint32_t>(digits)});
  });
  // Data sets come in date order, so the races are mostly in key order already. A stable sort keeps
  // the records of one race in file order: a lookup finds the first, as in PositionIndex.
  const auto byKey = [](const PositionIndexEntry& a, const PositionIndexEntry& b) {
    return a.key < b.key;
  };
  if (!std::is_sorted(m_races.begin(), m_races.end(), byKey)) {
    std::stable_sort(m_races.begin(), m_races.end(), byKey);
  }
  m_file.ReleasePages(released, bytes.size() - released);
  m_walked = true;
}

size_t PositionFileIndex::RecordCount() const {
  return m_walked ? m_races.size() + m_shortLines.size() : PositionIndexEntryCount(*m_indexFile);
}

void PositionFileIndex::WriteIndexFile() const {
  WriteFileAtomically(PositionIndexFileOf(m_path),
                      PositionIndexFileBytes(m_races, m_file.Version()));
}

bool PositionFileIndex::Matches(const PositionIndexEntry& race) const {
  const std::string_view bytes = m_file.Bytes();
  if (race.offset > bytes.size() || bytes.size() - race.offset < 4 + kKeyDigits / 2) return false;
  uint32_t digits = 0;
  for (size_t i = 4; i-- > 0;) {
    digits = (digits << 8) | static_cast<unsigned char>(bytes[race.offset + i]);
  }
  return digits == race.digits &&
         (static_cast<size_t>(digits) + 1) / 2 <= bytes.size() - race.offset - 4 &&
         PackedKey(bytes, race.offset) == race.key;
}

std::optional<PositionIndexEntry> PositionFileIndex::Find(uint64_t key) const {
  if (!m_walked) {
    size_t first = 0;
    size_t count = PositionIndexEntryCount(*m_indexFile);
    while (count > 0) {
      const size_t half = count / 2;
      if (PositionIndexEntryAt(*m_indexFile, first + half).key < key) {
        first += half + 1;
        count -= half + 1;
      } else {
        count = half;
      }
    }
    if (first == PositionIndexEntryCount(*m_indexFile)) return std::nullopt;
    const PositionIndexEntry race = PositionIndexEntryAt(*m_indexFile, first);
    if (race.key != key) return std::nullopt;
    return race;
  }
  const auto byKey = [](const PositionIndexEntry& race, uint64_t k) { return race.key < k; };
  const auto found = std::lower_bound(m_races.begin(), m_races.end(), key, byKey);
  if (found == m_races.end() || found->key != key) return std::nullopt;
  return *found;
}

std::optional<std::string_view> PositionFileIndex::Line(std::string_view raceKey) const {
  if (raceKey.size() < kKeyDigits) {
    const auto found = std::find(m_shortLines.begin(), m_shortLines.end(), raceKey);
    if (found == m_shortLines.end()) return std::nullopt;
    return *found;
  }
  const std::optional<uint64_t> key = KeyOfText(raceKey);
  if (!key) return std::nullopt;
  const std::optional<PositionIndexEntry> found = Find(*key);
  if (!found) return std::nullopt;
  // The index file's word is taken only for a record that is there with its key and length; a
  // position file changed in place without a new version is walked again.
  if (!m_walked && !Matches(*found)) {
    Walk();
    return Line(raceKey);
  }
  auto [line, added] = m_unpacked.try_emplace(found->offset);
  if (added) line->second = PositionFile::LineAt(m_file.Bytes(), found->offset, found->digits);
  return line->second;
}

}  // namespace kv
