/*
 * Builds the trainers and riders of the sample and keeps the riders' finishing counts. The
 * constructor fills both lists and gives each first rider a made-up career; StartYear shifts the
 * yearly counts and retires a few riders, StartSpringLicences adds beginners, and CountRide books
 * one ride. Retired riders stay in the list, so an index keeps its meaning, though adding riders
 * may move the objects and end references to them.
 */
#include "sample/SamplePeople.h"

#include "sample/RecordBuffer.h"

namespace kv::sample {
namespace {

constexpr int kTrainers = 200;
constexpr int kFirstJockeys = 132;
constexpr int kNewJockeysPerYear = 6;

int FinishSlot(int finish) { return finish >= 1 && finish <= 5 ? finish - 1 : 5; }

}  // namespace

People::People(SampleRandom random, NameMaker& names, int firstYear)
    : m_random(random), m_names(names) {
  for (int i = 0; i < kTrainers; ++i) {
    NameMaker::Person person = m_names.PersonName();
    m_trainers.push_back({Digits(1000 + i * 3, 5), person.fullName, person.shortName, 1 + i % 2});
  }
  for (int i = 0; i < kFirstJockeys; ++i) {
    m_jockeys.push_back(NewJockey(firstYear - m_random.Between(1, 25), firstYear));
  }
}

Jockey People::NewJockey(int licensedYear, int firstYear) {
  Jockey jockey;
  // Steps of at least one keep the codes rising and unique.
  m_nextJockeyCode += m_random.Between(1, 9);
  jockey.code = Digits(m_nextJockeyCode, 5);
  NameMaker::Person person = m_names.PersonName();
  jockey.name = person.fullName;
  jockey.shortName = person.shortName;
  jockey.region = m_random.Between(1, 2);
  jockey.sex = m_random.Chance(40) ? 2 : 1;
  jockey.jumps = m_random.Chance(170);
  // A few riders carry most of the good mounts.
  const int roll = m_random.Below(1000);
  jockey.skill = roll < 60    ? m_random.Between(30, 40)
                 : roll < 300 ? m_random.Between(15, 30)
                              : m_random.Between(0, 15);
  if (jockey.jumps) jockey.skill = m_random.Between(0, 12);
  // Days stop at 28 so that the date exists in every month.
  jockey.born = Digits(licensedYear - m_random.Between(18, 21), 4) +
                Digits(m_random.Between(1, 12), 2) + Digits(m_random.Between(1, 28), 2);
  jockey.licensed = Digits(licensedYear, 4) + "0301";
  jockey.trainer = m_random.Below(kTrainers);
  if (firstYear > licensedYear) {
    // Rides before the sample's first year, in proportion to years and skill.
    const int seasons = firstYear - licensedYear;
    // Ten seasons at skill 20 give 3900 rides at 120 per mille: 468 wins, then 444, 421, 397 and
    // 374 for the next places, and 1796 unplaced.
    const int rides = seasons * (150 + jockey.skill * 12);
    const int winShare = 40 + jockey.skill * 4;  // per mille of rides won
    const int wins = rides * winShare / 1000;
    jockey.flatCareer = {wins, wins * 95 / 100, wins * 90 / 100, wins * 85 / 100, wins * 80 / 100,
                         0};
    int placed = 0;
    for (int i = 0; i < 5; ++i) placed += jockey.flatCareer[i];
    jockey.flatCareer[5] = rides > placed ? rides - placed : 0;
  }
  return jockey;
}

void People::StartYear(int year, const std::string& firstDay) {
  for (Jockey& jockey : m_jockeys) {
    if (!jockey.active) continue;
    jockey.lastYear = jockey.countsYear == year - 1 ? jockey.thisYear : FinishCounts{};
    jockey.thisYear = {};
    jockey.countsYear = year;
  }
  // The year's retirements: the weakest riders of the longest careers first of all, at random.
  int retiring = kNewJockeysPerYear;
  for (size_t i = 0; i < m_jockeys.size() && retiring > 0; ++i) {
    // With 132 riders in 2020 the walk visits 40, 77, 114, 19 and so on; the year moves the
    // starting point. Skill and luck decide, so fewer than six may go.
    Jockey& jockey = m_jockeys[(i * 37 + static_cast<size_t>(year)) % m_jockeys.size()];
    if (jockey.active && jockey.skill < 20 && m_random.Chance(150)) {
      jockey.active = false;
      jockey.retiredOn = firstDay;
      jockey.rodeThisWeek = true;  // one last record says so
      --retiring;
    }
  }
}

void People::StartSpringLicences(int year) {
  for (int i = 0; i < kNewJockeysPerYear; ++i) {
    Jockey jockey = NewJockey(year, year);
    jockey.countsYear = year;
    m_jockeys.push_back(jockey);
  }
}

void People::CountRide(int jockey, int finish, bool jump, int year) {
  Jockey& j = m_jockeys[static_cast<size_t>(jockey)];
  // Catches a rider whose counts still belong to another year; once StartYear has moved them on,
  // this does nothing. A gap of more than one year leaves last year's counts empty.
  if (j.countsYear != year) {
    j.lastYear = j.countsYear == year - 1 ? j.thisYear : FinishCounts{};
    j.thisYear = {};
    j.countsYear = year;
  }
  const int slot = FinishSlot(finish);
  // Jump rides count for the career alone, not for the year.
  if (jump) {
    ++j.jumpCareer[slot];
  } else {
    ++j.flatCareer[slot];
    ++j.thisYear[slot];
  }
  j.rodeThisWeek = true;
}

}  // namespace kv::sample
