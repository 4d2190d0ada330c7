#pragma once

#include <string>

#include "sample/SampleOdds.h"
#include "sample/SamplePeople.h"
#include "sample/SampleRace.h"

namespace kv::sample {

// Where a race was run, as its records name it.
struct RaceContext {
  std::string date;  // yyyymmdd
  int weekdayCode = 0;
  int meeting = 0;
  int day = 0;
  DayGoing going;
};

// The standing record of one layout and the race that set it.
struct CourseRecord {
  int course = 0;
  int distance = 0;
  int track = 0;
  int tenths = 0;
  std::string date = "00000000";
  int meeting = 0;
  int day = 0;
  int raceNo = 0;
  std::string raceName;  // Shift-JIS
  char grade = ' ';
  int raceType = 0;
  DayGoing going;
  std::string horseId = "0000000000";
  std::string horseName;
  int sex = 0;
  std::string trainerCode = "00000";
  std::string trainerName;
  int weight = 0;
  std::string jockeyCode = "00000";
  std::string jockeyName;
};

struct RecordSources {
  const HorsePool& horses;
  const People& people;
  int year = 0;  // for ages
};

// Data kinds: '7' results, '1' runners announced, '2' final field, 'A' local, 'B' overseas,
// flash results '6'. `created` is the creation date yyyymmdd.
std::string MakeRaRecord(const RaceContext& context, const RaceOutcome& race, char kind,
                         const std::string& created);
std::string MakeSeRecord(const RaceContext& context, const RaceOutcome& race, const Runner& runner,
                         char kind, const std::string& created, const RecordSources& sources);
std::string MakeHrRecord(const RaceContext& context, const RaceOutcome& race,
                         const Payouts& payouts, char kind, const std::string& created);
// `announced` is MMDDhhmm, or "00000000" for final odds.
std::string MakeO1Record(const RaceContext& context, const RaceOutcome& race, char kind,
                         const std::string& created, const std::string& announced);
std::string MakeKsRecord(const Jockey& jockey, char kind, const std::string& created, int year,
                         const People& people);
std::string MakeRcRecord(const CourseRecord& record, char kind, const std::string& created);

}  // namespace kv::sample
