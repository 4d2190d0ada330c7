/*
 * Turns the runner lines of one meeting into finished rows, indexed by their slot in the runner
 * file. CompleteMeetingRuns walks that file one race block at a time, keeps the lines whose key
 * agrees with their place, and has InputsOf gather what the runs of the race share. CompletedRun
 * then fills a PastRun for each kept line, and RowOf reduces it to the row that is stored. The
 * shared inputs must be loaded before the first run of a race is completed, and again when the
 * race key changes.
 */
#include "figures/MeetingRuns.h"

#include <algorithm>
#include <optional>
#include <string>

#include "card/IndexMath.h"
#include "card/PastRuns.h"
#include "card/RunValues.h"
#include "position/PositionLine.h"
#include "reftimes/RecordTimes.h"
#include "reftimes/TrackVariantTable.h"
#include "store/JvRecord.h"

namespace kv {
namespace {

// Slots run by day, then race, then horse. Slot 250 lies in block 250 / 18 = 13, which is day 13 /
// 12 + 1 = 2 and race 13 % 12 + 1 = 2; its place in the block, 250 - 234 = 16, makes it horse 17.
constexpr size_t kHorseSlots = 18;
constexpr size_t kRaceSlots = 12;

// A finisher of the race ("SE7" line of its slot) as SeisekiWithTenkai sees it.
struct Finisher {
  int horse = 0;
  int32_t distance = 0;
  int32_t firstOrder = 0;
  int32_t lastLane = 0;
};

// What every run of one race shares: the race line of its SR slot, its position line and, for a
// flat race in the position data, the race's values from that line and its finishers' speeds.
struct RaceInputs {
  std::string_view raceLine;
  std::optional<std::string_view> positionLine;
  bool jump = false;  // the position line says jump race
  std::string courseKey;
  int32_t trackCode = 0;
  int32_t distance = 0;
  int32_t recTime = 0;
  int32_t trackVariant = 0;
  FurlongStandard standard;
  SpeedSet speeds;
  std::vector<Finisher> finishers;  // in slot order
};

RaceInputs InputsOf(std::string_view raceKey, std::string_view raceLine, const MappedLines& runners,
                    size_t firstSlot, const CardSources& sources) {
  RaceInputs race;
  race.raceLine = raceLine;
  race.positionLine = sources.PositionLine(raceKey);
  if (!race.positionLine) return race;
  const std::string_view line = *race.positionLine;
  // A jump race returns before the times, the variant and the finishers are read, so those fields
  // keep their defaults and CompletedRun must test `jump` before using them.
  if (PositionTrackCode(line) >= 51) {
    race.jump = true;
    return race;
  }
  const ProgramContext& context = sources.context;
  race.courseKey = std::string(Field(line, 9, 2)) + std::string(Field(line, 17, 6));
  race.trackCode = PositionTrackCode(line);
  race.distance = PositionDistance(line);
  race.recTime = RecordTime(context.RecordTimeList, race.courseKey);
  race.trackVariant =
      TrackVariantOf(context.TrackVariantList, MeetingDayKey(raceKey), race.trackCode);
  race.standard = StandardTimes(context.FurlongStdList, race.courseKey);
  // The whole block is read, not just the lines whose key matched, because the values of one run
  // are computed from the speeds of the race's other finishers too.
  for (size_t i = 0; i < kHorseSlots; ++i) {
    const std::string_view runner = runners.Line(firstSlot + i);
    if (runner.substr(0, 3) != "SE7") continue;
    Finisher finisher;
    finisher.horse = FieldInt(runner, 29, 2);
    const int32_t time = TimeTenths(Field(runner, 339, 4));
    finisher.distance = PositionRunDistance(line, finisher.horse);
    finisher.firstOrder = PositionFirstOrder(line, finisher.horse);
    finisher.lastLane = PositionLastLane(line, finisher.horse);
    race.finishers.push_back(finisher);
    // A finisher without a positive time stays in the list for its distance, order and lane, but
    // adds no speed.
    if (time > 0) race.speeds.insert(RunSpeed(finisher.distance, time));
  }
  return race;
}

// One run gathered and completed as SetUmaSeiseki, SeisekiStruct and the Level recomputation
// leave it, from the lines found for it.
PastRun CompletedRun(std::string_view runKey, std::string_view runnerLine, const RaceInputs& race,
                     int course, int meeting, int day, int raceNo, int horse) {
  PastRun run;
  run.RunDate = std::string(runKey.substr(0, 8));
  run.Umaban = horse;
  run.Course = course;
  run.Kai = meeting;
  run.Nichi = day;
  run.RaceNo = raceNo;
  run.DefaultUse = run.UsePace = run.UseRating = 1;
  // Without a race line the runner's own fields are not read either, so they keep the defaults of
  // PastRun.
  if (!race.raceLine.empty()) {
    RunDetails info;
    ReadRunnerFields(runnerLine, info);
    ReadRaceFields(race.raceLine, info);
    TakeRunDetails(info, run);
  }
  if (race.positionLine) {
    const std::string_view line = *race.positionLine;
    if (race.jump) {
      // Course 5, distance 3000 and track code 54 give "05300054". The key is all that a jump run
      // takes from the position line.
      run.CourseKey = ZeroPad(run.Course, 2) + std::to_string(PositionDistance(line)) +
                      std::to_string(PositionTrackCode(line));
    } else {
      run.CourseKey = race.courseKey;
      run.TrackCode = race.trackCode;
      run.Distance = race.distance;
      run.RecTime = race.recTime;
      run.TrackVariant = race.trackVariant;
      // A run whose line is not an "SE7" line finds no entry here and keeps its earlier distance,
      // order and lane; ComputeRunValues still runs for it.
      for (const Finisher& finisher : race.finishers) {
        if (finisher.horse != run.Umaban) continue;
        run.RunDistance = finisher.distance;
        run.FirstOrder = finisher.firstOrder;
        run.LastLane = finisher.lastLane;
      }
      run.ClassRank = ClassRankOf(run.ClassCode);
      ComputeRunValues(run, race.speeds, race.standard);
    }
  } else if (!race.raceLine.empty()) {
    // With no position line there are no finishers' speeds to compute from, so the key comes from
    // the race line and the race's distance stands in for the run's own.
    run.CourseKey = std::string(Field(race.raceLine, 20, 2)) +
                    std::string(Field(race.raceLine, 698, 4)) +
                    std::string(Field(race.raceLine, 706, 2));
    run.RunDistance = run.Distance;
    run.DistanceRatio = 0;
    run.ClassRank = ClassRankOf(run.ClassCode);
  }
  // The level is computed from the run's other values, so this must stay after all three branches.
  run.Level = RunLevel(run);
  return run;
}

}  // namespace

MeetingRuns CompleteMeetingRuns(std::string_view year, int course, int meeting,
                                const MappedLines* races, const MappedLines& runners,
                                const CardSources& sources) {
  MeetingRuns result;
  result.m_slots.assign(runners.Count(), MeetingRuns::kNone);
  std::vector<size_t> own;  // slots of one race whose lines stand where their keys say
  for (size_t first = 0; first < runners.Count(); first += kHorseSlots) {
    const size_t raceIndex = first / kHorseSlots;
    const int day = static_cast<int>(raceIndex / kRaceSlots) + 1;
    const int raceNo = static_cast<int>(raceIndex % kRaceSlots) + 1;
    own.clear();
    for (size_t i = first; i < first + kHorseSlots && i < runners.Count(); ++i) {
      const std::string_view line = runners.Line(i);
      if (line.empty()) continue;
      const std::string key = RunKey(line);
      // The key must name the place the line was found in: in slot 250 it has to end in "020217".
      // A line that fails keeps kNone in its slot, so Find cannot return it under another run's
      // key.
      if (key.size() != 18 || Field(key, 1, 4) != year || !AllDigits(Field(key, 9, 2)) ||
          FieldInt(key, 9, 2) != course || FieldInt(key, 11, 2) != meeting ||
          FieldInt(key, 13, 2) != day || FieldInt(key, 15, 2) != raceNo ||
          FieldInt(key, 17, 2) != static_cast<int>(i - first) + 1) {
        continue;
      }
      own.push_back(i);
    }
    if (own.empty()) continue;
    const std::string_view raceLine = races ? races->Line(RaceSlot(day, raceNo)) : "";
    // The runs of one slot share their race unless the lines disagree on the date.
    std::string raceKey;
    RaceInputs inputs;
    for (size_t i : own) {
      const std::string_view line = runners.Line(i);
      const std::string key = RunKey(line);
      // The 16 characters are date, course, meeting, day and race. raceKey starts empty, so the
      // first kept line always loads the inputs.
      if (raceKey != std::string_view(key).substr(0, 16)) {
        raceKey = key.substr(0, 16);
        inputs = InputsOf(raceKey, raceLine, runners, first, sources);
      }
      const PastRun run = CompletedRun(key, line, inputs, course, meeting, day, raceNo,
                                       static_cast<int>(i - first) + 1);
      // The size before emplace_back is the index the new entry gets, so this line must come
      // first.
      result.m_slots[i] = static_cast<uint32_t>(result.m_runs.size());
      MeetingRuns::Slot& slot = result.m_runs.emplace_back();
      std::copy_n(key.begin() + 4, 4, slot.monthDay.begin());
      slot.row = RowOf(run);
    }
  }
  return result;
}

}  // namespace kv
