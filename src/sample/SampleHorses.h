#pragma once

#include <string>
#include <vector>

#include "sample/SampleNames.h"
#include "sample/SampleRandom.h"

namespace kv::sample {

// Classes a JRA flat horse moves through by winning.
enum HorseClass { kUnraced = 0, kMaiden = 1, kOneWin = 2, kTwoWins = 3, kThreeWins = 4, kOpen = 5 };
constexpr int kClassCount = 6;

struct Horse {
  std::string id;    // registration number: birth year + six digits
  std::string name;  // Shift-JIS katakana
  int birthYear = 0;
  int sex = 1;  // 1 colt, 2 filly, 3 gelding
  int colour = 1;
  int trainer = 0;
  int region = 1;  // the trainer's: 1 east, 2 west
  int ability = 0;
  int turf = 0;  // performance on turf and on dirt, relative (0 = suits best)
  int dirt = 0;
  int bestDistance = 1600;
  int style = 2;  // 1 front runner, 2 stalker, 3 mid-field, 4 closer
  int bodyWeight = 470;
  int jumpSkill = 0;
  int wins = 0;  // JRA flat wins, which set the class
  int jumpWins = 0;
  int starts = 0;
  int lastRun = 0;   // day serial of the last run, 0 before the first
  int readyDay = 0;  // day serial from which it may run
  bool jumper = false;
  bool retired = false;
  int bucket = -1;  // pool bookkeeping
  int bucketSlot = -1;

  int Age(int year) const { return year - birthYear; }
  int Class() const;
};

// What a race asks of its field.
struct FieldRequest {
  std::vector<int> buckets;  // pool buckets that may enter (see HorsePool::Bucket)
  int count = 0;             // runners wanted
  int minimum = 5;
  bool fillies = false;
  bool turf = true;
  bool jump = false;
  int distance = 1600;
  int region = 0;          // course region, 0 = both
  bool byAbility = false;  // stakes: the best horses come
  int day = 0;             // day serial
};

// Every horse the sample has registered, with the active ones sorted into buckets by age group and
// class so that a race finds its field without looking at the whole population.
class HorsePool {
 public:
  HorsePool(SampleRandom random, NameMaker& names, int trainerCount);

  static constexpr int kAgeGroups = 3;  // 2-year-olds, 3-year-olds, older
  static int Bucket(int ageGroup, int horseClass) { return ageGroup * kClassCount + horseClass; }
  static constexpr int kJumpMaidenBucket = kAgeGroups * kClassCount;
  static constexpr int kJumpWinnerBucket = kJumpMaidenBucket + 1;
  static constexpr int kBucketCount = kJumpWinnerBucket + 1;

  // The horses that race in the first year: crops of 2- to 8-year-olds at plausible classes.
  void Seed(int year, int firstDaySerial);
  // New year: the year's 2-year-old crop is registered, everyone moves up an age group, the old
  // and the unsuccessful retire.
  void StartYear(int year);
  // End of the 3-year-old maiden races: most horses still without a win leave the JRA.
  void EndMaidenSeason(int year);

  // Picks up to request.count runners; fewer when the buckets cannot fill the field.
  std::vector<int> SelectField(const FieldRequest& request);
  // After a run: class, rest, retirement and a change to jumps follow from the result.
  void RecordRun(int horse, int finish, bool jump, int daySerial, int year);
  // A run outside the JRA (local or overseas): rest follows, the class does not change.
  void RecordOutsideRun(int horse, int daySerial);

  Horse& operator[](int i) { return m_horses[static_cast<size_t>(i)]; }
  const Horse& operator[](int i) const { return m_horses[static_cast<size_t>(i)]; }
  int BucketSize(int bucket) const { return static_cast<int>(m_buckets[bucket].size()); }

 private:
  void AddCrop(int birthYear, int count, int readyFrom, int readySpan);
  int NewHorse(int birthYear, int readyDay);
  void Place(int horse);
  void Remove(int horse);
  void Retire(int horse);
  int BucketOf(const Horse& horse) const;
  int Score(const Horse& horse, const FieldRequest& request);

  SampleRandom m_random;
  NameMaker& m_names;
  int m_trainerCount;
  int m_year = 0;
  std::vector<Horse> m_horses;
  std::vector<int> m_buckets[kBucketCount];
  std::vector<int> m_serialByYear;
  std::vector<int> m_seen;  // selection number that last looked at each horse
  int m_selection = 0;
};

}  // namespace kv::sample
