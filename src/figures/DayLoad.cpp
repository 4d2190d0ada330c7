/*
 * Fills a day's courses with races and runners from the meeting files. Lines sit in fixed slots,
 * twelve races to a day and eighteen runners to a race, so a position is calculated, not searched
 * for. Races are loaded first, because the runners' slots are worked out from each race's own
 * line.
 */
#include "figures/DayLoad.h"

#include "meetings/MeetingLoad.h"
#include "store/JvRecord.h"
#include "store/StoreEncoding.h"

namespace kv {
namespace {

constexpr int kRacesPerDay = 12;
constexpr size_t kHorseSlots = 18;

void PlaceAtHorseNumber(std::vector<RaceRunner>& horses, RaceRunner runner) {
  const int h = runner.Umaban;
  if (h <= 0) return;
  // Numbers skipped so far become blank runners: horse 5 arriving in an empty list makes five
  // entries, the first four blank. Horse n is thus always at index n - 1.
  if (horses.size() < static_cast<size_t>(h)) horses.resize(static_cast<size_t>(h));
  horses[static_cast<size_t>(h - 1)] = std::move(runner);
}

void AddResultRunners(MeetingRace& race, const MappedLines& runners) {
  const int m = FieldInt(race.RaceLine, 24, 2);
  const int n = FieldInt(race.RaceLine, 26, 2);
  if (m < 1 || n < 1 || n > kRacesPerDay) return;
  // Day 2, race 3 starts at 1 * 12 * 18 + 2 * 18 = 252.
  const size_t first = static_cast<size_t>(m - 1) * kRacesPerDay * kHorseSlots +
                       static_cast<size_t>(n - 1) * kHorseSlots;
  // A race's runners come in horse-number order: room for all of them at once, not one by one.
  race.Horses->reserve(kHorseSlots);
  for (size_t i = first; i < first + kHorseSlots && i < runners.Count(); ++i) {
    const std::string_view line = runners.Line(i);
    if (!line.empty()) PlaceAtHorseNumber(*race.Horses, RunnerFromResultsLine(line));
  }
}

void LoadResultsCourse(const MeetingDay& day, MeetingCourse& course, MeetingFiles& files) {
  const std::string year = day.Date.substr(0, 4);
  const int courseNo = HexDigitValue(course.Slot.empty() ? '0' : course.Slot[0]);
  const auto races = files.Races(year, courseNo, course.Kai);
  if (!races || course.Nichi < 1) return;
  const size_t first = static_cast<size_t>(course.Nichi - 1) * kRacesPerDay;
  bool anyRace = false;
  for (size_t r = 0; r < static_cast<size_t>(kRacesPerDay) && first + r < races->Count(); ++r) {
    const std::string_view line = races->Line(first + r);
    // A slot that is empty or holds another date's race leaves its place in the course blank, and
    // no runners are loaded for it.
    if (line.empty() || RecordDate(line) != day.Date) continue;
    FillRaceFromLine(course.Races[r], line);
    anyRace = true;
  }
  if (!anyRace) return;
  const auto runners = files.Runners(year, courseNo, course.Kai);
  if (!runners) return;
  for (MeetingRace& race : course.Races) {
    if (!race.RaceLine.empty()) AddResultRunners(race, *runners);
  }
}

}  // namespace

void LoadDayFromFiles(const std::filesystem::path& dataDir, MeetingDay& day, MeetingFiles& files) {
  if (day.EntriesOnly) {
    LoadMeetingDay(dataDir, day);
    return;
  }
  // Races left from an earlier load are cleared in every course first, since LoadResultsCourse
  // returns early when a course has no file.
  for (MeetingCourse& course : day.Courses) course.Races = {};
  for (MeetingCourse& course : day.Courses) LoadResultsCourse(day, course, files);
}

}  // namespace kv
