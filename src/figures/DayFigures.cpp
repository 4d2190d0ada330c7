/*
 * Computes the figures of a loaded day, race by race. The official finishes are read once per race
 * from the meeting's runner file, then each runner's past runs are fetched and its indexes
 * computed from them. The finishes, runs and counts live in buffers shared by the whole loop, so
 * each is refilled before it is used.
 */
#include "figures/DayFigures.h"

#include <array>

#include "card/CardBuild.h"
#include "card/RaceResults.h"
#include "card/RunnerIndexes.h"
#include "store/JvRecord.h"
#include "store/StoreEncoding.h"

namespace kv {
namespace {

// GetTyakuArray over the engine's open meeting files.
void RaceFinishes(std::string_view raceHead, std::array<int32_t, 18>& finishes,
                  MeetingFiles& files) {
  finishes.fill(0);
  const int day = FieldInt(raceHead, 24, 2);
  const int race = FieldInt(raceHead, 26, 2);
  if (!ValidSlot(day, race)) return;
  const auto runners =
      files.Runners(RecordYear(raceHead), FieldInt(raceHead, 20, 2), FieldInt(raceHead, 22, 2));
  const size_t first = RunnerSlot(day, race);
  if (!runners || first >= runners->Count()) return;
  for (size_t i = 0; i < 18; ++i) {
    const std::string_view runner = runners->Line(first + i);
    if (runner.substr(0, 3) != "SE7") continue;
    const int horse = FieldInt(runner, 29, 2);
    if (horse >= 1 && horse <= 18) {
      // Stored by the number in the line, not by the line's slot: horse 7 goes to finishes[6], and
      // numbers without a line keep 0.
      finishes[static_cast<size_t>(horse - 1)] = FieldInt(runner, 335, 2);
    }
  }
}

}  // namespace

FiguredDay FigureDay(MeetingDay& day, Careers& careers, MeetingFiles& files) {
  std::vector<int32_t> runCounts;
  std::vector<FigureRun> runs;
  std::array<int32_t, 18> finishes{};
  for (MeetingCourse& course : day.Courses) {
    for (MeetingRace& race : course.Races) {
      if (race.RaceNo.empty()) continue;
      RaceFinishes(SetdataRace(race.RaceLine), finishes, files);
      const std::optional<int> raceDay = DaySerialOf(RaceDate(race));
      std::vector<RaceRunner>& horses = *race.Horses;
      for (size_t i = 0; i < horses.size(); ++i) {
        RaceRunner& horse = horses[i];
        // Unused horse numbers leave blank entries; they get no figures and no entry in runCounts,
        // which therefore holds one count per runner with a line, in card order.
        if (horse.RawLine.empty()) continue;
        careers.RunsBefore(horse.HorseId, day.Date, raceDay, runs);
        ComputeRunnerIndexesOf(horse, runs, race.ClassRank);
        horse.RaceFinish = i < finishes.size() ? finishes[i] : 0;
        runCounts.push_back(static_cast<int32_t>(runs.size()));
      }
    }
  }
  return TakeFiguredDay(day, runCounts);
}

}  // namespace kv
