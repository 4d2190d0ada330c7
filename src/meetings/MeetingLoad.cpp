#include "meetings/MeetingLoad.h"

#include <fstream>
#include <optional>

#include "store/EntriesFiles.h"
#include "store/JvRecord.h"
#include "store/LineFile.h"
#include "store/StoreEncoding.h"
#include "store/StorePaths.h"

namespace kv {

namespace {

constexpr int kRacesPerDay = 12;
constexpr size_t kHorseSlots = 18;

// Notes the store files a day needs but cannot read. The store's readers give "not stored" for a
// missing file just as for an empty slot; the window wants to say which file was missing.
class MissingFiles {
 public:
  MissingFiles(const std::filesystem::path& dataDir, MeetingLoadResult& result)
      : m_dataDir(dataDir), m_result(result) {}

  // True when the file `name` (without ".dat") can be read; otherwise it is noted.
  bool Check(const std::optional<std::filesystem::path>& name) {
    if (!name) return false;  // a slot that names no valid store file: nothing to read
    const std::filesystem::path file = WithDat(*name);
    if (std::ifstream(file, std::ios::binary).is_open()) return true;
    m_result.MissingFiles.push_back(file.lexically_relative(StoreRoot(m_dataDir)).generic_string());
    return false;
  }

 private:
  const std::filesystem::path& m_dataDir;
  MeetingLoadResult& m_result;
};

// Element h-1 is horse number h; a list shorter than h grows with empty runners.
void PlaceAtHorseNumber(std::vector<RaceRunner>& horses, RaceRunner runner) {
  const int h = runner.Umaban;
  if (h <= 0) return;
  if (horses.size() < static_cast<size_t>(h)) horses.resize(static_cast<size_t>(h));
  horses[static_cast<size_t>(h - 1)] = std::move(runner);
}

std::string SlotKeyOf(std::string_view raceLine) {
  return SmallHex(FieldInt(raceLine, 20, 2)) + SmallHex(FieldInt(raceLine, 22, 2)) +
         SmallHex(FieldInt(raceLine, 24, 2));
}

void AddEntryRunners(MeetingRace& race, const std::vector<std::string>& runnerLines) {
  const std::string_view kind = DataKind(race.RaceLine);
  if (kind != "1" && kind != "2") return;
  std::vector<RaceRunner>& horses = *race.Horses;
  for (const std::string& line : runnerLines) {
    if (line.empty() || CourseCode(line) != race.CourseCode || RaceNumber(line) != race.RaceNo) {
      continue;
    }
    if (kind == "1") {
      horses.push_back(RunnerFromEntriesLine(line));
    } else {
      PlaceAtHorseNumber(horses, RunnerFromEntriesLine(line));
    }
  }
}

void LoadEntriesDay(const std::filesystem::path& dataDir, MeetingDay& day, MissingFiles& missing) {
  if (!missing.Check(DayFileName(dataDir, StoreFile::EntryRaces, day.Date))) return;
  const EntriesFiles entries(dataDir);
  std::vector<MeetingRace*> filled;
  for (const std::string& line : entries.ReadEntryRaces(day.Date)) {
    if (line.empty()) continue;
    const std::string key = SlotKeyOf(line);
    const int raceNo = FieldInt(line, 26, 2);
    if (raceNo < 1 || raceNo > kRacesPerDay) continue;
    for (MeetingCourse& course : day.Courses) {
      if (course.Slot != key) continue;
      MeetingRace& race = course.Races[static_cast<size_t>(raceNo - 1)];
      FillRaceFromLine(race, line);
      filled.push_back(&race);
      break;
    }
  }
  if (filled.empty() || !missing.Check(DayFileName(dataDir, StoreFile::EntryRunners, day.Date))) {
    return;
  }
  const std::vector<std::string> runnerLines = entries.ReadEntryRunners(day.Date);
  for (MeetingRace* race : filled) AddEntryRunners(*race, runnerLines);
}

// The 18 runner lines of a race sit at (day - 1) * 216 + (race - 1) * 18 of its meeting's
// runner file, day and race as the race line gives them.
void AddResultRunners(MeetingRace& race, const std::vector<std::string>& runnerLines) {
  const int m = FieldInt(race.RaceLine, 24, 2);
  const int n = FieldInt(race.RaceLine, 26, 2);
  if (m < 1 || n < 1 || n > kRacesPerDay) return;
  const size_t first = static_cast<size_t>(m - 1) * kRacesPerDay * kHorseSlots +
                       static_cast<size_t>(n - 1) * kHorseSlots;
  for (size_t i = first; i < first + kHorseSlots && i < runnerLines.size(); ++i) {
    if (!runnerLines[i].empty()) {
      PlaceAtHorseNumber(*race.Horses, RunnerFromResultsLine(runnerLines[i]));
    }
  }
}

void LoadResultsCourse(const std::filesystem::path& dataDir, const MeetingDay& day,
                       MeetingCourse& course, MissingFiles& missing) {
  const std::string year = day.Date.substr(0, 4);
  const int courseNo = HexDigitValue(course.Slot.empty() ? '0' : course.Slot[0]);
  const auto raceFile =
      MeetingFileName(dataDir, StoreFile::ResultRaces, year, courseNo, course.Kai);
  if (!missing.Check(raceFile) || course.Nichi < 1) return;
  // Races of day d are lines (d - 1) * 12 .. + 11 of the meeting's race file; a line of another
  // date there is not this day's race.
  const std::vector<std::string> raceLines = ReadStoreLines(WithDat(*raceFile));
  const size_t first = static_cast<size_t>(course.Nichi - 1) * kRacesPerDay;
  bool anyRace = false;
  for (size_t r = 0; r < static_cast<size_t>(kRacesPerDay) && first + r < raceLines.size(); ++r) {
    const std::string& line = raceLines[first + r];
    if (line.empty() || RecordDate(line) != day.Date) continue;
    FillRaceFromLine(course.Races[r], line);
    anyRace = true;
  }
  const auto runnerFile =
      MeetingFileName(dataDir, StoreFile::ResultRunners, year, courseNo, course.Kai);
  if (!anyRace || !missing.Check(runnerFile)) return;
  // One read of each file for all races of the day: a meeting file holds every day of the
  // meeting, and reading it per race would read it twelve times.
  const std::vector<std::string> runnerLines = ReadStoreLines(WithDat(*runnerFile));
  for (MeetingRace& race : course.Races) {
    if (!race.RaceLine.empty()) AddResultRunners(race, runnerLines);
  }
}

RaceRunner RunnerFromLine(std::string_view line, size_t jockeyPos, size_t jockeyCodePos) {
  RaceRunner runner;
  runner.RawLine = LineToRecord(line);
  runner.Waku = FieldInt(line, 28, 1);
  runner.Umaban = FieldInt(line, 29, 2);
  runner.HorseId = std::string(Field(line, 31, 10));
  runner.HorseName = std::string(Field(line, 41, 36));
  runner.Jockey = std::string(Field(line, jockeyPos, 8));
  runner.JockeyCode = std::string(Field(line, jockeyCodePos, 5));
  runner.Trainer = std::string(Field(line, 91, 8));
  return runner;
}

}  // namespace

void FillRaceFromLine(MeetingRace& race, std::string_view line) {
  auto text = [&](size_t pos, size_t len) { return std::string(Field(line, pos, len)); };
  race = MeetingRace{};
  race.Year = text(12, 4);
  race.MonthDay = text(16, 4);
  race.RaceLine = LineToRecord(line);
  race.RaceNo = text(26, 2);
  race.CourseCode = text(20, 2);
  race.Kai = FieldInt(line, 22, 2);
  race.Nichi = FieldInt(line, 24, 2);
  race.RaceName = text(33, 60);
  race.NameKind = text(611, 1);
  race.Grade = text(615, 1);
  race.RaceType = text(617, 2);
  race.RaceSymbol = text(619, 3);
  race.WeightType = text(622, 1);
  race.ClassCode = text(635, 3);
  const int classValue = FieldInt(line, 635, 3);
  race.ClassRank = classValue >= 701 && classValue <= 703 ? 0 : classValue;
  race.TrackCode = text(706, 2);
  race.Distance = text(698, 4);
  race.CourseKind = text(710, 2);
  race.Registered = FieldInt(line, 882, 2);
  race.StartTime = text(874, 4);
  race.TurfGoing = FieldInt(line, 889, 1);
  race.DirtGoing = FieldInt(line, 890, 1);
}

RaceRunner RunnerFromResultsLine(std::string_view line) { return RunnerFromLine(line, 307, 297); }

RaceRunner RunnerFromEntriesLine(std::string_view line) { return RunnerFromLine(line, 123, 113); }

MeetingLoadResult LoadMeetingDay(const std::filesystem::path& dataDir, MeetingDay& day) {
  MeetingLoadResult result;
  for (MeetingCourse& course : day.Courses) course.Races = {};
  MissingFiles missing(dataDir, result);
  if (day.EntriesOnly) {
    LoadEntriesDay(dataDir, day, missing);
  } else {
    for (MeetingCourse& course : day.Courses) LoadResultsCourse(dataDir, day, course, missing);
  }
  return result;
}

std::string MissingFilesText(const MeetingLoadResult& result) {
  if (result.MissingFiles.empty()) return {};
  std::string text = "ファイルを読み込めません: ";
  for (size_t i = 0; i < result.MissingFiles.size(); ++i) {
    if (i > 0) text += ", ";
    text += result.MissingFiles[i];
  }
  return text;
}

}  // namespace kv
