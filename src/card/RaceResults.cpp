/*
 * Looks up a finished race's positions and going in the stored meeting files, and cuts or formats
 * short race texts. Both lookups split the race head, give 0 for a day and race that ValidSlot
 * refuses, and then read fixed-width fields from the line at the computed slot.
 */
#include "card/RaceResults.h"

#include "card/IndexMath.h"
#include "store/JvRecord.h"

namespace kv {
namespace {

struct RaceHeadParts {
  std::string_view year;
  int course = 0;
  int kai = 0;
  int day = 0;
  int race = 0;
};

RaceHeadParts SplitRaceHead(std::string_view head) {
  return {RecordYear(head), FieldInt(head, 20, 2), FieldInt(head, 22, 2), FieldInt(head, 24, 2),
          FieldInt(head, 26, 2)};
}

}  // namespace

int GetTyakuArray(std::string_view raceHead, std::array<int32_t, 18>& finishes,
                  const CardSources& sources) {
  // Cleared before the checks, so a return of 0 leaves no positions of an earlier race in the
  // caller's array.
  finishes.fill(0);
  RaceHeadParts parts = SplitRaceHead(raceHead);
  if (!ValidSlot(parts.day, parts.race)) return 0;
  const CachedLineFile* su = sources.MeetingFile(false, parts.year, parts.course, parts.kai);
  const size_t first = RunnerSlot(parts.day, parts.race);
  if (!su || !su->HasLine(first)) return 0;
  int count = 0;
  for (size_t i = 0; i < 18; ++i) {
    std::string_view runner = su->Line(first + i);
    if (runner.substr(0, 3) != "SE7") continue;
    ++count;
    const int horse = FieldInt(runner, 29, 2);
    // The runner is already counted, so a horse number outside 1 to 18 raises the count without
    // writing past the array. Horse 5 finishing third sets element 4 to 3.
    if (horse >= 1 && horse <= 18)
      finishes[static_cast<size_t>(horse - 1)] = FieldInt(runner, 335, 2);
  }
  return count;
}

int GetBabaJoutai(std::string_view raceHead, const CardSources& sources) {
  RaceHeadParts parts = SplitRaceHead(raceHead);
  if (!ValidSlot(parts.day, parts.race)) return 0;
  const CachedLineFile* sr = sources.MeetingFile(true, parts.year, parts.course, parts.kai);
  if (!sr) return 0;
  std::string_view race = sr->Line(RaceSlot(parts.day, parts.race));
  if (race.substr(0, 3) != "RA7") return 0;
  const int track = FieldInt(race, 706, 2);
  // Each surface has its own digit in the record: track code 17 reads position 889, code 24 reads
  // 890.
  if (IsTurfTrack(track)) return FieldInt(race, 889, 1);
  if (IsDirtTrack(track)) return FieldInt(race, 890, 1);
  return 0;
}

std::string SetdataRace(std::string_view raceLine) { return std::string(raceLine.substr(0, 32)); }

std::string SlashDate(std::string_view date) {
  if (date.size() != 8) return std::string(date);
  return std::string(date.substr(0, 4)) + "/" + std::string(date.substr(4, 2)) + "/" +
         std::string(date.substr(6, 2));
}

}  // namespace kv
