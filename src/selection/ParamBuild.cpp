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

}  // namespace

std::string ParamLineOf(const MeetingRace& race, const RaceRunner& horse) {
  return ParamLineOf(race, RunnerKey(horse.RawLine), horse);
}

std::string ParamLineOf(const MeetingRace& race, std::string_view runnerKey,
                        const RaceRunner& horse) {
  std::string line = ParamKey(race);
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

ParamBuildResult BuildParamLines(const ProgramContext& context, int fromYear, int toYear,
                                 Progress& progress, unsigned threads) {
  ParamBuildResult result;
  FiguresOptions options;
  options.Threads = threads;
  FiguresEngine engine(context, options);
  engine.Run(
      MeetingDayLines(context.DataDir, fromYear, toYear),
      [&](const FiguredDay& day) {
        MeetingDay parsed;
        parsed.Line = day.Line;
        if (!ParseMeetingDay(parsed) || parsed.EntriesOnly) return;
        ++result.Days;
        const std::string date = day.Line.substr(0, 8);
        for (const FiguredRace& figured : day.Races) {
          const MeetingRace race = RaceFieldsOf(figured, date);
          for (const FiguredRunner& runner : figured.Runners) {
            if (runner.RaceFinish <= 0) continue;
            result.Bytes += ParamLineOf(race, runner.RunnerKey, RunnerFieldsOf(runner));
            result.Bytes += "\r\n";
            ++result.Lines;
          }
        }
      },
      progress);
  return result;
}

}  // namespace kv
