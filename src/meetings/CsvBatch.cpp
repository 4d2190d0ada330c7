/*
 * Computes the runners of the current meeting day and, on request, writes them to a CSV file named
 * after the day. BatchDay checks the folder and file name, RunDayBatch walks the courses and races
 * and gathers the lines, and BatchDay then saves them. A failure during the walk is carried in the
 * result instead of thrown at once, so lines gathered before it still reach the file.
 */
#include "meetings/CsvBatch.h"

#include <array>
#include <system_error>

#include "card/CardBuild.h"
#include "card/CardSources.h"
#include "card/RaceResults.h"
#include "meetings/CsvLine.h"
#include "platform/FileIo.h"
#include "platform/KvError.h"
#include "platform/ShiftJis.h"
#include "store/StoreEncoding.h"

namespace kv {
namespace {

constexpr const char* kHeaderUtf8 =
    "場,回,日,コ,距,種別,条件,Ｇ,枠,番,名,着,TﾃN,TﾃM,TﾃA,DﾃN,DﾃM,DﾃA,TｱN,TｱM,TｱA,DｱN,DｱM,DｱA,"
    "PﾃN,PﾃM,PﾃA,PｱN,PｱM,PｱA,LeN,LeM,LeA,HoN,HoM,HoA,UD,TyN,TyM,TyA,THN,THM,THA,Loss";

void BuildBatchRace(MeetingRace& race, bool gatherLines, const CardSources& sources,
                    std::vector<std::string>& lines) {
  // Finishes are matched by position in Horses, 18 at most: index 0 takes finishes[0], and index
  // 18 or beyond gets 0.
  std::array<int32_t, 18> finishes{};
  GetTyakuArray(SetdataRace(race.RaceLine), finishes, sources);
  NoProgress quiet;
  std::vector<RaceRunner>& horses = *race.Horses;
  for (size_t i = 0; i < horses.size(); ++i) {
    RaceRunner& horse = horses[i];
    if (horse.RawLine.empty()) continue;  // a horse number that no runner line filled
    BuildRunner(horse, race, BuildVariant::Batch, sources, quiet);
    horse.RaceFinish = i < finishes.size() ? finishes[i] : 0;
    if (gatherLines) lines.push_back(CsvRunnerLine(race, horse));
  }
}

}  // namespace

const std::string& CsvHeaderLine() {
  // Converted to Shift-JIS once, on the first call, and shared by later ones.
  static const std::string header = Utf8ToSjis(kHeaderUtf8);
  return header;
}

std::string CsvRunnerLine(const MeetingRace& race, const RaceRunner& horse) {
  return CsvRunnerLineOf(race, horse);
}

BatchLines RunDayBatch(ProgramContext& context, bool gatherLines, Progress& progress,
                       CardReadCache& cache) {
  BatchLines result;
  if (gatherLines) result.Lines.push_back(CsvHeaderLine());
  progress.Yield();
  MeetingDay& day = context.CurrentMeetingDay;
  // Allows twelve steps per course, so 3 courses give 36; a race without a number still takes its
  // step.
  progress.SetMax(static_cast<int>(day.Courses.size() * 12));
  try {
    cache.BeginBuild();
    CardSources sources(context, cache);
    for (MeetingCourse& course : day.Courses) {
      for (MeetingRace& race : course.Races) {
        progress.Step();
        if (race.RaceNo.empty()) continue;
        BuildBatchRace(race, gatherLines, sources, result.Lines);
      }
      progress.Yield();
    }
  } catch (...) {
    // Keeps the lines gathered so far and lets the progress reset below run; the caller has to
    // check Error.
    result.Error = std::current_exception();
  }
  progress.SetMax(0);
  return result;
}

std::string CsvFileBytes(const std::vector<std::string>& lines) {
  std::string bytes;
  for (const std::string& line : lines) {
    bytes += line;
    bytes += "\r\n";
  }
  return bytes;
}

std::filesystem::path CsvFileOf(const ProgramContext& context) {
  // The day comes from stored lines: only a real date may name a file, so that no text in the
  // store can put the batch's file outside the CSV folder.
  const std::string& date = context.CurrentMeetingDay.Date;
  if (!ParseYmd(date)) {
    throw KvError("Cannot create a CSV file in " + context.CsvDir.string() +
                  ": the meeting day is not a date yyyymmdd");
  }
  return context.CsvDir / (date + ".csv");
}

BatchResult BatchDay(ProgramContext& context, bool writeCsv, Progress& progress,
                     CardReadCache& cache) {
  BatchResult result;
  std::error_code error;
  // Without an existing CSV folder nothing is computed, even when no file was asked for.
  if (context.CsvDir.empty() || !std::filesystem::is_directory(context.CsvDir, error)) {
    return result;
  }
  // The name is checked before anything is computed: a batch whose file cannot be named is refused.
  const std::filesystem::path file = writeCsv ? CsvFileOf(context) : std::filesystem::path();
  BatchLines batch = RunDayBatch(context, writeCsv, progress, cache);
  result.Status = BatchStatus::Computed;
  if (writeCsv) {
    result.File = file;
    WriteFileAtomically(result.File, CsvFileBytes(batch.Lines));
    result.Status = BatchStatus::Written;
    // The header is not a runner: 41 lines mean 40 runners.
    result.RunnerLines = batch.Lines.empty() ? 0 : batch.Lines.size() - 1;
  }
  // Rethrown only after the write, so a day that fails midway leaves its partial CSV on disk
  // before the caller sees the error.
  if (batch.Error) std::rethrow_exception(batch.Error);
  return result;
}

}  // namespace kv
