#include "selection/ParamBuild.h"

#include <algorithm>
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
constexpr size_t kMaxDayRunners = 3 * 12 * 18;

// A figure cut to 0-9999, as four digits.
void AppendFigure(std::string& line, int64_t value) {
  const auto figure = static_cast<int>(std::clamp<int64_t>(value, 0, 9999));
  const char digits[4] = {
      static_cast<char>('0' + figure / 1000), static_cast<char>('0' + figure / 100 % 10),
      static_cast<char>('0' + figure / 10 % 10), static_cast<char>('0' + figure % 10)};
  line.append(digits, 4);
}

// Characters [first, first + 4) (1-based) of a figure text, as a number (0 when short).
int32_t Slot(std::string_view text, size_t first) {
  // The slot needs all four characters: the one starting at 5 is read only when the text has at
  // least 8.
  if (text.size() < first + 3) return 0;
  return FieldNumber(text.substr(first - 1, 4));
}

int32_t Corrected(int32_t value, int32_t hosei) { return CorrectedValue(value, hosei).value_or(0); }

// Appends the line of a runner to `line`, from any race and runner with the records' member names
// (MeetingRace and RaceRunner, or the figures engine's FiguredRace and FiguredRunner).
template <typename Race, typename Runner>
void AppendParamLine(std::string& line, const Race& race, std::string_view runnerKey,
                     const Runner& horse) {
  line += ParamKey(race.CourseCode, race.Distance, race.TrackCode, race.RaceType, race.ClassCode,
                   race.Grade);
  const int finish = std::clamp(horse.RaceFinish, 0, 99);
  line += static_cast<char>('0' + finish / 10);
  line += static_cast<char>('0' + finish % 10);
  const std::string_view runner = runnerKey.substr(0, kRunnerKeyWidth);
  line += runner;
  line.append(kRunnerKeyWidth - runner.size(), ' ');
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
}

}  // namespace

std::string ParamLineOf(const MeetingRace& race, const RaceRunner& horse) {
  std::string line;
  line.reserve(kParamLineLength);
  AppendParamLine(line, race, RunnerKey(horse.RawLine), horse);
  return line;
}

std::string ParamLineOf(const FiguredRace& race, const FiguredRunner& runner) {
  std::string line;
  line.reserve(kParamLineLength);
  AppendParamLine(line, race, runner.RunnerKey, runner);
  return line;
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
  // Room for every runner a day can have (three courses of twelve races of eighteen), so that the
  // file's bytes are never copied to grow: pages not written to are never touched.
  result.Bytes.reserve(days.size() * kMaxDayRunners * (kParamLineLength + 2));
  engine.Run(
      std::move(days),
      [&](const FiguredDay& day) {
        ++result.Days;
        for (const FiguredRace& race : day.Races) {
          for (const FiguredRunner& runner : race.Runners) {
            if (runner.RaceFinish <= 0) continue;
            AppendParamLine(result.Bytes, race, runner.RunnerKey, runner);
            result.Bytes += "\r\n";
            ++result.Lines;
          }
        }
      },
      progress);
  return result;
}

}  // namespace kv
