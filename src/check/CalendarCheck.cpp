/*
 * Checks the calendar in two passes that share m_listed. The first walks the year blocks entry by
 * entry and notes the day and course code of each used slot. The second compares these notes with
 * the races gathered from the results files, in both directions, so it must run after the calendar
 * walk and after the results have been read.
 */
#include "check/CalendarCheck.h"

#include <map>
#include <string>
#include <vector>

#include "platform/FileIo.h"
#include "store/Calendar.h"
#include "store/JvRecord.h"
#include "store/LineFile.h"
#include "store/StorePaths.h"

namespace kv {

namespace fs = std::filesystem;
namespace {

constexpr size_t kCalendarBlock = 1024;
constexpr size_t kCalendarEntry = 8;

}  // namespace

void CalendarCheck::CheckCalendar(const fs::path& file) {
  auto bytes = Read(file);
  // Set even when the read failed: the second pass then knows the file exists and does not call it
  // missing.
  m_there = true;
  if (!bytes) return;
  m_read = true;
  if (bytes->size() % kCalendarBlock != 0) {
    Problem(file, 0, std::to_string(bytes->size()) + " bytes, not whole year blocks of 1024",
            Mend::Repair);
  }
  // Only whole blocks are walked; a cut tail has been reported above. Block 0 is 2008, so block 3
  // holds 2011.
  for (size_t block = 0; (block + 1) * kCalendarBlock <= bytes->size(); ++block) {
    const int year = 2008 + static_cast<int>(block);
    bool freeSeen = false;
    std::set<std::string> dates;
    for (size_t e = 0; e < kCalendarBlock / kCalendarEntry; ++e) {
      const size_t at = block * kCalendarBlock + e * kCalendarEntry;
      const std::string_view entry = std::string_view(*bytes).substr(at, kCalendarEntry);
      const std::string line = CalendarEntryLine(entry);
      // 1-based over the whole file, at 128 entries a block: the first entry of block 1 is number
      // 129.
      const size_t number = block * 128 + e + 1;
      if (line.empty()) {
        freeSeen = true;
        continue;
      }
      if (freeSeen) {
        Problem(file, 0, "entry " + std::to_string(number) + " follows a free entry", Mend::Repair);
      }
      // An entry outside its year's block is no day a reader finds there: made again from the
      // results, which hold its races if it ever had any.
      if (line.size() != 19 || line.substr(0, 4) != std::to_string(year)) {
        Problem(file, 0,
                "entry " + std::to_string(number) + " is not a day of " + std::to_string(year),
                Mend::Repair);
        continue;
      }
      // A repeated day is reported, yet its slots are still noted below, so races listed only
      // there do not count as unlisted.
      if (!dates.insert(line.substr(0, 8)).second) {
        Problem(file, 0,
                "entry " + std::to_string(number) + ": a second entry of " + line.substr(0, 8),
                Mend::Repair);
      }
      CheckCalendarDay(file, number, line);
    }
  }
}

void CalendarCheck::CheckCalendarDay(const fs::path& file, size_t number, const std::string& line) {
  for (size_t slot = 0; slot < 3; ++slot) {
    // The codes stand at 10, 13 and 16, which is why the line must have 19 characters. "000" is an
    // empty slot. The key is 8 characters of date and 3 of code, and the messages split it at 8
    // again.
    const std::string code = line.substr(10 + slot * 3, 3);
    if (code != "000") m_listed.emplace(line.substr(0, 8) + code, Entry{file, number, line});
  }
}

void CalendarCheck::CheckRacesListed(const ResultsCover& cover, Mend mend) {
  const fs::path file = CalendarFile(m_dataDir);
  std::set<std::string> filed;
  // One problem per day and course, naming the results file of its races.
  std::map<std::string, size_t> unlisted;
  for (const ResultsCover::Race& race : cover.races) {
    filed.insert(race.date + race.code);
    if (m_listed.count(race.date + race.code) == 0) {
      unlisted.emplace(race.date + race.code, race.file);
    }
  }
  for (const auto& [day, entry] : m_listed) {
    if (filed.count(day) != 0) continue;
    // The entry says races were filed that the results no longer hold: they must come again,
    // not the entry go.
    Problem(entry.file, 0,
            "entry " + std::to_string(entry.number) + " (" + entry.line + "): no race of " +
                day.substr(8) + " on " + day.substr(0, 8) + " in the results files",
            Mend::Setup);
  }
  // A calendar that exists but could not be read has its problem already; calling each race
  // unlisted would only repeat it.
  if (unlisted.empty() || (m_there && !m_read)) return;
  // Without a calendar everything is unlisted, so one problem with the count stands for all.
  if (!m_read) {
    Problem(file, 0,
            "missing: " + std::to_string(unlisted.size()) +
                " race days and courses of the results files are not listed",
            mend);
    return;
  }
  for (const auto& [day, at] : unlisted) {
    Problem(file, 0,
            "no entry lists " + day.substr(8) + " on " + day.substr(0, 8) + " (races in " +
                cover.files[at].filename().string() + ")",
            mend);
  }
}

}  // namespace kv
