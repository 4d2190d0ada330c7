#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/Records.h"

namespace kv {

// One meeting day as the CSV batch leaves it, kept small: per race that the batch builds (a race
// number, in course and race order) the race fields the whole-store jobs read, and per runner that
// a runner line filled (in array order) its own fields, its result and its figure texts as the
// batch stores them on the runner. This is what the figures engine hands out and what its cache
// holds; the CSV lines, Param.txt lines and backtest races are all made from it.
struct FiguredRunner {
  uint16_t Place = 0;  // index in the race's Horses
  int32_t Waku = 0;
  int32_t Umaban = 0;
  int32_t RaceFinish = 0;   // as the batch sets it: the finish at the runner's place, 0 for none
  int32_t Abnormality = 0;  // SE 332 (0 for an entries line)
  int32_t RunCount = 0;     // past runs the figures come from
  int32_t Hosei = 0;
  std::string RunnerKey;  // RaceKey, horse number and registration number of the runner line
  std::string HorseName;
  std::string JockeyCode;
  std::string TenText, TenIndexText, LastText, LastIndexText, LossText, LevelText, PerfText;
  bool operator==(const FiguredRunner&) const = default;
};

struct FiguredRace {
  uint8_t CourseIndex = 0;  // place in the day's Courses
  uint8_t RaceIndex = 0;    // place in the course's Races (race number - 1)
  std::string RaceKey;      // positions 12-27 of the race line
  std::string CourseCode, RaceNo, TrackCode, Distance, RaceType, ClassCode, Grade;
  int32_t Kai = 0;
  int32_t Nichi = 0;
  int32_t ClassRank = 0;
  int32_t Registered = 0;  // the race line's registered runners, as the filter results read it
  std::vector<FiguredRunner> Runners;
  bool operator==(const FiguredRace&) const = default;
};

struct FiguredDay {
  std::string Line;  // the meeting-day line
  std::vector<FiguredRace> Races;
  bool operator==(const FiguredDay&) const = default;
};

// The compact record of a day whose races the batch has built (RunDayBatch or the engine):
// the races with a race number and their runners with a runner line. `runCounts` gives each
// runner's past-run count in the same order (course, race, runner with a line); empty: the
// runners' own Runs.
FiguredDay FiguredDayOf(const MeetingDay& day, const std::vector<int32_t>& runCounts = {});
// The same for a day that is given up: the runners' names and texts are moved out of it.
FiguredDay TakeFiguredDay(MeetingDay& day, const std::vector<int32_t>& runCounts);

// The race and the runner as the batch left them, with the fields FiguredDay keeps (all others
// empty): what CsvRunnerLine and ParamLineOf read.
MeetingRace RaceFieldsOf(const FiguredRace& race, const std::string& date);
RaceRunner RunnerFieldsOf(const FiguredRunner& runner);

// The day's CSV file as the batch writes it: the header line, then one line per runner.
std::vector<std::string> CsvLinesOf(const FiguredDay& day);

// Sets each runner of a loaded `day` that `figures` has (same course, race and place) to its
// result and figures, as the batch leaves it. Runners it does not have are left alone.
void ApplyFigures(const FiguredDay& figures, MeetingDay& day);

}  // namespace kv
