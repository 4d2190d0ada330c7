#include "selection/ParamBuild.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "card/CardCells.h"
#include "card/IndexMath.h"
#include "meetings/CsvBatch.h"
#include "meetings/MeetingDay.h"
#include "meetings/MeetingLoad.h"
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
  std::string line = ParamKey(race);
  line.reserve(kParamLineLength);
  char finish[8];
  std::snprintf(finish, sizeof finish, "%.2d", std::clamp(horse.RaceFinish, 0, 99));
  line += finish;
  std::string runner = RunnerKey(horse.RawLine).substr(0, kRunnerKeyWidth);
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

ParamBuildResult BuildParamLines(ProgramContext& context, int fromYear, int toYear,
                                 Progress& progress, CardReadCache& cache) {
  ParamBuildResult result;
  std::vector<std::string> days;
  for (int year = fromYear; year <= toYear; ++year) {
    std::vector<std::string> yearDays;
    EntriesFiles(context.DataDir).ListMeetingDays(yearDays, std::to_string(year));
    days.insert(days.end(), yearDays.begin(), yearDays.end());
  }
  progress.SetMax(static_cast<int>(days.size()));
  NoProgress quiet;
  std::string year;
  for (const std::string& dayLine : days) {
    progress.Step();
    // A year's races read mostly that year's and the year before's files (the runners' recent
    // runs): dropping the cache at the turn of the year bounds the memory by what one year needs
    // (18 seasons: peak 383 MB instead of 711 MB, and faster).
    if (dayLine.compare(0, 4, year) != 0) {
      if (!year.empty()) cache.Clear();
      year = dayLine.substr(0, 4);
    }
    MeetingDay& day = context.CurrentMeetingDay;
    day = MeetingDay{};
    day.Line = dayLine;
    if (!ParseMeetingDay(day) || day.EntriesOnly) continue;
    LoadMeetingDay(context.DataDir, day);
    BatchLines batch = RunDayBatch(context, false, quiet, cache);
    if (batch.Error) std::rethrow_exception(batch.Error);
    ++result.Days;
    for (MeetingCourse& course : day.Courses) {
      for (MeetingRace& race : course.Races) {
        if (race.RaceNo.empty()) continue;
        for (const RaceRunner& horse : *race.Horses) {
          if (horse.RawLine.empty() || horse.RaceFinish <= 0) continue;
          result.Bytes += ParamLineOf(race, horse);
          result.Bytes += "\r\n";
          ++result.Lines;
        }
      }
    }
    progress.Yield();
  }
  context.CurrentMeetingDay = MeetingDay{};
  progress.SetMax(0);
  return result;
}

}  // namespace kv
