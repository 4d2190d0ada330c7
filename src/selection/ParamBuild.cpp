#include "selection/ParamBuild.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "card/CardCells.h"
#include "card/IndexMath.h"
#include "figures/FiguresEngine.h"
#include "meetings/MeetingDay.h"
#include "platform/KvError.h"
#include "selection/ParamFile.h"
#include "store/EntriesFiles.h"
#include "store/JvRecord.h"

namespace kv {
namespace {

constexpr size_t kRunnerKeyWidth = 36;

void AppendFigure(std::string& line, int64_t value) {
  line += ZeroPad(std::clamp<int64_t>(value, 0, 9999), 4);
}

// Characters [first, first + 4) (1-based) of a figure text, as a number (0 when short).
int32_t Slot(std::string_view text, size_t first) {
  if (text.size() < first + 3) return 0;
  return FieldNumber(text.substr(first - 1, 4));
}

int32_t Corrected(int32_t value, int32_t hosei) { return CorrectedValue(value, hosei).value_or(0); }

// The line from any race and runner with the records' member names (MeetingRace and RaceRunner,
// or the figures engine's FiguredRace and FiguredRunner).
template <typename Race, typename Runner>
std::string ParamLine(const Race& race, std::string_view runnerKey, const Runner& horse) {
  std::string line = ParamKey(race.CourseCode, race.Distance, race.TrackCode, race.RaceType,
                              race.ClassCode, race.Grade);
  line.reserve(kParamLineLength);
  char finish[8];
  std::snprintf(finish, sizeof finish, "%.2d", std::clamp(horse.RaceFinish, 0, 99));
  line += finish;
  std::string runner(runnerKey.substr(0, kRunnerKeyWidth));
  runner.resize(kRunnerKeyWidth, ' ');
  line += runner;
  for (const std::string* text : {&horse.TenIndexText, &horse.LastIndexText, &horse.LevelText}) {
    for (size_t m = 0; m < 3; ++m) AppendFigure(line, Slot(*text, 1 + 4 * m));
  }
  for (size_t m = 0; m < 3; ++m) {
    AppendFigure(line, Corrected(Slot(horse.LevelText, 1 + 4 * m), horse.Hosei));
  }
  line += PerfMark(horse.PerfText);
  for (size_t m = 0; m < 3; ++m) AppendFigure(line, Slot(horse.PerfText, 2 + 4 * m));
  for (size_t m = 0; m < 3; ++m) {
    AppendFigure(line, Corrected(Slot(horse.PerfText, 2 + 4 * m), horse.Hosei));
  }
  AppendFigure(line, horse.Hosei);
  return line;
}

}  // namespace

std::string ParamLineOf(const MeetingRace& race, const RaceRunner& horse) {
  return ParamLine(race, RunnerKey(horse.RawLine), horse);
}

std::string ParamLineOf(const FiguredRace& race, const FiguredRunner& runner) {
  return ParamLine(race, runner.RunnerKey, runner);
}

ParamBuildResult BuildParamLines(const ProgramContext& context, int fromYear, int toYear,
                                 Progress& progress, unsigned threads) {
  ParamBuildResult result;
  FiguresOptions options;
  options.Threads = threads;
  FiguresEngine engine(context, options);
  // A day known only from entries has no results: it is not asked for at all (computing it would
  // need every earlier year's runs even when the cache holds every results day).
  std::vector<std::string> days;
  for (std::string& line : MeetingDayLines(context.DataDir, fromYear, toYear)) {
    MeetingDay parsed;
    parsed.Line = line;
    if (ParseMeetingDay(parsed) && !parsed.EntriesOnly) days.push_back(std::move(line));
  }
  engine.Run(
      std::move(days),
      [&](const FiguredDay& day) {
        ++result.Days;
        for (const FiguredRace& race : day.Races) {
          for (const FiguredRunner& runner : race.Runners) {
            if (runner.RaceFinish <= 0) continue;
            result.Bytes += ParamLineOf(race, runner);
            result.Bytes += "\r\n";
            ++result.Lines;
          }
        }
      },
      progress);
  return result;
}

}  // namespace kv
