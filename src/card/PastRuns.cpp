/*
 * Builds a runner's past runs in two stages. SetUmaSeiseki turns the horse index into PastRun
 * entries through GatheredRun and ReadRunDetails; SeisekiStruct then completes one entry, going on
 * to SeisekiWithTenkai when position data exists. Both stages cut the RunKey with SplitRunKey and
 * let the course code pick the store file: meeting files with fixed slots up to course 10, a
 * search by key otherwise. Completion needs what gathering left in the run, such as ClassCode,
 * RunTime, Last3F and RaceTen3F, so the stages cannot be swapped.
 */
#include "card/PastRuns.h"

#include <algorithm>
#include <vector>

#include "card/IndexMath.h"
#include "card/RunValues.h"
#include "position/PositionLine.h"
#include "reftimes/RecordTimes.h"
#include "reftimes/TrackVariantTable.h"
#include "store/JvRecord.h"
#include "store/ResultsFiles.h"

namespace kv {
namespace {

// The parts of a RunKey.
struct RunKeyParts {
  std::string_view year;
  std::string_view courseCode;
  bool numericCourse = false;
  int course = 0;
  int kai = 0;
  int nichi = 0;
  int race = 0;
  int umaban = 0;
};

// Positions count from 1, and characters 5-8 (month and day) are skipped. "202405260502121107"
// gives year 2024, course 5, kai 2, nichi 12, race 11, umaban 7. When numericCourse is false,
// `course` means nothing and courseCode must be used.
RunKeyParts SplitRunKey(std::string_view key) {
  RunKeyParts parts;
  parts.year = Field(key, 1, 4);
  parts.courseCode = Field(key, 9, 2);
  parts.numericCourse = parts.courseCode.size() == 2 && AllDigits(parts.courseCode);
  parts.course = FieldInt(key, 9, 2);
  parts.kai = FieldInt(key, 11, 2);
  parts.nichi = FieldInt(key, 13, 2);
  parts.race = FieldInt(key, 15, 2);
  parts.umaban = FieldInt(key, 17, 2);
  return parts;
}

bool IsJraCourse(int course) { return course >= 1 && course <= 10; }

// The race line carries both goings side by side, so the track code has to be known before either
// is read.
int32_t GoingOf(std::string_view raceLine, int32_t track) {
  if (IsTurfTrack(track)) return FieldInt(raceLine, 889, 1);
  if (IsDirtTrack(track)) return FieldInt(raceLine, 890, 1);
  return 0;
}

// RunKey(line) == key, without making the key.
bool HasRunKey(std::string_view line, std::string_view key) {
  // The key's two parts are not adjacent in the line: byte 28, between them, is the bracket
  // number, which the key leaves out.
  const std::string_view race = Field(line, 12, 16);
  const std::string_view horse = Field(line, 29, 2);
  // The length test must come first: substr throws when its start lies beyond the end of a key
  // that is too short.
  return key.size() == race.size() + horse.size() && key.substr(0, race.size()) == race &&
         key.substr(race.size()) == horse;
}

// The runner of a JRA run in its meeting's SU file: at its slot, or anywhere in the file when the
// slot holds another line.
std::string_view JraRunner(const CachedLineFile& su, std::string_view runKey,
                           const RunKeyParts& parts) {
  // A race has 18 runner slots, horse number n sitting n - 1 lines after the first. The range test
  // keeps a number such as 0 or 19 from addressing a line outside the race's own block.
  if (ValidSlot(parts.nichi, parts.race) && parts.umaban >= 1 && parts.umaban <= 18) {
    std::string_view slot = su.Line(RunnerSlot(parts.nichi, parts.race) + parts.umaban - 1);
    if (!slot.empty() && HasRunKey(slot, runKey)) return slot;
  }
  return su.FindByRunKey(runKey);
}

// The race line of a run that the position data does not cover: its SR slot (JRA), or by key in
// the local or overseas race file. "" when not stored.
std::string_view StoredRaceLine(const PastRun& run, const RunKeyParts& parts,
                                const CardSources& sources) {
  std::string_view raceKey = std::string_view(run.RunKey).substr(0, 16);
  if (!parts.numericCourse) {
    const CachedLineFile* sf = sources.OtherFile(true, true, parts.year, parts.courseCode);
    return sf ? sf->FindByRaceKey(raceKey) : std::string_view();
  }
  if (parts.course > 10) {
    const CachedLineFile* sl = sources.OtherFile(true, false, parts.year, parts.courseCode);
    return sl ? sl->FindByRaceKey(raceKey) : std::string_view();
  }
  if (!ValidSlot(parts.nichi, parts.race)) return {};
  const CachedLineFile* sr = sources.MeetingFile(true, parts.year, parts.course, parts.kai);
  return sr ? sr->Line(RaceSlot(parts.nichi, parts.race)) : std::string_view();
}

}  // namespace

void ReadRunnerFields(std::string_view runner, RunDetails& info) {
  info.Waku = FieldInt(runner, 28, 1);
  info.Jockey = std::string(Field(runner, 307, 8));
  info.Finish = FieldInt(runner, 335, 2);
  info.RunTime = TimeTenths(Field(runner, 339, 4));
  info.Last3F = FieldInt(runner, 391, 3);
}

void ReadRaceFields(std::string_view race, RunDetails& info) {
  info.ClassCode = FieldInt(race, 635, 3);
  info.Grade = std::string(Field(race, 615, 1));
  info.Distance = FieldInt(race, 698, 4);
  info.TrackCode = FieldInt(race, 706, 2);
  info.Weather = FieldInt(race, 888, 1);
  // Must follow the TrackCode line above, which decides the surface whose going is read.
  info.Going = GoingOf(race, info.TrackCode);
  // Three neighbouring three-digit lap times are summed: 123, 108 and 115 give 346.
  info.RaceTen3F = FieldInt(race, 891, 3) + FieldInt(race, 894, 3) + FieldInt(race, 897, 3);
}

// RunDistance, FirstOrder, LastLane and the computed values are not touched here; they stay as
// they were until SeisekiStruct completes the run.
void TakeRunDetails(const RunDetails& info, PastRun& run) {
  run.CourseKey = "00000000";
  run.TrackCode = info.TrackCode;
  run.Distance = info.Distance;
  run.Waku = info.Waku;
  run.RunTime = info.RunTime;
  run.Jockey = info.Jockey;
  run.Finish = info.Finish;
  run.ClassCode = info.ClassCode;
  run.Grade = info.Grade;
  run.Weather = info.Weather;
  run.Going = info.Going;
  run.Last3F = info.Last3F;
  run.RaceTen3F = info.RaceTen3F;
}

bool ReadRunDetails(std::string_view runKey, RunDetails& info, const CardSources& sources) {
  // `info` may still hold the previous run, and the fields of a record that is not found below
  // would otherwise keep that run's values.
  info = RunDetails{};
  RunKeyParts parts = SplitRunKey(runKey);
  std::string_view runner;
  std::string_view race;
  if (!parts.numericCourse || parts.course > 10) {
    const bool overseas = !parts.numericCourse;
    const CachedLineFile* runners =
        sources.OtherFile(false, overseas, parts.year, parts.courseCode);
    const CachedLineFile* races = sources.OtherFile(true, overseas, parts.year, parts.courseCode);
    // The two searches are independent, so one missing file or line leaves only its own fields at
    // 0 or empty.
    if (runners) runner = runners->FindByRunKey(runKey);
    if (races) race = races->FindByRaceKey(runKey.substr(0, 16));
  } else {
    const CachedLineFile* su = sources.MeetingFile(false, parts.year, parts.course, parts.kai);
    const CachedLineFile* sr = sources.MeetingFile(true, parts.year, parts.course, parts.kai);
    if (su) runner = JraRunner(*su, runKey, parts);
    if (sr && ValidSlot(parts.nichi, parts.race))
      race = sr->Line(RaceSlot(parts.nichi, parts.race));
    // Both come from the same import; a JRA run missing either is taken as not stored.
    if (runner.empty() || race.empty()) return false;
  }
  if (runner.empty() && race.empty()) return false;
  if (!runner.empty()) ReadRunnerFields(runner, info);
  if (!race.empty()) ReadRaceFields(race, info);
  return true;
}

PastRun GatheredRun(std::string_view runKey, const CardSources& sources) {
  PastRun run;
  run.RunKey = std::string(runKey);
  run.RunDate = std::string(runKey.substr(0, 8));
  RunKeyParts parts = SplitRunKey(runKey);
  run.Umaban = parts.umaban;
  RunDetails info;
  if (!parts.numericCourse) {
    // An overseas run takes nothing but its time from the store; course parts, flags and CourseKey
    // keep their defaults.
    if (ReadRunDetails(runKey, info, sources)) run.RunTime = info.RunTime;
    return run;
  }
  run.Course = parts.course;
  run.Kai = parts.kai;
  run.Nichi = parts.nichi;
  run.RaceNo = parts.race;
  const uint8_t jra = IsJraCourse(run.Course) ? 1 : 0;
  run.DefaultUse = run.UsePace = run.UseRating = jra;
  // A run that is not found is still returned, with its key, date, course parts and flags but
  // without details.
  if (ReadRunDetails(runKey, info, sources)) TakeRunDetails(info, run);
  return run;
}

void SetUmaSeiseki(RaceRunner& horse, const CardSources& sources) {
  if (!horse.Runs.empty()) return;
  std::vector<std::string> codes = sources.HorseRuns(horse.HorseId);
  // The newest-first order comes from this reversal alone; nothing here sorts by date, so it rests
  // on the index listing the oldest run first.
  std::reverse(codes.begin(), codes.end());

  const std::string& shownDay = sources.context.CurrentMeetingDay.Date;
  for (const std::string& code : codes) {
    std::string key = ResultsFiles::DecodeRunCode(code);
    // The fixed positions read by SplitRunKey need all 18 characters, so a shorter decoded key is
    // dropped.
    if (key.size() < 18) continue;
    std::string_view date = std::string_view(key).substr(0, 8);
    // Dates of equal width in yyyymmdd form compare correctly as text: with 20240526 shown, a run
    // of 20240526 is skipped and one of 20240519 is kept. An empty shown day lets every date
    // through.
    if (!shownDay.empty() && date >= shownDay) continue;
    horse.Runs.push_back(GatheredRun(key, sources));
  }
}

bool SeisekiStruct(PastRun& run, const CardSources& sources) {
  RunKeyParts parts = SplitRunKey(run.RunKey);
  if (parts.numericCourse) {
    if (const std::optional<std::string_view> line =
            sources.PositionLine(std::string_view(run.RunKey).substr(0, 16))) {
      const int track = PositionTrackCode(*line);
      // The key is put together from numbers here: course 5, 3110 m and track 54 give "05311054".
      // Returning at once leaves the distances, ClassRank and computed values as they were.
      if (track >= 51) {
        run.CourseKey = ZeroPad(run.Course, 2) + std::to_string(PositionDistance(*line)) +
                        std::to_string(track);
        return true;
      }
      return SeisekiWithTenkai(run, *line, sources);
    }
  }
  std::string_view race = StoredRaceLine(run, parts, sources);
  if (race.empty()) return false;
  // Same layout as the other course keys: course, distance, track, so "05", "1600" and "11" give
  // "05160011".
  run.CourseKey = std::string(Field(race, 20, 2)) + std::string(Field(race, 698, 4)) +
                  std::string(Field(race, 706, 2));
  // The race record does not tell how far this horse really ran, so the official distance gathered
  // earlier stands in.
  run.RunDistance = run.Distance;
  run.DistanceRatio = 0;
  if (parts.numericCourse && IsJraCourse(parts.course)) run.ClassRank = ClassRankOf(run.ClassCode);
  // False only says that no position data was used; the run may well have been completed from the
  // race record.
  return false;
}

bool SeisekiWithTenkai(PastRun& run, std::string_view positionLine, const CardSources& sources) {
  const ProgramContext& context = sources.context;
  // CourseKey and TrackCode are set first because the record, track variant and standard time
  // lookups below use them.
  run.CourseKey = std::string(Field(positionLine, 9, 2)) + std::string(Field(positionLine, 17, 6));
  run.TrackCode = PositionTrackCode(positionLine);
  run.Distance = PositionDistance(positionLine);
  run.RecTime = RecordTime(context.RecordTimeList, run.CourseKey);
  run.TrackVariant =
      TrackVariantOf(context.TrackVariantList,
                     MeetingDayKey(std::string_view(run.RunKey).substr(0, 16)), run.TrackCode);

  RunKeyParts parts = SplitRunKey(run.RunKey);
  SpeedSet speeds;
  const CachedLineFile* su = sources.MeetingFile(false, parts.year, parts.course, parts.kai);
  if (su && ValidSlot(parts.nichi, parts.race)) {
    const size_t first = RunnerSlot(parts.nichi, parts.race);
    // The whole race is read, not just this horse, because RunSpeedRatio compares the run with the
    // fastest speeds of the field.
    for (size_t i = 0; i < 18; ++i) {
      std::string_view runner = su->Line(first + i);
      // This also passes over empty slots, since the start of an empty view is simply empty.
      if (runner.substr(0, 3) != "SE7") continue;
      const int horse = FieldInt(runner, 29, 2);
      const int32_t time = TimeTenths(Field(runner, 339, 4));
      const int32_t distance = PositionRunDistance(positionLine, horse);
      // Matched by the number in the line, not by the slot. If the horse has no final line or the
      // file is missing, RunDistance, FirstOrder and LastLane keep their earlier values.
      if (horse == run.Umaban) {
        run.RunDistance = distance;
        run.FirstOrder = PositionFirstOrder(positionLine, horse);
        run.LastLane = PositionLastLane(positionLine, horse);
      }
      // A runner without a time would enter the set with speed 0 and could then pass for the
      // second fastest.
      if (time > 0) speeds.insert(RunSpeed(distance, time));
    }
  }
  run.ClassRank = ClassRankOf(run.ClassCode);
  // Comes last because it reads nearly everything set above; with no speeds collected, SpeedRatio
  // becomes 0.
  ComputeRunValues(run, speeds, StandardTimes(context.FurlongStdList, run.CourseKey));
  return true;
}

int32_t RecordTime(const NameValueList& recordTimes, std::string_view courseKey) {
  return RecordTenths(recordTimes, courseKey);
}

}  // namespace kv
