#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace kv {

// The meeting day the user works on, from the meeting selection through the meeting window to the
// race card, the horse history, the filters and the CSV export. They nest MeetingDay >
// MeetingCourse > MeetingRace > RaceRunner > PastRun. Texts are Shift-JIS bytes as cut from the
// records.

// One past run of a runner. Times in tenths of a second, distances in metres, ratios in per mille.
struct PastRun {
  uint8_t DefaultUse = 0;
  uint8_t UsePace = 0;
  uint8_t SameSurface = 0;
  uint8_t NearDistance = 0;
  uint8_t SameClass = 0;
  uint8_t UserUse = 0;
  uint8_t UseRating = 0;
  uint8_t JraFlat = 0;
  std::string RunKey;
  std::string RunDate;
  int32_t Course = 0;
  int32_t Kai = 0;
  int32_t Nichi = 0;
  int32_t RaceNo = 0;
  int32_t Distance = 0;
  int32_t TrackCode = 0;
  std::string CourseKey;
  int32_t ClassCode = 0;
  int32_t ClassRank = 0;
  std::string Grade;
  int32_t Weather = 0;
  int32_t Going = 0;
  int32_t RecTime = 0;
  int32_t RunTime = 0;
  int32_t Finish = 0;
  int32_t TrackVariant = 0;
  int32_t RecordRatio = 0;
  int32_t Level = 0;
  int32_t Waku = 0;
  int32_t Umaban = 0;
  std::string Jockey;
  int32_t RunDistance = 0;
  int32_t DistanceRatio = 0;
  int32_t SpeedRatio = 0;
  int32_t Speed = 0;
  int32_t FirstOrder = 0;
  int32_t LastLane = 0;
  int32_t Last3F = 0;
  int32_t Last3FAdj = 0;
  int32_t LastIndex = 0;
  int32_t RaceTen3F = 0;
  int32_t Ten3F = 0;
  int32_t TenIndex = 0;
};

// One runner of a race: one row of the race card.
struct RaceRunner {
  std::string RawLine;
  int32_t Waku = 0;
  int32_t Umaban = 0;
  std::string HorseId;
  std::string HorseName;
  std::string Jockey;
  std::string JockeyCode;
  std::string PrevJockey;
  std::string Trainer;
  std::vector<PastRun> Runs;  // newest first
  uint8_t Built = 0;
  int32_t PerfNew = 0;
  int32_t PerfMax = 0;
  int32_t PerfAve = 0;
  int32_t LevelMax = 0;
  int32_t LevelNew = 0;
  int32_t LevelAve = 0;
  int32_t Hosei = 0;
  std::string TenText;
  std::string TenIndexText;
  std::string LastText;
  std::string LastIndexText;
  std::string LossText;
  std::string LevelText;
  std::string PerfText;
  int32_t RaceFinish = -1;
};

// One race, filled from a stored "RA" record line.
struct MeetingRace {
  std::string Year;
  std::string MonthDay;
  std::string RaceLine;  // the line as read, CR LF appended
  std::string RaceNo;
  std::string CourseCode;
  int32_t Kai = 0;
  int32_t Nichi = 0;
  std::string RaceName;
  std::string NameKind;
  std::string Grade;
  std::string RaceType;
  std::string RaceSymbol;
  std::string WeightType;
  std::string ClassCode;
  int32_t ClassRank = 0;
  std::string TrackCode;
  std::string Distance;
  std::string CourseKind;
  int32_t Registered = 0;
  std::string StartTime;
  int32_t TurfGoing = 0;
  int32_t DirtGoing = 0;
  // Shared with the race card's own copy of the race, so runs gathered once stay with the runner.
  std::shared_ptr<std::vector<RaceRunner>> Horses = std::make_shared<std::vector<RaceRunner>>();
};

// One course of a meeting day.
struct MeetingCourse {
  std::string Slot;
  std::string PlaceName;
  std::string PlaceChar;
  int32_t Kai = 0;
  int32_t Nichi = 0;
  std::array<MeetingRace, 12> Races;  // race numbers 1-12
};

// One meeting day; everything but Line, ListLength and ListPos follows from Line.
struct MeetingDay {
  std::string Line;
  std::string Date;
  int32_t Year = 0;
  int32_t Month = 0;
  int32_t Day = 0;
  std::string Weekday;
  int32_t CourseCount = 0;
  bool EntriesOnly = false;
  int32_t ListLength = 0;
  int32_t ListPos = 0;
  std::vector<MeetingCourse> Courses;
};

}  // namespace kv
