/*
 * Reads a day's entries files and builds the list of a year's meeting days from them and the
 * calendar. ListMeetingDays collects the calendar's lines by date first, then lets the line
 * EntriesDayLine derives from a DE file replace the one of the same date. The two writers pass one
 * record through a StoreBatch and flush it at once. Readers go to the disk on every call, as
 * nothing is cached here.
 */
#include "store/EntriesFiles.h"

#include <algorithm>
#include <array>
#include <map>

#include "platform/LocalTime.h"
#include "store/Calendar.h"
#include "store/DaySlots.h"
#include "store/JvRecord.h"
#include "store/LineFile.h"
#include "store/StoreBatch.h"
#include "store/StoreEncoding.h"
#include "store/StorePaths.h"

namespace kv {
namespace {

constexpr size_t kEntrySlotLines = 36;

std::string ThisYear() { return std::to_string(LocalTimeNow().tm_year + 1900); }

// The day-slot code of an entries race line: course, meeting and day as one hexadecimal digit
// each; "" when the line's numbers do not fit.
std::string SlotCode(std::string_view line, int& course) {
  // `course` is set even when "" is returned, so a caller must test the code before using it.
  course = FieldInt(line, 20, 2);
  int meeting = FieldInt(line, 22, 2);
  int day = FieldInt(line, 24, 2);
  if (course < 1 || course > 10 || meeting < 1 || meeting > 15 || day < 1 || day > 15) return "";
  return SmallHex(course) + SmallHex(meeting) + SmallHex(day);
}

}  // namespace

EntriesFiles::EntriesFiles(std::filesystem::path dataDir, StoreReport* report)
    : m_dataDir(std::move(dataDir)), m_report(report) {}

bool EntriesFiles::WriteEntryRace(std::string_view record, const std::filesystem::path& fileName) {
  StoreBatch batch(m_dataDir, m_report);
  bool filed = batch.WriteEntryRace(record, fileName);
  batch.Flush();
  return filed;
}

bool EntriesFiles::WriteEntryRunner(std::string_view record,
                                    const std::filesystem::path& fileName) {
  StoreBatch batch(m_dataDir, m_report);
  bool filed = batch.WriteEntryRunner(record, fileName);
  batch.Flush();
  return filed;
}

std::string EntriesFiles::EntriesDayLine(const std::filesystem::path& deFile) {
  auto lines = ReadStoreLines(deFile);
  auto first = std::find_if(lines.begin(), lines.end(), [](auto& l) { return !l.empty(); });
  // The date and weekday are taken from this first filled line alone; a line under 28 characters
  // counts as having none.
  if (first == lines.end() || first->size() < 28) return "";
  std::string day(RecordDate(*first));
  day += WeekdayCode(*first);
  int courses = 4;  // a day known from entries counts its courses from 4
  std::array<std::string, 3> slots{"000", "000", "000"};
  for (const auto& line : lines) {
    if (line.empty()) continue;
    int course = 0;
    std::string code = SlotCode(line, course);
    // The races of one course day share a code, so a code already in a slot is not counted again.
    // Lines with numbers out of range are passed over.
    if (code.empty() || code == slots[0] || code == slots[1] || code == slots[2]) continue;
    ++courses;
    std::array<int, 3> held{};
    for (int s = 0; s < 3; ++s) held[s] = HexDigitValue(slots[s][0]);
    // Unlike the calendar, a taken slot 2 is simply replaced here, so the count can exceed the
    // courses the slots show.
    ApplySlotPlacement(slots, PlaceCourseInSlots(held, course), code);
  }
  // The count has one hexadecimal digit to fit in. Two courses give 4 + 2 = 6.
  day += SmallHex(std::min(courses, 15));
  day += slots[0] + slots[1] + slots[2];
  return day;
}

std::string EntriesFiles::ListMeetingDays(std::vector<std::string>& days,
                                          std::string_view year) const {
  std::string used = year.empty() ? ThisYear() : std::string(year);
  days.clear();
  // Checked before the year becomes a folder name and goes through std::stoi, which throws on text
  // without digits.
  if (used.size() != 4 || !AllDigits(used)) return used;

  std::map<std::string, std::string> byDate;
  std::filesystem::path calendar = CalendarFile(m_dataDir);
  std::error_code error;
  // ReadCalendarYear throws for a missing file, hence the test first. Should the calendar hold a
  // date twice, emplace keeps the earlier line.
  if (std::filesystem::exists(calendar, error)) {
    std::vector<std::string> calendarDays;
    Calendar(m_dataDir).ReadCalendarYear(calendarDays, calendar, std::stoi(used));
    for (auto& line : calendarDays) byDate.emplace(line.substr(0, 8), std::move(line));
  }
  std::filesystem::path folder = StoreRoot(m_dataDir) / "R_DATA" / used;
  // With the error argument a missing year folder gives an empty range instead of an exception.
  for (const auto& item : std::filesystem::directory_iterator(folder, error)) {
    std::string name = item.path().filename().string();
    if (name.size() < 6 || name.compare(0, 2, "DE") != 0 || item.path().extension() != ".dat") {
      continue;
    }
    std::string line = EntriesDayLine(item.path());
    // A DE file without race lines gives "", and the calendar's line for that day stays.
    if (line.size() < 8) continue;
    byDate[line.substr(0, 8)] = std::move(line);
  }
  // The map is ordered by its "yyyymmdd" keys, which makes the result ascending by date.
  for (auto& [date, line] : byDate) days.push_back(std::move(line));
  return used;
}

std::vector<std::string> EntriesFiles::ReadEntryRaces(std::string_view yyyymmdd) const {
  std::vector<std::string> lines;
  if (auto name = DayFileName(m_dataDir, StoreFile::EntryRaces, yyyymmdd)) {
    lines = ReadStoreLines(WithDat(*name));
  }
  // Brings the result to exactly 36 lines: shorter or missing files are filled with empty strings,
  // longer ones are cut, so callers can index by slot.
  lines.resize(kEntrySlotLines);
  return lines;
}

std::vector<std::string> EntriesFiles::ReadEntryRunners(std::string_view yyyymmdd) const {
  auto name = DayFileName(m_dataDir, StoreFile::EntryRunners, yyyymmdd);
  return name ? ReadStoreLines(WithDat(*name)) : std::vector<std::string>{};
}

}  // namespace kv
