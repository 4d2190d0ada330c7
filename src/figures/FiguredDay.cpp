/*
 * Condenses a built MeetingDay into a FiguredDay and puts the kept values back into meeting
 * records or CSV lines. FiguredDayOf and TakeFiguredDay share one walk over courses, races and
 * runners and differ only in copying or moving the runners' texts. Races and runners left out of
 * the record do not shift the others, because each entry carries its original index, and
 * ApplyFigures uses these indexes to find its targets in a loaded day.
 */
#include "figures/FiguredDay.h"

#include "meetings/CsvBatch.h"
#include "meetings/CsvLine.h"
#include "store/JvRecord.h"

namespace kv {
namespace {

// `Text` copies a runner's text, or moves it out when the day is being given up.
template <typename Text>
FiguredRunner RunnerFiguresOf(RaceRunner& horse, size_t place, int32_t runCount, Text text) {
  FiguredRunner runner;
  // The index in Horses, not in Runners, stored in 16 bits as in the cache file.
  runner.Place = static_cast<uint16_t>(place);
  runner.Waku = horse.Waku;
  runner.Umaban = horse.Umaban;
  runner.RaceFinish = horse.RaceFinish;
  runner.Abnormality = FieldInt(horse.RawLine, 332, 1);
  runner.RunCount = runCount;
  runner.Hosei = horse.Hosei;
  runner.RunnerKey = RunnerKey(horse.RawLine);
  runner.HorseName = text(horse.HorseName);
  runner.JockeyCode = text(horse.JockeyCode);
  runner.TenText = text(horse.TenText);
  runner.TenIndexText = text(horse.TenIndexText);
  runner.LastText = text(horse.LastText);
  runner.LastIndexText = text(horse.LastIndexText);
  runner.LossText = text(horse.LossText);
  runner.LevelText = text(horse.LevelText);
  runner.PerfText = text(horse.PerfText);
  return runner;
}

template <typename Text>
FiguredDay FiguredDayFrom(MeetingDay& day, const std::vector<int32_t>& runCounts, Text text) {
  FiguredDay figured;
  figured.Line = day.Line;
  // Runs on through all courses and races of the day, in step with `runCounts`.
  size_t counted = 0;
  for (size_t c = 0; c < day.Courses.size(); ++c) {
    MeetingCourse& course = day.Courses[c];
    for (size_t r = 0; r < course.Races.size(); ++r) {
      MeetingRace& race = course.Races[r];
      // Skipped races still count in `r`: if the first race has no number, the second is kept with
      // RaceIndex 1.
      if (race.RaceNo.empty()) continue;
      FiguredRace& out = figured.Races.emplace_back();
      out.CourseIndex = static_cast<uint8_t>(c);
      out.RaceIndex = static_cast<uint8_t>(r);
      out.RaceKey = std::string(Field(race.RaceLine, 12, 16));
      out.CourseCode = race.CourseCode;
      out.RaceNo = race.RaceNo;
      out.TrackCode = race.TrackCode;
      out.Distance = race.Distance;
      out.RaceType = race.RaceType;
      out.ClassCode = race.ClassCode;
      out.Grade = race.Grade;
      out.Kai = race.Kai;
      out.Nichi = race.Nichi;
      out.ClassRank = race.ClassRank;
      out.Registered = race.Registered;
      std::vector<RaceRunner>& horses = *race.Horses;
      for (size_t i = 0; i < horses.size(); ++i) {
        if (horses[i].RawLine.empty()) continue;
        // One count is used up per runner with a line, none for those skipped above. With lines at
        // places 0 and 2, the second count belongs to place 2. A list that is too short makes at()
        // throw std::out_of_range.
        const int32_t runs = runCounts.empty() ? static_cast<int32_t>(horses[i].Runs.size())
                                               : runCounts.at(counted++);
        out.Runners.push_back(RunnerFiguresOf(horses[i], i, runs, text));
      }
    }
  }
  return figured;
}

}  // namespace

FiguredDay FiguredDayOf(const MeetingDay& day, const std::vector<int32_t>& runCounts) {
  // The day is only read: the texts are copied.
  return FiguredDayFrom(const_cast<MeetingDay&>(day), runCounts,
                        [](const std::string& text) { return text; });
}

FiguredDay TakeFiguredDay(MeetingDay& day, const std::vector<int32_t>& runCounts) {
  // The lambda returns a string by value, built from the moved text, so the runners' names and
  // texts in `day` must not be read afterwards. The race fields are copied and stay.
  return FiguredDayFrom(day, runCounts, [](std::string& text) { return std::move(text); });
}

MeetingRace RaceFieldsOf(const FiguredRace& race, const std::string& date) {
  MeetingRace out;
  out.Year = date.substr(0, 4);
  // "20240512" gives Year "2024" and MonthDay "0512". The length test matters because substr(4, 4)
  // throws on a date of fewer than four characters.
  out.MonthDay = date.size() >= 8 ? date.substr(4, 4) : "";
  out.RaceNo = race.RaceNo;
  out.CourseCode = race.CourseCode;
  out.Kai = race.Kai;
  out.Nichi = race.Nichi;
  out.RaceType = race.RaceType;
  out.ClassCode = race.ClassCode;
  out.ClassRank = race.ClassRank;
  out.TrackCode = race.TrackCode;
  out.Distance = race.Distance;
  out.Grade = race.Grade;
  out.Registered = race.Registered;
  return out;
}

namespace {

// The figures the card shows of a runner, as its build left them.
void CopyFigures(const FiguredRunner& runner, RaceRunner& horse) {
  // Shared by RunnerFieldsOf, which fills a new runner, and ApplyFigures, which overwrites a
  // loaded one; the latter therefore keeps its own Waku, Umaban, name and jockey code.
  horse.RaceFinish = runner.RaceFinish;
  horse.Hosei = runner.Hosei;
  horse.TenText = runner.TenText;
  horse.TenIndexText = runner.TenIndexText;
  horse.LastText = runner.LastText;
  horse.LastIndexText = runner.LastIndexText;
  horse.LossText = runner.LossText;
  horse.LevelText = runner.LevelText;
  horse.PerfText = runner.PerfText;
}

}  // namespace

RaceRunner RunnerFieldsOf(const FiguredRunner& runner) {
  RaceRunner horse;
  horse.Waku = runner.Waku;
  horse.Umaban = runner.Umaban;
  horse.HorseName = runner.HorseName;
  horse.JockeyCode = runner.JockeyCode;
  CopyFigures(runner, horse);
  return horse;
}

std::vector<std::string> CsvLinesOf(const FiguredDay& day) {
  // A day without runners still gives the header line.
  std::vector<std::string> lines{CsvHeaderLine()};
  for (const FiguredRace& race : day.Races) {
    for (const FiguredRunner& runner : race.Runners) {
      lines.push_back(CsvRunnerLineOf(race, runner));
    }
  }
  return lines;
}

void ApplyFigures(const FiguredDay& figures, MeetingDay& day) {
  for (const FiguredRace& race : figures.Races) {
    if (race.CourseIndex >= day.Courses.size()) continue;
    // The remainder keeps the index within 0 to 11 whatever the byte holds: 11 stays 11, 12
    // becomes 0.
    MeetingRace& target = day.Courses[race.CourseIndex].Races[race.RaceIndex % 12];
    std::vector<RaceRunner>& horses = *target.Horses;
    for (const FiguredRunner& runner : race.Runners) {
      // The loaded race may have fewer runners than the recorded one; figures for places past its
      // end are dropped.
      if (runner.Place >= horses.size()) continue;
      CopyFigures(runner, horses[runner.Place]);
    }
  }
}

}  // namespace kv
