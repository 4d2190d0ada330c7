/*
 * Makes up a population of racehorses and picks race fields from it. A horse is known by its index
 * in m_horses, which only grows, so an index stays valid after retirement. Active horses also sit
 * in one bucket each, chosen by jumping record or by age group and flat class; SelectField draws
 * from these buckets and RecordRun moves a horse to its new one. Seed and StartYear set m_year
 * before placing horses, because the age group is reckoned from it.
 */
#include "sample/SampleHorses.h"

#include <algorithm>
#include <cstdlib>

#include "sample/RecordBuffer.h"
#include "sample/SampleCalendar.h"

namespace kv::sample {
namespace {

constexpr int kCropSize = 5000;
constexpr int kFirstRest = 14;  // days between runs that a trainer accepts
constexpr int kShortRest = 7;   // when a field cannot be filled otherwise

int AgeGroup(int age) { return age <= 2 ? 0 : age == 3 ? 1 : 2; }

// 2-year-olds debut from June of their year until the next March.
constexpr int kDebutWindow = 300;
int DebutWindowStart(int year) { return DaySerial(MakeDate(year, 6, 1)); }

}  // namespace

int Horse::Class() const {
  // Only flat wins count: one win gives 0 + 1 + 1 = kOneWin and three give kThreeWins.
  if (wins >= 4) return kOpen;
  if (wins > 0) return kUnraced + 1 + wins;
  return starts > 0 ? kMaiden : kUnraced;
}

HorsePool::HorsePool(SampleRandom random, NameMaker& names, int trainerCount)
    : m_random(random), m_names(names), m_trainerCount(trainerCount) {}

// Registers the horse but puts it in no bucket: the caller must finish its record and then call
// Place. birthYear must be 1990 or later, as the slot is an unsigned offset from that year.
int HorsePool::NewHorse(int birthYear, int readyDay) {
  const size_t yearSlot = static_cast<size_t>(birthYear - 1990);
  if (m_serialByYear.size() <= yearSlot) m_serialByYear.resize(yearSlot + 1, 0);
  const int serial = m_serialByYear[yearSlot]++;
  Horse horse;
  // Home-bred horses count from 100000, imported ones from 110000, as registration numbers do.
  const bool imported = m_random.Chance(40);
  // Both kinds draw on one serial per birth year, so ids cannot clash while a year has fewer than
  // 10000 horses: serial 12 of 2020 becomes 2020100012 or 2020110012.
  horse.id = Digits(birthYear, 4) + Digits((imported ? 110000 : 100000) + serial, 6);
  horse.name = m_names.HorseName();
  horse.birthYear = birthYear;
  horse.sex = m_random.Chance(480) ? 2 : 1;
  horse.colour = m_random.Between(1, 7);
  horse.trainer = m_random.Below(m_trainerCount);
  horse.region = 1 + horse.trainer % 2;
  horse.ability = 470 + m_random.Spread(210);
  if (m_random.Chance(30)) horse.ability += m_random.Between(60, 200);
  // Most horses suit one surface clearly; a few handle both.
  const int loss = m_random.Between(20, 110);
  if (m_random.Chance(500)) {
    horse.dirt = -loss;
  } else {
    horse.turf = -loss;
  }
  horse.bestDistance = 1000 + 100 * m_random.Between(0, 14) + 100 * m_random.Between(0, 8);
  horse.style = 1 + m_random.Below(1000) / 250;
  horse.bodyWeight = 440 + m_random.Spread(70) + (horse.sex == 1 ? 20 : 0);
  horse.jumpSkill = m_random.Between(0, 150);
  horse.readyDay = readyDay;
  m_horses.push_back(std::move(horse));
  return static_cast<int>(m_horses.size()) - 1;
}

void HorsePool::AddCrop(int birthYear, int count, int readyFrom, int readySpan) {
  for (int i = 0; i < count; ++i) {
    // Most debut in their 2-year-old summer and autumn, the rest in the next spring.
    const int delay =
        m_random.Chance(650) ? m_random.Below(readySpan * 6 / 10) : m_random.Below(readySpan);
    Place(NewHorse(birthYear, readyFrom + delay));
  }
}

void HorsePool::Seed(int year, int firstDaySerial) {
  m_year = year;
  AddCrop(year - 2, kCropSize, DebutWindowStart(year), kDebutWindow);
  struct OlderCrop {
    int age;
    int count;
    int classShare[kClassCount];  // per mille: unraced, maiden, 1, 2, 3 wins, open
  };
  const OlderCrop crops[] = {
      {3, 4200, {250, 550, 180, 20, 0, 0}},  {4, 1900, {0, 0, 450, 280, 140, 130}},
      {5, 1300, {0, 0, 380, 300, 160, 160}}, {6, 800, {0, 0, 350, 300, 170, 180}},
      {7, 400, {0, 0, 300, 300, 200, 200}},  {8, 150, {0, 0, 250, 300, 200, 250}}};
  for (const OlderCrop& crop : crops) {
    for (int i = 0; i < crop.count; ++i) {
      const int index = NewHorse(year - crop.age, firstDaySerial);
      // Taken after NewHorse has returned, since its push_back can move the vector and leave an
      // older reference dangling.
      Horse& horse = m_horses[static_cast<size_t>(index)];
      int roll = m_random.Below(1000);
      int horseClass = 0;
      // Walks down the shares until the roll fits, which works because each row adds up to 1000.
      // For a 3-year-old, a roll of 820 leaves 570 after unraced and 20 after maiden; 20 is below
      // 180, so the horse is kOneWin.
      while (horseClass < kClassCount - 1 && roll >= crop.classShare[horseClass]) {
        roll -= crop.classShare[horseClass];
        ++horseClass;
      }
      horse.wins = horseClass <= kMaiden ? 0 : horseClass - 1;
      if (horseClass == kOpen) horse.wins += m_random.Below(3);
      horse.starts = horseClass == kUnraced ? 0 : horse.wins + m_random.Between(1, 4 * crop.age);
      // Better horses have won more: lift them so that classes and ability agree.
      horse.ability += horse.wins * 35;
      if (horseClass == kUnraced) horse.readyDay = firstDaySerial + m_random.Below(90);
      if (horse.starts > 0) horse.lastRun = firstDaySerial - m_random.Between(7, 70);
      if (crop.age >= 4 && m_random.Chance(70)) {
        horse.jumper = true;
        horse.jumpWins = m_random.Chance(400) ? m_random.Between(1, 4) : 0;
      }
      // Placed last, because the bucket follows from the wins, starts and jumper flag set above.
      Place(index);
    }
  }
}

void HorsePool::StartYear(int year) {
  m_year = year;
  for (int i = 0; i < static_cast<int>(m_horses.size()); ++i) {
    Horse& horse = m_horses[static_cast<size_t>(i)];
    if (horse.retired) continue;
    const int age = horse.Age(year);
    const bool old = age >= 9 || (age == 8 && m_random.Chance(500));
    if (old || (age >= 4 && horse.wins == 0 && !horse.jumper)) {
      Retire(i);
    } else {
      // Placed again because the age group may have moved with m_year. Remove still finds the old
      // entry, as it uses the stored bucket and slot.
      Remove(i);
      Place(i);
    }
  }
  AddCrop(year - 2, kCropSize, DebutWindowStart(year), kDebutWindow);
}

void HorsePool::EndMaidenSeason(int year) {
  for (int i = 0; i < static_cast<int>(m_horses.size()); ++i) {
    Horse& horse = m_horses[static_cast<size_t>(i)];
    if (horse.retired || horse.jumper || horse.wins > 0 || horse.Age(year) != 3) continue;
    // Below 750 the horse retires, from 750 to 849 it turns to jumping, and from 850 it stays on
    // the flat, where StartYear retires it at 4 if it is still winless.
    const int roll = m_random.Below(1000);
    if (roll < 750) {
      Retire(i);
    } else if (roll < 850) {
      Remove(i);
      horse.jumper = true;
      Place(i);
    }
  }
}

int HorsePool::BucketOf(const Horse& horse) const {
  if (horse.jumper) return horse.jumpWins > 0 ? kJumpWinnerBucket : kJumpMaidenBucket;
  // A 4-year-old with two wins lands in 2 * 6 + 3 = 15; the jump buckets follow the flat ones at
  // 18 and 19.
  return Bucket(AgeGroup(horse.Age(m_year)), horse.Class());
}

void HorsePool::Place(int index) {
  Horse& horse = m_horses[static_cast<size_t>(index)];
  horse.bucket = BucketOf(horse);
  horse.bucketSlot = static_cast<int>(m_buckets[horse.bucket].size());
  m_buckets[horse.bucket].push_back(index);
}

void HorsePool::Remove(int index) {
  Horse& horse = m_horses[static_cast<size_t>(index)];
  if (horse.bucket < 0) return;
  std::vector<int>& bucket = m_buckets[horse.bucket];
  // Fills the gap with the last entry, so removal costs the same at any bucket size but changes
  // the order. Removing horse 4 from {4, 9, 7} leaves {7, 9}, and horse 7 now has slot 0.
  const int last = bucket.back();
  bucket[static_cast<size_t>(horse.bucketSlot)] = last;
  m_horses[static_cast<size_t>(last)].bucketSlot = horse.bucketSlot;
  bucket.pop_back();
  // Cleared after the move, because a horse that was itself last has just had its slot written
  // again.
  horse.bucket = -1;
  horse.bucketSlot = -1;
}

void HorsePool::Retire(int index) {
  Remove(index);
  m_horses[static_cast<size_t>(index)].retired = true;
}

int HorsePool::Score(const Horse& horse, const FieldRequest& request) {
  // Rest earns 3 points a day up to 56 days, and a horse that has never run gets the same full
  // 168.
  int score = horse.lastRun == 0 ? 168 : std::min(request.day - horse.lastRun, 56) * 3;
  if (request.jump) {
    score += horse.jumpSkill / 2;
  } else {
    score += 2 * (request.turf ? horse.turf : horse.dirt);
    score -= std::abs(request.distance - horse.bestDistance) / 8;
  }
  if (request.region == 0 || request.region == horse.region) score += 60;
  if (request.byAbility) score += 2 * (horse.ability - 450);
  return score + m_random.Below(120);
}

std::vector<int> HorsePool::SelectField(const FieldRequest& request) {
  struct Candidate {
    int horse;
    int score;
  };
  std::vector<Candidate> candidates;
  auto consider = [&](int index, int minRest) {
    const Horse& horse = m_horses[static_cast<size_t>(index)];
    if (horse.readyDay > request.day) return;
    // A horse refused here is not yet marked as seen, so the second pass with kShortRest can still
    // take it.
    if (horse.lastRun != 0 && request.day - horse.lastRun < minRest) return;
    if (request.fillies && horse.sex != 2) return;
    if (m_seen[static_cast<size_t>(index)] == m_selection) return;
    m_seen[static_cast<size_t>(index)] = m_selection;
    candidates.push_back({index, Score(horse, request)});
  };
  m_seen.resize(m_horses.size(), 0);
  // A new number makes the old marks stale without clearing m_seen. The first is 1, so 0 means
  // never looked at.
  ++m_selection;
  int total = 0;
  for (int bucket : request.buckets) total += BucketSize(bucket);
  if (total == 0) return {};
  auto horseAt = [&](int position) {
    for (int bucket : request.buckets) {
      // Treats the buckets as one long list: with sizes 10 and 20, position 12 is slot 2 of the
      // second.
      if (position < BucketSize(bucket)) return m_buckets[bucket][static_cast<size_t>(position)];
      position -= BucketSize(bucket);
    }
    return -1;
  };
  // For 16 runners this allows 90 draws, or 202 when byAbility wants a wider choice. Draws can
  // repeat a horse.
  const int draws = std::min(total, request.count * (request.byAbility ? 12 : 5) + 10);
  for (int i = 0; i < draws; ++i) consider(horseAt(m_random.Below(total)), kFirstRest);
  if (static_cast<int>(candidates.size()) < request.count) {
    // A thin class: look at every horse of the buckets, rested or nearly so.
    for (int position = 0; position < total; ++position) consider(horseAt(position), kShortRest);
  }
  std::stable_sort(candidates.begin(), candidates.end(),
                   [](const Candidate& a, const Candidate& b) { return a.score > b.score; });
  // Checked before lastRun is written, so a race that is not filled costs no horse its rest.
  if (static_cast<int>(candidates.size()) < request.minimum) return {};
  std::vector<int> field;
  for (const Candidate& c : candidates) {
    if (static_cast<int>(field.size()) == request.count) break;
    field.push_back(c.horse);
    m_horses[static_cast<size_t>(c.horse)].lastRun = request.day;
  }
  return field;
}

void HorsePool::RecordRun(int index, int finish, bool jump, int daySerial, int year) {
  Horse& horse = m_horses[static_cast<size_t>(index)];
  Remove(index);
  ++horse.starts;
  horse.lastRun = daySerial;
  if (finish == 1) {
    if (jump) {
      ++horse.jumpWins;
    } else {
      ++horse.wins;
    }
  }
  const int age = horse.Age(year);
  int retireChance = 8;
  if (age >= 7) retireChance = 60;
  if (age == 6) retireChance = 25;
  if (horse.jumper) retireChance = std::max(retireChance, 40);
  if (!horse.jumper && horse.wins == 0 && horse.starts >= 6 && finish > 5) retireChance = 45;
  if (m_random.Chance(retireChance)) {
    // The horse has already left its bucket, so the flag is enough and Place must not follow.
    horse.retired = true;
    return;
  }
  if (!horse.jumper && age >= 4 && (horse.wins == 1 || horse.wins == 2) && finish > 6 &&
      m_random.Chance(12)) {
    horse.jumper = true;
  }
  Place(index);
}

void HorsePool::RecordOutsideRun(int index, int daySerial) {
  Horse& horse = m_horses[static_cast<size_t>(index)];
  ++horse.starts;
  horse.lastRun = daySerial;
}

}  // namespace kv::sample
