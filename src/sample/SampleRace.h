#pragma once

#include <array>
#include <string>
#include <vector>

#include "sample/SampleHorses.h"
#include "sample/SamplePeople.h"
#include "sample/SampleRandom.h"

namespace kv::sample {

constexpr int kMaxPoints = 13;

// What a race is: conditions, course layout, name. Filled by the race planner.
struct RacePlan {
  std::string courseCode;  // the record's two course characters ("05", "44", "C7")
  int course = 0;          // JRA course code 1-10, 0 for a race outside the JRA
  int raceNo = 0;
  int raceType = 0;   // 11-14 flat, 18-19 jumps
  int condition = 0;  // 701 newcomers, 703 maidens, 5, 10, 16 winners' classes, 999 open
  char grade = ' ';
  std::string name;     // Shift-JIS, empty for a race without a name
  std::string bracket;  // Shift-JIS text of the name's brackets
  int specialNo = 0;
  int running = 0;
  bool jump = false;
  int layout = -1;  // index into FlatLayouts() or JumpLayouts(), -1 outside the JRA
  int distance = 0;
  int track = 0;
  int recordTenths = 0;  // the layout's record when the race starts
  int weightType = 4;
  std::string symbol = "000";
  bool fillies = false;
  int startTime = 0;  // hhmm
  int prize = 0;      // winner's prize, 100 yen
  std::string courseKind = "  ";
};

// Weather and ground of one course on one day.
struct DayGoing {
  int weather = 1;  // 1 fine, 2 cloudy, 3 rain, 4 drizzle, 5 snow, 6 light snow
  int turf = 1;     // 1 good, 2 yielding, 3 soft, 4 heavy
  int dirt = 1;
  int turfVariant = 0;  // tenths of a per mille added to every time on the surface that day
  int dirtVariant = 0;
};

// A horse from outside the JRA pool (local and overseas races).
struct Outsider {
  std::string id;  // "0000000000" when it has no registration number
  std::string name;
  int ability = 0;
  int sex = 1;
  int age = 4;
  std::string jockeyCode;
  std::string jockeyName;
};

struct Runner {
  int horse = -1;   // index into the pool, -1 for an outsider
  int jockey = -1;  // index into the jockeys, -1 for an outsider's rider
  Outsider outsider;
  int horseNo = 0;
  int bracket = 0;
  int weight = 0;  // carried, tenths of a kilogram
  int bodyWeight = 0;
  int bodyChange = 0;
  int expected = 0;  // performance as the market sees it
  int perf = 0;      // performance on the day
  int abnormality = 0;
  int arrival = 0;
  int finish = 0;
  bool deadHeat = false;
  int time = 0;  // tenths
  int last3F = 0;
  int last4F = 0;
  int style = 2;
  int early = 0;  // tenths behind the leader early on, 600 m out and at the line
  int turn = 0;
  int behind = 0;
  int stopPoint = 0;                    // a runner that stopped has no position from this point on
  std::array<int, kMaxPoints> order{};  // index p - 1 for measuring point p
  std::array<int, kMaxPoints> lane{};
  long long market = 0;  // market's win chance, parts per 10^9
  int winOdds = 0;       // tenths
  int popularity = 0;
  int placeLow = 0;
  int placeHigh = 0;
  int prize = 0;  // 100 yen

  bool Started() const { return abnormality == 0 || abnormality >= 4; }
  bool Arrived() const { return arrival > 0; }
};

// A race after it has been run (or, for entries, after the draw).
struct RaceOutcome {
  RacePlan plan;
  std::vector<Runner> runners;  // by horse number once numbers are drawn
  std::array<int, 25> laps{};
  int first3F = 0;
  int first4F = 0;
  int last3F = 0;
  int last4F = 0;
  int points = 0;
  bool newRecord = false;
  bool hasPosition = false;
  int Starters() const;
  int Finishers() const;
};

// Horse numbers at random, brackets by the JRA rule for the field size.
void DrawNumbers(std::vector<Runner>& runners, SampleRandom& random);
int BracketOf(int horseNo, int fieldSize);

// Performance of a pool horse in a race: ability, age, surface, distance and its rider.
int ExpectedPerformance(const Horse& horse, const RacePlan& plan, int year, int month,
                        int jockeySkill);

// Runs the race: abnormalities, finishing order, times against the record (a new record now and
// then), laps, running orders and lanes at the measuring points, last three furlongs.
void RunRace(RaceOutcome& race, const DayGoing& going, SampleRandom& random);

// Distance from the start of measuring point p (1 = the finish) for a race of `points` points.
int PointPosition(int distance, int points, int p);

}  // namespace kv::sample
