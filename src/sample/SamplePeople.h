#pragma once

#include <array>
#include <string>
#include <vector>

#include "sample/SampleNames.h"
#include "sample/SampleRandom.h"

namespace kv::sample {

// Finishing counts as jockey records keep them: 1st, 2nd, 3rd, 4th, 5th, unplaced.
using FinishCounts = std::array<int, 6>;

struct Trainer {
  std::string code;  // five digits
  std::string name;  // Shift-JIS
  std::string shortName;
  int region = 1;  // 1 Miho (east), 2 Ritto (west)
};

struct Jockey {
  std::string code;  // five digits
  std::string name;  // Shift-JIS
  std::string shortName;
  int region = 1;
  int skill = 0;  // added to a mount's performance, 0-40
  bool jumps = false;
  int sex = 1;
  std::string born;       // yyyymmdd
  std::string licensed;   // yyyymmdd
  std::string retiredOn;  // yyyymmdd once retired
  int trainer = 0;
  bool active = true;
  bool delivered = false;     // a jockey record has gone out already
  bool rodeThisWeek = false;  // needs an updated jockey record
  int countsYear = 0;         // the year `thisYear` counts
  FinishCounts flatCareer{};
  FinishCounts jumpCareer{};
  FinishCounts thisYear{};
  FinishCounts lastYear{};
};

// The trainers and jockeys of the sample. Jockeys join in March and leave at the year's end, so
// that the riding population stays about the size of the real one.
class People {
 public:
  People(SampleRandom random, NameMaker& names, int firstYear);

  const std::vector<Trainer>& Trainers() const { return m_trainers; }
  std::vector<Jockey>& Jockeys() { return m_jockeys; }
  const std::vector<Jockey>& Jockeys() const { return m_jockeys; }

  // Called once on the first race day of each year and of each March.
  void StartYear(int year, const std::string& firstDay);
  void StartSpringLicences(int year);
  // Adds one ride to a jockey's counts (`finish` 0 for a runner without a position).
  void CountRide(int jockey, int finish, bool jump, int year);

 private:
  // A rider licensed in `licensedYear`, with the career counts of the seasons before `firstYear`.
  Jockey NewJockey(int licensedYear, int firstYear);

  SampleRandom m_random;
  NameMaker& m_names;
  std::vector<Trainer> m_trainers;
  std::vector<Jockey> m_jockeys;
  int m_nextJockeyCode = 600;
};

}  // namespace kv::sample
