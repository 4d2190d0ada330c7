#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "base/ProgramContext.h"
#include "card/CardReadCache.h"

namespace kv {

class HorseIndexPair;

// What one race card build reads: the store under context.DataDir (through `cache`, so each file
// is read once), the reference lists loaded at start-up (RecordTimeList, FurlongStdList,
// TrackVariantList; PositionIndex when held) and the meeting day being shown
// (CurrentMeetingDay.Date).
// Nothing here is written. Create one per build (or per batch); the horse index files it opens
// are closed when it goes.
class CardSources {
 public:
  CardSources(const ProgramContext& context, CardReadCache& cache);
  ~CardSources();
  CardSources(const CardSources&) = delete;
  CardSources& operator=(const CardSources&) = delete;

  const ProgramContext& context;
  CardReadCache& cache;

  // The lines of a JRA meeting's results file (SR when `races`, else SU) of year "yyyy", course
  // 1-10 and meeting number; nullptr when the file is missing or the parts name no store file.
  // Their line spans come from the year's spans file where it holds them (LineSpansFile).
  const CachedLineFile* MeetingFile(bool races, std::string_view year, int course,
                                    int meeting) const;
  // The lines of a local track's (two-character course code) or, with `overseas`, an overseas
  // year's race or runner file; nullptr when missing.
  const CachedLineFile* OtherFile(bool races, bool overseas, std::string_view year,
                                  std::string_view courseCode) const;

  // The position line of a race (its RaceKey), from PositionIndex when the program holds it (after
  // a registration or a download), else looked up in Data/position.dat through the read cache;
  // nullopt when the race has no position data. Valid until the next BeginBuild of the cache or
  // change of PositionIndex. Throws KvError for a damaged position file.
  std::optional<std::string_view> PositionLine(std::string_view raceKey) const;

  // The run codes of a horse (10-digit registration number) in the horse index, oldest first;
  // none for a horse not in the index or a number that is not ten digits. Each index pair is
  // opened once per build. Throws KvError when the horse's chain is broken.
  std::vector<std::string> HorseRuns(std::string_view registrationNumber) const;

 private:
  const CachedLineFile* FindMeetingFile(bool races, std::string_view year, int course,
                                        int meeting) const;

  mutable std::unordered_map<std::string, std::unique_ptr<HorseIndexPair>> m_horsePairs;
  // Meeting files looked up in the cache's current build, by year, course, meeting and kind: a
  // card looks the same few hundred files up thousands of times.
  mutable std::unordered_map<uint32_t, const CachedLineFile*> m_meetingFiles;
  mutable uint64_t m_meetingFilesBuild = 0;
};

// Slots of the JRA results files: 12 races per day in SR, 18 horse numbers per race in SU.
inline size_t RaceSlot(int day, int race) {
  return static_cast<size_t>((day - 1) * 12 + (race - 1));
}
inline size_t RunnerSlot(int day, int race) {
  return static_cast<size_t>((day - 1) * 216 + (race - 1) * 18);
}
// Whether day and race can address a slot at all (1-based, race 1-12).
inline bool ValidSlot(int day, int race) { return day >= 1 && race >= 1 && race <= 12; }

}  // namespace kv
