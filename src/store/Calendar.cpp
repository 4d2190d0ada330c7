/*
 * Converts between race records, 8-byte calendar entries and text lines. An entry is handled as 16
 * hexadecimal digits: five of day serial, one weekday, one course count and three slots of three
 * digits. CheckCalendarRace vets a record, CalendarImage::Apply then changes the bytes in memory,
 * and nothing reaches the disk until Save. Calendar's readers go straight to the file, while its
 * one writer runs a StoreBatch of a single record. A year's place follows from its number alone,
 * so blocks need no directory.
 */
#include "store/Calendar.h"

#include <algorithm>
#include <cstdint>

#include "platform/FileIo.h"
#include "platform/KvError.h"
#include "store/DaySlots.h"
#include "store/JvRecord.h"
#include "store/StoreBatch.h"
#include "store/StoreEncoding.h"

namespace kv {
namespace {

constexpr int kFirstYear = 2008;
constexpr size_t kBlockBytes = 1024;
constexpr size_t kEntryBytes = 8;
// Besides bounding the scan of a block, this value stands for "no entry found" in Apply, as valid
// entry numbers stop at 127.
constexpr size_t kEntriesPerBlock = kBlockBytes / kEntryBytes;  // 128
constexpr std::string_view kFirstRecordedDay = "20080720";

std::string CannotOpen(const std::filesystem::path& file) { return "Cannot open " + file.string(); }

}  // namespace

// The length test comes first because the checks after it read fixed positions of the record.
// Apply relies on a passing result: it dereferences the day serial and writes course, meeting and
// day as single hexadecimal digits without testing them again.
std::string CheckCalendarRace(std::string_view record) {
  if (record.size() < RecordLength(RecordKind::RA)) return "shorter than 1272 bytes";
  auto serial = DaySerialOf(RecordDate(record));
  if (!serial) return "race date is not a date";
  if (SerialHex(*serial).empty())
    return "race date lies outside the day serials 1899-12-30 to 4770-11-24";
  // A field that is not two digits yields no value and so counts as out of range.
  auto inRange = [&](size_t pos, int low, int high) {
    auto value = FieldDigits(record, pos, 2);
    return value && *value >= low && *value <= high;
  };
  if (!inRange(20, 1, 10)) return "course is not a JRA course 01-10";
  // A course slot keeps meeting and day as one hexadecimal digit each.
  if (!inRange(22, 1, 15)) return "meeting number is not 01-15";
  if (!inRange(24, 1, 15)) return "day of the meeting is not 01-15";
  if (!AllDigits(WeekdayCode(record))) return "weekday code is not a digit";
  return "";
}

namespace {

// Joins the top 20 bits of an entry. Bytes 09 AE 1x give 36864 + 2784 + 1 = 39649; the low half of
// the third byte is the weekday digit and is shifted out.
uint32_t EntrySerial(const char* entry) {
  auto byte = [&](size_t i) { return static_cast<uint32_t>(static_cast<unsigned char>(entry[i])); };
  return (byte(0) << 12) | (byte(1) << 4) | (byte(2) >> 4);
}

}  // namespace

// The 11 digits after the serial are copied as they are, so 8 date characters and 11 digits make
// the 19 of a line. A serial of zero marks the entry as free whatever its other digits hold, and
// fewer than 8 bytes also give "".
std::string CalendarEntryLine(std::string_view entry) {
  std::string hex = BytesToHex(entry.substr(0, kEntryBytes));
  if (hex.size() != 16 || hex.compare(0, 5, "00000") == 0) return "";
  auto serial = HexValue(std::string_view(hex).substr(0, 5));
  return FormatYmd(DateOfSerial(static_cast<int>(*serial))) + hex.substr(5);
}

Calendar::Calendar(std::filesystem::path dataDir, StoreReport* report)
    : m_dataDir(std::move(dataDir)), m_report(report) {}

void Calendar::ReadCalendar(std::vector<std::string>& days,
                            const std::filesystem::path& file) const {
  days.clear();
  auto bytes = ReadFileBytes(file);
  if (!bytes) throw KvError(CannotOpen(file));
  // Free entries and a tail shorter than 8 bytes are skipped, so the position in `days` does not
  // tell the position in the file.
  for (size_t at = 0; at + kEntryBytes <= bytes->size(); at += kEntryBytes) {
    std::string line = CalendarEntryLine(std::string_view(*bytes).substr(at, kEntryBytes));
    if (!line.empty()) days.push_back(std::move(line));
  }
}

void Calendar::ReadCalendarYear(std::vector<std::string>& days, const std::filesystem::path& file,
                                int year) const {
  days.clear();
  auto bytes = ReadFileBytes(file);
  if (!bytes) throw KvError(CannotOpen(file));
  // Must precede the cast below: a negative difference would turn into a huge unsigned offset. For
  // 2010 the block starts at 2 * 1024 = 2048.
  if (year < kFirstYear) return;
  size_t start = static_cast<size_t>(year - kFirstYear) * kBlockBytes;
  for (size_t at = start; at < start + kBlockBytes && at + kEntryBytes <= bytes->size();
       at += kEntryBytes) {
    std::string line = CalendarEntryLine(std::string_view(*bytes).substr(at, kEntryBytes));
    if (!line.empty()) days.push_back(std::move(line));
  }
}

bool Calendar::AddCalendarRace(std::string_view record, const std::filesystem::path& file) {
  StoreBatch batch(m_dataDir, m_report);
  bool filed = batch.AddCalendarRace(record, file);
  batch.Flush();
  return filed;
}

CalendarImage::CalendarImage(std::filesystem::path file) : m_file(std::move(file)) {
  auto bytes = ReadFileBytes(m_file);
  // Keeps a missing file apart from an empty one, as both leave m_bytes empty; Save needs the
  // difference to decide whether it has to create the file.
  m_existed = bytes.has_value();
  if (bytes) m_bytes = std::move(*bytes);
  m_loadedSize = m_bytes.size();
}

bool CalendarImage::Apply(std::string_view record, std::string& whyNot) {
  whyNot = CheckCalendarRace(record);
  if (!whyNot.empty()) return false;
  if (!m_existed) m_created = true;  // opened for writing: created even when the day is too early
  std::string_view date = RecordDate(record);
  // Comparing text works because both sides are eight-digit dates, year first. The return also
  // keeps the block computation below from seeing a year before 2008.
  if (date < kFirstRecordedDay) return false;  // days up to 19 July 2008 are never recorded

  int year = FieldInt(record, 12, 4);
  size_t block = static_cast<size_t>(year - kFirstYear) * kBlockBytes;
  // Growing is a change in itself, since Save goes by the size. The exits below therefore return
  // `grew` rather than false when the entry stays as it was.
  bool grew = m_bytes.size() < block + kBlockBytes;
  if (grew) m_bytes.resize(block + kBlockBytes, '\0');

  int daySerial = *DaySerialOf(date);
  std::string serial = SerialHex(daySerial);
  size_t target = kEntriesPerBlock;
  size_t afterLastUsed = 0;
  // Finds the first entry of this day and, in the same pass, the place behind the last used one.
  // With entries 0, 1 and 3 in use a new day goes to 4: gaps are not filled, so stored days keep
  // their order of arrival.
  for (size_t i = 0; i < kEntriesPerBlock; ++i) {
    // The day serial: the first five hexadecimal digits of the entry, its first 20 bits.
    int head = static_cast<int>(EntrySerial(m_bytes.data() + block + i * kEntryBytes));
    if (head == 0) continue;
    afterLastUsed = i + 1;
    if (target == kEntriesPerBlock && head == daySerial) target = i;
  }
  if (target == kEntriesPerBlock) target = afterLastUsed;
  // Still 128 after the fallback means that the day is not in the block and its last entry is
  // taken.
  if (target == kEntriesPerBlock) {
    whyNot = "the calendar block of " + std::to_string(year) + " has no free entry";
    return grew;
  }

  size_t offset = block + target * kEntryBytes;
  std::string hex = BytesToHex(std::string_view(m_bytes).substr(offset, kEntryBytes));
  // Serial and weekday both zero mean an entry not yet started, so the date is stamped now. An
  // existing day keeps the weekday it was first given.
  if (hex.compare(0, 6, "000000") == 0) {
    hex.replace(0, 5, serial);
    hex[5] = WeekdayCode(record)[0];
  }
  // Course 05, meeting 03, day 08 become "538". The first digit is at least 1, so the search below
  // cannot mistake a free "000" slot for this course.
  std::string code = SmallHex(FieldInt(record, 20, 2)) + SmallHex(FieldInt(record, 22, 2)) +
                     SmallHex(FieldInt(record, 24, 2));
  std::array<std::string, 3> slots{hex.substr(7, 3), hex.substr(10, 3), hex.substr(13, 3)};
  // A day keeps each course once and loses none: a second meeting or day for a course, or a course
  // that would push another out of the day, is refused. So filing the same races again finds every
  // one of them already there or refused again, whatever they hold, and changes nothing.
  auto own = std::find_if(slots.begin(), slots.end(),
                          [&](const std::string& slot) { return slot[0] == code[0]; });
  if (own != slots.end() && *own != code) {
    whyNot = "the day already holds course " + std::string(CourseCode(record)) + " as meeting " +
             own->substr(1, 1) + " day " + own->substr(2, 1);
    return grew;
  }
  if (own == slots.end()) {
    std::array<int, 3> held{};
    for (int s = 0; s < 3; ++s) held[s] = HexDigitValue(slots[s][0]);
    SlotPlacement placement = PlaceCourseInSlots(held, FieldInt(record, 20, 2));
    // ApplySlotPlacement overwrites slot 2 without looking, so a placement that touches it is
    // turned away here while it is taken. With course 3 in slot 0 and slot 2 free, an arriving
    // course 5 moves 3 to slot 2 and takes slot 0.
    if ((placement.slot == 2 || placement.moveToSlot2 >= 0) && slots[2] != "000") {
      whyNot = "the day has no slot left for course " + std::string(CourseCode(record));
      return grew;
    }
    ApplySlotPlacement(slots, placement, code);
    hex.replace(7, 9, slots[0] + slots[1] + slots[2]);
  }
  // The count is the number of slots that hold a course, which also mends an entry whose count
  // went astray.
  hex[6] = static_cast<char>('0' + std::count_if(slots.begin(), slots.end(),
                                                 [](const std::string& s) { return s != "000"; }));
  std::string entry = *HexToBytes(hex);
  // Filing a known race again ends here, and no offset is marked for writing.
  if (m_bytes.compare(offset, kEntryBytes, entry) == 0) return grew;
  m_bytes.replace(offset, kEntryBytes, entry);
  // Entries beyond the loaded size need no mark: the size then differs, and Save rewrites the
  // whole file.
  if (offset < m_loadedSize) m_dirtyEntries.insert(offset);
  return true;
}

// Patches suffice while the size is unchanged. The patches view m_bytes directly, so it must not
// change until they are written. When a missing file was not asked for by an Apply, nothing is
// created.
void CalendarImage::Save() {
  if (!m_existed || m_bytes.size() != m_loadedSize) {
    if (m_existed || m_created) WriteFileAtomically(m_file, m_bytes);
  } else if (!m_dirtyEntries.empty()) {
    std::vector<FilePatch> patches;
    patches.reserve(m_dirtyEntries.size());
    for (size_t offset : m_dirtyEntries) {
      patches.push_back({offset, std::string_view(m_bytes).substr(offset, kEntryBytes)});
    }
    PatchFileInPlace(m_file, patches);
  }
  // Reached once writing has succeeded; an exception above leaves the marks in place. What was
  // written becomes the new baseline, so the same image can take more records and be saved again.
  m_existed = m_existed || m_created;
  m_loadedSize = m_bytes.size();
  m_dirtyEntries.clear();
  m_created = false;
}

}  // namespace kv
