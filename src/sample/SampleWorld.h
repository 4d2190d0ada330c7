#pragma once

#include <memory>
#include <string>
#include <vector>

#include "sample/SampleCalendar.h"
#include "sample/SampleGenerator.h"
#include "sample/SampleHorses.h"
#include "sample/SampleNames.h"
#include "sample/SampleOdds.h"
#include "sample/SampleOutput.h"
#include "sample/SamplePeople.h"
#include "sample/SampleProgram.h"
#include "sample/SampleRace.h"
#include "sample/SampleRecords.h"

namespace kv::sample {

// One race weekend: its race days in date order.
struct Weekend {
  std::vector<RaceDay> days;
};

// The records of one race day, collected while its races run.
struct DayRecords {
  std::string date;
  std::string ra, se, hr, o1;
};

// Everything the generator keeps between race days: horses, people, standing records, the
// random streams and the output. The weekly cycle is split over SampleWorld.cpp (running races),
// SampleWeek.cpp (results deliveries, local and overseas races) and SampleEntries.cpp (the coming
// weekend and its real-time data).
class SampleWorld {
 public:
  // `seedDay` is the first race day that is run: the population is seeded for its year.
  SampleWorld(const SampleOptions& options, std::chrono::sys_days seedDay);

  // Runs a weekend of results; writes it when `output` is set.
  void RunResultsWeekend(const Weekend& weekend, bool output, bool firstOutput);
  // The coming weekend: entries of both days, the first day's real-time odds and flash results.
  void RunEntriesWeekend(const Weekend& weekend);
  void Finish(const std::string& description);

  SampleSummary& Summary() { return m_summary; }

 private:
  struct CourseState {
    int moisture = 0;
  };
  struct DayState {
    std::vector<DayGoing> going;            // per course of the day
    std::vector<std::vector<int>> jockeys;  // riders at each course
  };

  // SampleWorld.cpp
  void StartDay(const RaceDay& day);
  DayState PrepareDay(const RaceDay& day);
  DayGoing GoingFor(int course, bool firstDayOfWeekend, int month);
  std::vector<std::vector<int>> JockeysFor(const RaceDay& day);
  // Plans a race, finds its field, draws numbers and riders; false when no field could be found.
  bool EnterRace(const RaceDay& day, int slotIndex, int raceNo, const DayState& state,
                 RaceOutcome& race);
  void AssignJockeys(RaceOutcome& race, const std::vector<int>& riders);
  // Runs an entered race and settles horses, riders and records.
  void RunEntered(RaceOutcome& race, const RaceDay& day, const CourseDay& course,
                  const DayGoing& going, bool output);
  void SettleRecord(const RaceOutcome& race, const RaceContext& context);
  RaceContext ContextFor(const RaceDay& day, const CourseDay& course, const DayGoing& going) const;
  RecordSources Sources() const { return {m_horses, m_people, m_year}; }

  // SampleWeek.cpp
  // `opening` is the standing record table before the week, for the first written week only.
  void WriteResultsWeek(const Weekend& weekend, const std::vector<DayRecords>& days,
                        const std::vector<CourseRecord>& opening);
  void RunOtherRaces(const Weekend& weekend);
  // Jockey records of the riders of the week (all active riders when `everyone`): first the new
  // ones (kind 1), then the updates (kind 2).
  std::pair<std::string, std::string> JockeyRecords(const std::string& created, bool everyone);

  // SampleEntries.cpp
  void WriteEntriesDay(const RaceDay& day, char kind, std::chrono::sys_days deliveryDay,
                       const std::vector<RaceOutcome>& races,
                       const std::vector<RaceContext>& contexts);
  void WriteRealtime(const RaceDay& day, const std::vector<RaceOutcome>& races,
                     const std::vector<RaceContext>& contexts, int runRaces);

  SampleOptions m_options;
  SampleRandom m_root;
  SampleRandom m_raceRandom;
  SampleRandom m_planRandom;
  SampleRandom m_weatherRandom;
  SampleRandom m_otherRandom;
  NameMaker m_names;
  People m_people;
  HorsePool m_horses;
  std::unique_ptr<SampleOutput> m_output;
  std::vector<CourseRecord> m_flatRecords;  // by FlatLayouts() index
  std::vector<CourseRecord> m_jumpRecords;  // by JumpLayouts() index
  std::vector<CourseRecord> m_weekRecords;  // new records of the week being run
  std::vector<Outsider> m_localJockeys;
  std::vector<Outsider> m_foreignJockeys;
  CourseState m_courses[11];
  int m_outsiders = 0;
  std::vector<int> m_ridesToday;  // by jockey  // registration serials of local horses
  int m_year = 0;
  bool m_springDone = false;
  bool m_maidenSeasonDone = false;
  SampleSummary m_summary;
};

}  // namespace kv::sample
