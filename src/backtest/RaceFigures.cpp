#include "backtest/RaceFigures.h"

#include "base/Progress.h"
#include "meetings/CsvBatch.h"
#include "meetings/MeetingDay.h"
#include "meetings/MeetingLoad.h"
#include "store/JvRecord.h"

namespace kv {
namespace {

// Cache lines are fields separated by commas; no field of a figure text or a code holds one.
std::vector<std::string_view> SplitFields(std::string_view line) {
  std::vector<std::string_view> fields;
  size_t start = 0;
  while (true) {
    const size_t comma = line.find(',', start);
    fields.push_back(line.substr(start, comma == std::string_view::npos ? comma : comma - start));
    if (comma == std::string_view::npos) return fields;
    start = comma + 1;
  }
}

std::optional<int32_t> Number(std::string_view field) {
  if (field.empty() || field.size() > 9) return std::nullopt;
  int32_t value = 0;
  for (char c : field) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return value;
}

bool IsCacheText(std::string_view text) {
  for (char c : text) {
    if (c == ',' || c == '\r' || c == '\n') return false;
  }
  return true;
}

std::string CacheText(std::string_view text) { return IsCacheText(text) ? std::string(text) : ""; }

RunnerFigures FiguresOf(const RaceRunner& horse) {
  RunnerFigures runner;
  runner.Umaban = horse.Umaban;
  runner.Waku = horse.Waku;
  runner.Finish = horse.RaceFinish < 0 ? 0 : horse.RaceFinish;
  runner.Abnormality = FieldInt(horse.RawLine, 332, 1);
  runner.RunCount = static_cast<int32_t>(horse.Runs.size());
  runner.JockeyCode = CacheText(horse.JockeyCode);
  runner.TenIndexText = CacheText(horse.TenIndexText);
  runner.LastIndexText = CacheText(horse.LastIndexText);
  runner.LevelText = CacheText(horse.LevelText);
  runner.PerfText = CacheText(horse.PerfText);
  runner.LossText = CacheText(horse.LossText);
  runner.Hosei = horse.Hosei;
  return runner;
}

std::optional<RaceFigures> RaceOf(const MeetingRace& race) {
  if (race.RaceLine.empty() || !race.Horses) return std::nullopt;
  RaceFigures figures;
  figures.RaceKey = std::string(Field(race.RaceLine, 12, 16));
  figures.Date = race.Year + race.MonthDay;
  figures.CourseCode = race.CourseCode;
  figures.Kai = race.Kai;
  figures.Nichi = race.Nichi;
  figures.RaceNo = FieldInt(race.RaceNo, 1, 2);
  figures.TrackCode = FieldInt(race.TrackCode, 1, 2);
  figures.Distance = FieldInt(race.Distance, 1, 4);
  figures.ClassCode = CacheText(race.ClassCode);
  bool finished = false;
  for (const RaceRunner& horse : *race.Horses) {
    if (horse.RawLine.empty() || horse.Umaban < 1) continue;
    figures.Runners.push_back(FiguresOf(horse));
    finished = finished || figures.Runners.back().Finish > 0;
  }
  if (!finished || figures.RaceKey.size() != 16 || !IsCacheText(figures.RaceKey) ||
      !IsCacheText(figures.Date) || !IsCacheText(figures.CourseCode)) {
    return std::nullopt;
  }
  return figures;
}

}  // namespace

std::vector<RaceFigures> FiguresOfDay(ProgramContext& context, const std::string& dayLine,
                                      CardReadCache& cache) {
  MeetingDay& day = context.CurrentMeetingDay;
  day = MeetingDay{};
  day.Line = dayLine;
  std::vector<RaceFigures> races;
  if (!ParseMeetingDay(day) || day.EntriesOnly) return races;
  LoadMeetingDay(context.DataDir, day);
  NoProgress quiet;
  const BatchLines batch = RunDayBatch(context, false, quiet, cache);
  if (batch.Error) std::rethrow_exception(batch.Error);
  for (const MeetingCourse& course : day.Courses) {
    for (const MeetingRace& race : course.Races) {
      if (std::optional<RaceFigures> figures = RaceOf(race)) races.push_back(std::move(*figures));
    }
  }
  day = MeetingDay{};
  return races;
}

void AppendFigureLines(const RaceFigures& race, std::string& out) {
  out += "R," + race.RaceKey + "," + race.Date + "," + race.CourseCode + "," +
         std::to_string(race.Kai) + "," + std::to_string(race.Nichi) + "," +
         std::to_string(race.RaceNo) + "," + std::to_string(race.TrackCode) + "," +
         std::to_string(race.Distance) + "," + race.ClassCode + "\r\n";
  for (const RunnerFigures& r : race.Runners) {
    out += "H," + std::to_string(r.Umaban) + "," + std::to_string(r.Waku) + "," +
           std::to_string(r.Finish) + "," + std::to_string(r.Abnormality) + "," +
           std::to_string(r.RunCount) + "," + r.JockeyCode + "," + r.TenIndexText + "," +
           r.LastIndexText + "," + r.LevelText + "," + r.PerfText + "," + r.LossText + "," +
           std::to_string(r.Hosei) + "\r\n";
  }
}

std::optional<std::vector<RaceFigures>> ReadFigureLines(std::string_view bytes) {
  std::vector<RaceFigures> races;
  size_t start = 0;
  while (start < bytes.size()) {
    size_t end = bytes.find("\r\n", start);
    if (end == std::string_view::npos) return std::nullopt;  // a cut-off last line
    const std::vector<std::string_view> f = SplitFields(bytes.substr(start, end - start));
    start = end + 2;
    if (f[0] == "R" && f.size() == 10) {
      RaceFigures race;
      race.RaceKey = f[1];
      race.Date = f[2];
      race.CourseCode = f[3];
      const auto kai = Number(f[4]), nichi = Number(f[5]), no = Number(f[6]), track = Number(f[7]),
                 distance = Number(f[8]);
      if (!kai || !nichi || !no || !track || !distance || race.RaceKey.size() != 16) {
        return std::nullopt;
      }
      race.Kai = *kai;
      race.Nichi = *nichi;
      race.RaceNo = *no;
      race.TrackCode = *track;
      race.Distance = *distance;
      race.ClassCode = f[9];
      races.push_back(std::move(race));
    } else if (f[0] == "H" && f.size() == 13 && !races.empty()) {
      RunnerFigures r;
      const auto umaban = Number(f[1]), waku = Number(f[2]), finish = Number(f[3]),
                 abnormality = Number(f[4]), runs = Number(f[5]), hosei = Number(f[12]);
      if (!umaban || !waku || !finish || !abnormality || !runs || !hosei) return std::nullopt;
      r.Umaban = *umaban;
      r.Waku = *waku;
      r.Finish = *finish;
      r.Abnormality = *abnormality;
      r.RunCount = *runs;
      r.JockeyCode = f[6];
      r.TenIndexText = f[7];
      r.LastIndexText = f[8];
      r.LevelText = f[9];
      r.PerfText = f[10];
      r.LossText = f[11];
      r.Hosei = *hosei;
      races.back().Runners.push_back(std::move(r));
    } else {
      return std::nullopt;
    }
  }
  return races;
}

}  // namespace kv
