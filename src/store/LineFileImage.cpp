#include "store/LineFileImage.h"

#include <algorithm>
#include <functional>
#include <optional>

#include "platform/ShiftJis.h"
#include "store/DaySlots.h"
#include "store/JvRecord.h"
#include "store/LineFile.h"
#include "store/StoreEncoding.h"

namespace kv {
namespace {

constexpr size_t kRacesPerDay = 12;
constexpr size_t kHorsesPerRace = 18;
constexpr size_t kRunnersPerDay = kRacesPerDay * kHorsesPerRace;  // 216
constexpr size_t kEntrySlotLines = 3 * kRacesPerDay;              // 36
constexpr size_t kEntryRaceBytes = 890;

// Whether an incoming record may replace the stored line of the same key. Both creation dates
// are compared as dates; a stored line whose date is not a date counts as older than any record.
bool MayReplace(std::string_view storedLine, std::string_view record, bool sameDateToo) {
  std::string_view stored = CreationDate(storedLine);
  const int order = stored.compare(CreationDate(record));
  // Whether the stored date is a date matters only where the order would keep the line: a
  // re-import compares every record with its own line, of the same date.
  if (order < 0 || (order == 0 && sameDateToo)) return true;
  return !ParseYmd(stored);
}

size_t CompositeLength(const std::string& sortKey, std::string_view line) {
  return line.empty() ? 0 : sortKey.size() + 1 + line.size();
}

char CompositeAt(const std::string& sortKey, std::string_view line, size_t i) {
  if (i < sortKey.size()) return sortKey[i];
  if (i == sortKey.size()) return '=';
  return line[i - sortKey.size() - 1];
}

// Orders lines as the text "sortKey=line" (an empty line as ""), byte by byte.
int CompareComposite(const std::string& keyA, std::string_view lineA, const std::string& keyB,
                     std::string_view lineB) {
  if (!lineA.empty() && !lineB.empty() && keyA.size() == keyB.size()) {
    int order = keyA.compare(keyB);
    return order != 0 ? order : lineA.compare(lineB);
  }
  size_t lengthA = CompositeLength(keyA, lineA);
  size_t lengthB = CompositeLength(keyB, lineB);
  for (size_t i = 0; i < lengthA && i < lengthB; ++i) {
    auto a = static_cast<unsigned char>(CompositeAt(keyA, lineA, i));
    auto b = static_cast<unsigned char>(CompositeAt(keyB, lineB, i));
    if (a != b) return a < b ? -1 : 1;
  }
  return lengthA < lengthB ? -1 : (lengthA > lengthB ? 1 : 0);
}

// The line an SR or SU line belongs at by its own day, race (and for SU horse) numbers; npos when
// they are not numbers of the file's layout. Records that passed CheckLineRecord always have one.
size_t SlotOf(LineRule rule, std::string_view line) {
  auto day = FieldDigits(line, 24, 2);
  auto race = FieldDigits(line, 26, 2);
  if (!day || !race || *day < 1 || *race < 1 || *race > 12) return std::string::npos;
  size_t raceSlot = static_cast<size_t>(*day - 1) * kRacesPerDay + static_cast<size_t>(*race - 1);
  if (rule == LineRule::ResultRace || rule == LineRule::Payout) return raceSlot;
  auto horse = FieldDigits(line, 29, 2);
  if (!horse || *horse < 1 || *horse > 18) return std::string::npos;
  return raceSlot * kHorsesPerRace + static_cast<size_t>(*horse - 1);
}

// Whether a stored SR/SU/HR line has the key (RaceKey, or RunnerKey = RaceKey + 29-40) of a whole
// record, compared piece by piece instead of building both keys.
bool SameKey(LineRule rule, std::string_view line, std::string_view record) {
  if (Field(line, 12, 16) != Field(record, 12, 16)) return false;
  return rule != LineRule::ResultRunner || Field(line, 29, 12) == Field(record, 29, 12);
}

}  // namespace

LineFileImage::LineFileImage(LineRule rule, std::vector<std::string> lines) : m_rule(rule) {
  std::string joined;
  for (const auto& line : lines) {
    joined += line;
    joined += "\r\n";
  }
  std::string_view all = m_bytes.Adopt(std::move(joined));
  m_loaded = all;
  m_loadedKnown = true;
  std::vector<std::string_view> views;
  views.reserve(lines.size());
  size_t at = 0;
  for (const auto& line : lines) {
    views.push_back(all.substr(at, line.size()));
    at += line.size() + 2;
  }
  Load(std::move(views));
}

LineFileImage::LineFileImage(LineRule rule, std::string bytes) : m_rule(rule) {
  m_loaded = m_bytes.Adopt(std::move(bytes));
  m_loadedKnown = true;
  Load(SplitLineViews(m_loaded));
}

LineFileImage::LineFileImage(LineRule rule, MappedFile file) : m_rule(rule) {
  m_loaded = m_bytes.Adopt(std::move(file));
  m_loadedKnown = true;
  Load(SplitLineViews(m_loaded));
}

LineFileImage::LineFileImage(const LineFileImage& other)
    : m_rule(other.m_rule),
      m_entries(other.m_entries),
      m_index(other.m_index),
      m_slotted(other.m_slotted),
      m_sorted(other.m_sorted),
      m_slotCourse(other.m_slotCourse) {
  for (auto& entry : m_entries) {
    if (!entry.line.empty()) entry.line = m_bytes.Keep(entry.line);
  }
}

LineFileImage& LineFileImage::operator=(const LineFileImage& other) {
  if (this != &other) *this = LineFileImage(other);
  return *this;
}

LineFileImage::~LineFileImage() = default;

void LineFileImage::Load(std::vector<std::string_view> lines) {
  m_entries.reserve(lines.size());
  for (auto line : lines) m_entries.push_back(Entry{line, {}});
  if (m_rule == LineRule::OtherRunner || m_rule == LineRule::EntryRunner) {
    for (auto& entry : m_entries) {
      if (!entry.line.empty()) entry.sortKey = SortKeyOf(entry.line);
    }
    m_sorted = IsSorted();
    return;
  }
  if (m_rule == LineRule::EntryRace) {
    PadTo(kEntrySlotLines);
    NoteSlotCourses();
  }
  if (m_rule == LineRule::ResultRace || m_rule == LineRule::ResultRunner ||
      m_rule == LineRule::Payout) {
    m_slotted = AllLinesInTheirSlots();
    if (m_slotted) return;
  }
  BuildIndex();
}

bool LineFileImage::Apply(std::string_view record) {
  switch (m_rule) {
    case LineRule::ResultRace:
    case LineRule::Payout:
      return ApplyResultRace(record);
    case LineRule::ResultRunner:
      return ApplyResultRunner(record);
    case LineRule::OtherRace:
      return ApplyOtherRace(record);
    case LineRule::OtherRunner:
      return ApplyOtherRunner(record);
    case LineRule::EntryRace:
      return ApplyEntryRace(record);
    case LineRule::EntryRunner:
      return ApplyEntryRunner(record);
  }
  return false;
}

std::vector<std::string> LineFileImage::Lines() const {
  std::vector<std::string> lines;
  lines.reserve(m_entries.size());
  for (const auto& entry : m_entries) lines.emplace_back(entry.line);
  return lines;
}

std::string LineFileImage::Bytes() const {
  std::string bytes;
  for (std::string_view piece : Pieces()) bytes += piece;
  return bytes;
}

bool LineFileImage::SameAsLoaded() const {
  if (!m_loadedKnown) return false;
  std::string_view rest = m_loaded;
  for (std::string_view piece : Pieces()) {
    if (rest.compare(0, piece.size(), piece) != 0) return false;
    rest.remove_prefix(piece.size());
  }
  return rest.empty();
}

std::vector<std::string_view> LineFileImage::Pieces() const {
  // Line endings of lines that have none in memory (empty slots, mostly) come from here.
  static constexpr std::string_view kEndings =
      "\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n"
      "\r\n";
  std::vector<std::string_view> pieces;
  const char* start = nullptr;  // the piece being grown
  size_t size = 0;
  auto add = [&](const char* data, size_t length) {
    if (start != nullptr && start + size == data) {
      size += length;
      return;
    }
    if (start != nullptr) pieces.emplace_back(start, size);
    start = data;
    size = length;
  };
  for (const auto& entry : m_entries) {
    std::string_view line = entry.line;
    if (m_bytes.FollowedByCrLf(line)) {
      add(line.data(), line.size() + 2);
      continue;
    }
    if (!line.empty()) add(line.data(), line.size());
    bool inEndings = start == kEndings.data() && size + 2 <= kEndings.size();
    add(inEndings ? start + size : kEndings.data(), 2);
  }
  if (start != nullptr) pieces.emplace_back(start, size);
  return pieces;
}

// SR and HR: slot (day-1)*12 + race-1 in a file padded to whole days; same or newer replaces.
bool LineFileImage::ApplyResultRace(std::string_view record) {
  size_t day = static_cast<size_t>(FieldInt(record, 24, 2));
  size_t race = static_cast<size_t>(FieldInt(record, 26, 2));
  size_t slot = (day - 1) * kRacesPerDay + race - 1;
  if (m_slotted) return ApplySlotted(record, slot, day * kRacesPerDay);
  std::string key = RaceKey(record);
  auto found = m_index.find(key);
  if (found != m_index.end()) {
    return ReplaceIf(found->second, StoredLine(record, KindOf(m_rule)), record, true);
  }
  PadTo(day * kRacesPerDay);
  PutAt(slot, key, StoredLine(record, KindOf(m_rule)));
  return true;
}

// SU: slot (day-1)*216 + (race-1)*18 + horse-1; a different horse in that slot is overwritten.
bool LineFileImage::ApplyResultRunner(std::string_view record) {
  size_t day = static_cast<size_t>(FieldInt(record, 24, 2));
  size_t race = static_cast<size_t>(FieldInt(record, 26, 2));
  size_t horse = static_cast<size_t>(FieldInt(record, 29, 2));
  size_t slot = (day - 1) * kRunnersPerDay + (race - 1) * kHorsesPerRace + horse - 1;
  if (m_slotted) return ApplySlotted(record, slot, day * kRunnersPerDay);
  std::string key = RunnerKey(record);
  auto found = m_index.find(key);
  if (found != m_index.end()) {
    return ReplaceIf(found->second, StoredLine(record, RecordKind::SE), record, true);
  }
  PadTo(day * kRunnersPerDay);
  PutAt(slot, key, StoredLine(record, RecordKind::SE));
  return true;
}

// SR/SU while every line stands in its own slot: a line with the record's key can only be the
// one in the record's slot, so that slot decides between replacing and placing.
bool LineFileImage::ApplySlotted(std::string_view record, size_t slot, size_t padTo) {
  std::string_view line = StoredLine(record, KindOf(m_rule));
  if (slot < m_entries.size() && !m_entries[slot].line.empty() &&
      SameKey(m_rule, m_entries[slot].line, record)) {
    return ReplaceIf(slot, line, record, true);
  }
  PadTo(padTo);
  m_entries[slot].line = m_bytes.Keep(line);
  return true;
}

// SL, SF: appended in arrival order; only a strictly newer record replaces.
bool LineFileImage::ApplyOtherRace(std::string_view record) {
  std::string key = RaceKey(record);
  std::string_view line = StoredLine(record, RecordKind::RA);
  auto found = m_index.find(key);
  if (found != m_index.end()) return ReplaceIf(found->second, line, record, false);
  m_index.emplace(std::move(key), m_entries.size());
  m_entries.push_back(Entry{m_bytes.Keep(line), {}});
  return true;
}

// UL, UF: a new runner is appended and the file sorted by "RunnerKey=line"; same or newer
// replaces in place.
bool LineFileImage::ApplyOtherRunner(std::string_view record) {
  std::string key = RunnerKey(record);
  std::string_view line = StoredLine(record, RecordKind::SE);
  size_t found = FindSorted(key);
  if (found != std::string::npos) return ReplaceIf(found, line, record, true);
  Entry entry{m_bytes.Keep(line), std::move(key)};
  if (m_sorted) {
    InsertSorted(std::move(entry));
  } else {
    m_entries.push_back(std::move(entry));
    SortAll();
  }
  return true;
}

// DE: 36 lines, three course slots of 12 races; a course arriving first takes its slot by the
// day-slot rules, moving a displaced course's races to slot 2. Strictly newer replaces.
bool LineFileImage::ApplyEntryRace(std::string_view record) {
  std::string key = RaceKey(record);
  std::string_view line = record.substr(0, kEntryRaceBytes);
  auto found = m_index.find(key);
  if (found != m_index.end()) return ReplaceIf(found->second, line, record, false);
  bool changed = false;
  int course = FieldInt(record, 20, 2);
  auto slotOf = [this](int c) {
    auto at = std::find(m_slotCourse.begin(), m_slotCourse.end(), c);
    return at == m_slotCourse.end() ? -1 : static_cast<int>(at - m_slotCourse.begin());
  };
  if (slotOf(course) < 0) {
    ApplySlotPlacement(m_slotCourse, PlaceCourseInSlots(m_slotCourse, course), course);
    changed = RebuildEntrySlots();
  }
  size_t target = static_cast<size_t>(slotOf(course)) * kRacesPerDay +
                  static_cast<size_t>(FieldInt(record, 26, 2)) - 1;
  if (!m_entries[target].line.empty()) return changed;  // taken by another race: dropped
  PutAt(target, key, line);
  return true;
}

// DU: keyed by EntryRunnerKey (so the record after the draw finds the one before it), strictly
// newer replaces; after every write the file is sorted by "RaceKey+horse number+name=line".
bool LineFileImage::ApplyEntryRunner(std::string_view record) {
  std::string key = EntryRunnerKey(record);
  std::string built = StoredForm(m_rule, record);
  size_t found = FindSorted(key);
  bool changed = false;
  if (found == std::string::npos) {
    Entry entry{m_bytes.Keep(built), SortKeyOf(built)};
    if (m_sorted) {
      InsertSorted(std::move(entry));
    } else {
      m_entries.push_back(std::move(entry));
    }
    changed = true;
  } else if (MayReplace(m_entries[found].line, record, false) && m_entries[found].line != built) {
    Entry entry{m_bytes.Keep(built), SortKeyOf(built)};
    if (m_sorted) {
      m_entries.erase(m_entries.begin() + static_cast<std::ptrdiff_t>(found));
      InsertSorted(std::move(entry));
    } else {
      m_entries[found] = std::move(entry);
    }
    changed = true;
  }
  if (!m_sorted) changed = SortAll() || changed;
  return changed;
}

std::string LineFileImage::KeyOf(std::string_view line) const {
  switch (m_rule) {
    case LineRule::ResultRunner:
    case LineRule::OtherRunner:
      return RunnerKey(line);
    case LineRule::EntryRunner:
      return EntryRunnerKey(line);
    default:
      return RaceKey(line);
  }
}

std::string LineFileImage::SortKeyOf(std::string_view line) const {
  if (m_rule != LineRule::EntryRunner) return KeyOf(line);
  // The name as text: UTF-8 bytes sort as their characters do, Shift-JIS bytes do not (ー 81 5B
  // would come before イ 83 43).
  std::string key = RaceKey(line);
  key += Field(line, 29, 2);
  key += SjisToUtf8(Field(line, 41, 36));
  return key;
}

void LineFileImage::BuildIndex() {
  m_index.clear();
  for (size_t i = 0; i < m_entries.size(); ++i) {
    if (!m_entries[i].line.empty()) m_index.emplace(KeyOf(m_entries[i].line), i);
  }
}

bool LineFileImage::AllLinesInTheirSlots() const {
  for (size_t i = 0; i < m_entries.size(); ++i) {
    if (!m_entries[i].line.empty() && SlotOf(m_rule, m_entries[i].line) != i) return false;
  }
  return true;
}

void LineFileImage::PutAt(size_t index, const std::string& key, std::string_view line) {
  std::string_view slot = m_entries[index].line;
  if (!slot.empty()) {
    std::string old = KeyOf(slot);
    auto it = m_index.find(old);
    if (it != m_index.end() && it->second == index) {
      m_index.erase(it);
      // A damaged file may hold the old key twice; the next line with it becomes the first.
      for (size_t i = 0; i < m_entries.size(); ++i) {
        if (i != index && !m_entries[i].line.empty() && KeyOf(m_entries[i].line) == old) {
          m_index.emplace(old, i);
          break;
        }
      }
    }
  }
  m_entries[index].line = m_bytes.Keep(line);
  auto [it, inserted] = m_index.emplace(key, index);
  if (!inserted && it->second > index) it->second = index;
}

bool LineFileImage::ReplaceIf(size_t index, std::string_view line, std::string_view record,
                              bool sameDateToo) {
  std::string_view stored = m_entries[index].line;
  if (!MayReplace(stored, record, sameDateToo) || stored == line) return false;
  m_entries[index].line = m_bytes.Keep(line);
  return true;
}

void LineFileImage::PadTo(size_t count) {
  if (m_entries.size() < count) m_entries.resize(count);
}

bool LineFileImage::IsSorted() const {
  for (size_t i = 1; i < m_entries.size(); ++i) {
    const Entry& a = m_entries[i - 1];
    const Entry& b = m_entries[i];
    if (CompareComposite(a.sortKey, a.line, b.sortKey, b.line) > 0) return false;
  }
  return true;
}

size_t LineFileImage::FindSorted(const std::string& key) const {
  auto matches = [&](const Entry& entry) {
    return !entry.line.empty() && KeyOf(entry.line) == key;
  };
  if (!m_sorted) {
    for (size_t i = 0; i < m_entries.size(); ++i) {
      if (matches(m_entries[i])) return i;
    }
    return std::string::npos;
  }
  // Every line of a race sorts after the bare race key and the lines of one race stand together,
  // so the search starts at the race and stops where it ends.
  std::string raceKey = key.substr(0, 16);
  auto first = std::lower_bound(
      m_entries.begin(), m_entries.end(), raceKey,
      [](const Entry& entry, const std::string& probe) {
        // "probe" as a composite text: compare entry < probe.
        size_t length = CompositeLength(entry.sortKey, entry.line);
        for (size_t i = 0; i < length && i < probe.size(); ++i) {
          auto a = static_cast<unsigned char>(CompositeAt(entry.sortKey, entry.line, i));
          auto b = static_cast<unsigned char>(probe[i]);
          if (a != b) return a < b;
        }
        return length < probe.size();
      });
  for (auto it = first; it != m_entries.end(); ++it) {
    if (it->sortKey.compare(0, raceKey.size(), raceKey) != 0) break;
    if (matches(*it)) return static_cast<size_t>(it - m_entries.begin());
  }
  return std::string::npos;
}

void LineFileImage::InsertSorted(Entry entry) {
  auto at = std::upper_bound(m_entries.begin(), m_entries.end(), entry,
                             [](const Entry& a, const Entry& b) {
                               return CompareComposite(a.sortKey, a.line, b.sortKey, b.line) < 0;
                             });
  m_entries.insert(at, std::move(entry));
}

bool LineFileImage::SortAll() {
  bool wasSorted = IsSorted();
  if (!wasSorted) {
    std::stable_sort(m_entries.begin(), m_entries.end(), [](const Entry& a, const Entry& b) {
      return CompareComposite(a.sortKey, a.line, b.sortKey, b.line) < 0;
    });
  }
  m_sorted = true;
  return !wasSorted;
}

void LineFileImage::NoteSlotCourses() {
  for (size_t i = 0; i < kEntrySlotLines && i < m_entries.size(); ++i) {
    if (!m_entries[i].line.empty())
      m_slotCourse[i / kRacesPerDay] = FieldInt(m_entries[i].line, 20, 2);
  }
}

bool LineFileImage::RebuildEntrySlots() {
  std::vector<Entry> rebuilt(kEntrySlotLines);
  for (const auto& entry : m_entries) {
    if (entry.line.empty()) continue;
    int course = FieldInt(entry.line, 20, 2);
    int race = FieldInt(entry.line, 26, 2);
    auto at = std::find(m_slotCourse.begin(), m_slotCourse.end(), course);
    if (at == m_slotCourse.end() || course == 0 || race < 1 || race > 12) continue;
    size_t slot = static_cast<size_t>(at - m_slotCourse.begin());
    rebuilt[slot * kRacesPerDay + static_cast<size_t>(race) - 1].line = entry.line;
  }
  bool changed = rebuilt.size() != m_entries.size();
  for (size_t i = 0; !changed && i < rebuilt.size(); ++i) {
    changed = rebuilt[i].line != m_entries[i].line;
  }
  m_entries = std::move(rebuilt);
  BuildIndex();
  return changed;
}

}  // namespace kv
