/*
 * Runs the simulated racing world weekend by weekend and keeps what carries over: horses, jockeys,
 * course moisture and layout records. RunResultsWeekend drives each day through StartDay and
 * PrepareDay, then takes each race through EnterRace, which finds a field, and RunEntered, which
 * runs it and books the results. Weekends without output go through the same steps and change the
 * same state, but write nothing. Random numbers come from streams forked off one seed, so adding,
 * dropping or reordering draws changes everything later in that stream.
 */
#include "sample/SampleWorld.h"

#include <algorithm>

#include "sample/RecordBuffer.h"
#include "sample/SampleCourses.h"
#include "sample/SamplePositions.h"
#include "sample/SampleStakes.h"

namespace kv::sample {
namespace {

using std::chrono::days;

constexpr int kRacesPerDay = 12;
// JockeysFor moves riders between courses until each has this many, as far as the others can spare
// them.
constexpr int kFewestRiders = 24;

// Gives a layout a time to beat before any race is run. Horse, jockey and race keep their empty
// defaults, and the date is 1 January six years before the first year: 2020 gives "20140101".
CourseRecord StandingRecord(const Layout& layout, int firstYear) {
  CourseRecord record;
  record.course = layout.course;
  record.distance = layout.distance;
  record.track = layout.track;
  record.tenths = layout.recordTenths;
  record.date = Digits(firstYear - 6, 4) + "0101";
  return record;
}

// Rain by month, per mille of race days: the rainy season in June and July, typhoons in September.
int RainChance(int month) {
  if (month == 6 || month == 7) return 250;
  if (month == 9) return 180;
  return 110;
}

}  // namespace

// Members are initialised in the order the class declares them, not the order of this list. The
// root must come before its forks, the names before the people, and the people before the horses,
// which need the number of trainers.
SampleWorld::SampleWorld(const SampleOptions& options, std::chrono::sys_days seedDay)
    : m_options(options),
      m_root(options.seed),
      m_raceRandom(m_root.Fork(1)),
      m_planRandom(m_root.Fork(2)),
      m_weatherRandom(m_root.Fork(3)),
      m_otherRandom(m_root.Fork(4)),
      m_names(m_root.Fork(5)),
      m_people(m_root.Fork(6), m_names, YearOf(seedDay)),
      m_horses(m_root.Fork(7), m_names, static_cast<int>(m_people.Trainers().size())) {
  m_year = YearOf(seedDay);
  m_horses.Seed(m_year, DaySerial(seedDay));
  // Marks the yearly steps the seed day has already passed. A seed day in March leaves the spring
  // step open, so StartDay still takes it, while one in October counts the maiden season as over.
  m_springDone = MonthOf(seedDay) > 3;
  m_maidenSeasonDone = MonthOf(seedDay) >= 10;
  // The records are kept in layout order because a plan's `layout` indexes them directly, with
  // separate lists for flat and jump.
  for (const Layout& layout : FlatLayouts()) {
    m_flatRecords.push_back(StandingRecord(layout, options.firstYear));
  }
  for (const Layout& layout : JumpLayouts()) {
    m_jumpRecords.push_back(StandingRecord(layout, options.firstYear));
  }
  // Twenty riders for each kind of outside race, with codes from 05001 and 09001. Names are drawn
  // alternately from the shared name maker, so the order of the two draws matters.
  for (int i = 0; i < 20; ++i) {
    const NameMaker::Person local = m_names.PersonName();
    m_localJockeys.push_back({"", "", 0, 1, 0, "05" + Digits(i + 1, 3), local.shortName});
    const NameMaker::Person foreign = m_names.PersonName();
    m_foreignJockeys.push_back({"", "", 0, 1, 0, "09" + Digits(i + 1, 3), foreign.shortName});
  }
  m_output = std::make_unique<SampleOutput>(options.out);
}

// Takes the yearly steps on the first race day on or after their month, so days must come in date
// order. The year check comes first because it reopens the other two steps; a first race day late
// in the year would take all of them.
void SampleWorld::StartDay(const RaceDay& day) {
  const int year = YearOf(day.date);
  const int month = MonthOf(day.date);
  if (year != m_year) {
    m_year = year;
    m_horses.StartYear(year);
    m_people.StartYear(year, DateDigits(day.date));
    m_springDone = m_maidenSeasonDone = false;
  }
  if (month >= 3 && !m_springDone) {
    m_people.StartSpringLicences(year);
    m_springDone = true;
  }
  if (month >= 10 && !m_maidenSeasonDone) {
    m_horses.EndMaidenSeason(year);
    m_maidenSeasonDone = true;
  }
}

DayGoing SampleWorld::GoingFor(int course, bool firstDayOfWeekend, int month) {
  SampleRandom& random = m_weatherRandom;
  // A reference, so the moisture left by this day is the start for the course's next one.
  int& moisture = m_courses[course].moisture;
  if (firstDayOfWeekend) {
    moisture = random.Chance(150) ? random.Between(1, 5) : 0;  // rain during the week
  } else {
    // Ground dries by 2 a day: 5 left from the first day becomes 3, which without new rain means
    // turf 2 and dirt 3.
    moisture = std::max(0, moisture - 2);
  }
  DayGoing going;
  const bool rain = random.Chance(RainChance(month));
  if (rain) {
    // Added after drying, so a rainy day has a moisture of at least 2 and dirt is never at its
    // driest grade.
    moisture += random.Between(2, 6);
    const bool winter = month <= 2 || month == 12;
    // Codes 5 and 6 come up only from December to February, on about a tenth of the wet days.
    going.weather = winter && random.Chance(100) ? random.Between(5, 6) : random.Between(3, 4);
  } else {
    going.weather = random.Chance(600) ? 1 : 2;
  }
  // Turf stays in its first grade up to a moisture of 2, while dirt leaves it at 1.
  going.turf = moisture <= 2 ? 1 : moisture <= 4 ? 2 : moisture <= 7 ? 3 : 4;
  going.dirt = moisture == 0 ? 1 : moisture <= 2 ? 2 : moisture <= 4 ? 3 : 4;
  going.turfVariant = random.Spread(60);
  going.dirtVariant = random.Spread(60);
  return going;
}

// Returns one list of jockey indexes for each course, in the order of `day.courses`. Each active
// jockey lands in exactly one list.
std::vector<std::vector<int>> SampleWorld::JockeysFor(const RaceDay& day) {
  const size_t courses = day.courses.size();
  std::vector<std::vector<int>> riders(courses);
  const auto& jockeys = m_people.Jockeys();
  for (size_t j = 0; j < jockeys.size(); ++j) {
    const Jockey& jockey = jockeys[j];
    if (!jockey.active) continue;
    // The same course on every day of a weekend: the choice follows from rider and weekend.
    uint64_t key = m_options.seed ^ (static_cast<uint64_t>(YearOf(day.date)) << 40) ^
                   (static_cast<uint64_t>(day.weekend) << 20) ^ j;
    SampleRandom random(SplitMix64(key));
    // Room for three courses, the most a day may have.
    int weights[3] = {};
    int total = 0;
    for (size_t c = 0; c < courses; ++c) {
      const CourseInfo& course = Course(day.courses[c].course);
      // A course in the rider's own region weighs 10, one in region 0 weighs 6 and any other 1.
      int weight = course.region == jockey.region ? 10 : course.region == 0 ? 6 : 1;
      // A graded race in slot 11 draws the better riders: a home weight of 10 becomes 40.
      if (jockey.skill >= 30 && FindStakes(course.code, day.weekend, day.weekdayCode, 11)) {
        weight *= 4;
      }
      weights[c] = weight;
      total += weight;
    }
    // Picks a course in proportion to its weight. With weights 10, 6 and 1, a roll of 12 passes
    // the first course, leaving 2, and stops at the second. The last course needs no test.
    int roll = random.Below(total);
    size_t chosen = 0;
    while (chosen + 1 < courses && roll >= weights[chosen]) roll -= weights[chosen++];
    riders[chosen].push_back(static_cast<int>(j));
  }
  // Every course needs riders for full fields: move some from the busiest course.
  for (size_t c = 0; c < courses; ++c) {
    while (riders[c].size() < kFewestRiders) {
      auto busiest =
          std::max_element(riders.begin(), riders.end(),
                           [](const auto& a, const auto& b) { return a.size() < b.size(); });
      // Stops when no course has riders to spare; otherwise two short courses would pass riders
      // back and forth forever.
      if (busiest->size() <= kFewestRiders) break;
      // With 50, 30 and 10 riders, the third course takes 14 from the first, one at a time, which
      // leaves 36, 30 and 24.
      riders[c].push_back(busiest->back());
      busiest->pop_back();
    }
  }
  return riders;
}

// Call once a day, after StartDay has updated the jockeys. The going and the rider lists share the
// index of the course within the day, and the ride counts start again from zero.
SampleWorld::DayState SampleWorld::PrepareDay(const RaceDay& day) {
  DayState state;
  const bool firstDay = day.weekdayCode == 1;
  for (const CourseDay& course : day.courses) {
    state.going.push_back(GoingFor(course.course, firstDay, MonthOf(day.date)));
  }
  state.jockeys = JockeysFor(day);
  m_ridesToday.assign(m_people.Jockeys().size(), 0);
  return state;
}

// Lets the horses choose riders in order of ability, so the best horse has the widest choice. The
// sort is stable to keep equal horses in runner order and the result repeatable.
void SampleWorld::AssignJockeys(RaceOutcome& race, const std::vector<int>& riders) {
  std::vector<Runner*> byQuality;
  // These pointers lead into `race.runners`, which must not grow while they are in use.
  for (Runner& runner : race.runners) byQuality.push_back(&runner);
  std::stable_sort(byQuality.begin(), byQuality.end(), [&](const Runner* a, const Runner* b) {
    return m_horses[a->horse].ability > m_horses[b->horse].ability;
  });
  std::vector<bool> taken(riders.size(), false);
  const auto& jockeys = m_people.Jockeys();
  m_ridesToday.resize(jockeys.size(), 0);
  for (Runner* runner : byQuality) {
    int best = -1;
    int bestScore = 0;
    for (size_t i = 0; i < riders.size(); ++i) {
      if (taken[i]) continue;
      const Jockey& jockey = jockeys[size_t(riders[i])];
      // Even the busiest riders sit out a few races a day.
      if (m_ridesToday[size_t(riders[i])] >= (jockey.skill >= 30 ? 9 : 8)) continue;
      // Skill counts double against a luck of up to 49, so skill 40 scores 80 to 129 and skill 20
      // scores 40 to 89; the weaker rider sometimes wins.
      int score = jockey.skill * 2 + m_raceRandom.Below(50);
      // The 120 points between the two cases outweigh both the luck and a skill lead of up to 35.
      if (race.plan.jump) score += jockey.jumps ? 60 : -60;
      if (!race.plan.jump && jockey.jumps) score -= 30;
      // The test for no choice yet lets the first free rider in even with a score below zero.
      if (best < 0 || score > bestScore) {
        best = static_cast<int>(i);
        bestScore = score;
      }
    }
    if (best < 0) best = m_raceRandom.Below(static_cast<int>(riders.size()));
    taken[size_t(best)] = true;
    runner->jockey = riders[size_t(best)];
    ++m_ridesToday[size_t(runner->jockey)];
  }
}

// Returns false when no field can be found, leaving `race` as it was. Otherwise `race` is replaced
// with a numbered field that has riders and expected performances, ready for RunEntered.
bool SampleWorld::EnterRace(const RaceDay& day, int slotIndex, int raceNo, const DayState& state,
                            RaceOutcome& race) {
  const CourseDay& course = day.courses[size_t(slotIndex)];
  const int year = YearOf(day.date);
  const int month = MonthOf(day.date);
  const RaceSlot slot{day, course, slotIndex, raceNo, year, month};
  RacePlan plan = PlanRace(slot, m_planRandom);
  std::vector<int> field = m_horses.SelectField(FieldFor(plan, slot, m_planRandom));
  // Tries again with the plan PlainerRace settles on, until horses are found or it has nothing
  // more to offer.
  for (int attempt = 1; field.empty() && PlainerRace(plan, slot, attempt, m_planRandom);
       ++attempt) {
    field = m_horses.SelectField(FieldFor(plan, slot, m_planRandom));
  }
  if (field.empty()) return false;
  // Read after the retries, so the time to beat belongs to the race actually run.
  plan.recordTenths = plan.jump ? m_jumpRecords[size_t(plan.layout)].tenths
                                : m_flatRecords[size_t(plan.layout)].tenths;
  race = RaceOutcome{};
  race.plan = plan;
  race.points = MeasuringPoints(plan.distance);
  for (int index : field) {
    const Horse& horse = m_horses[index];
    Runner runner;
    runner.horse = index;
    runner.weight = CarriedWeight(plan, horse, year, month);
    // Rounds to even numbers: 470 with a spread of 3 gives 473, stored as 472.
    runner.bodyWeight = (horse.bodyWeight + m_raceRandom.Spread(6)) / 2 * 2;
    runner.bodyChange = m_raceRandom.Spread(8) / 2 * 2;
    runner.style = horse.style;
    race.runners.push_back(runner);
  }
  DrawNumbers(race.runners, m_raceRandom);
  AssignJockeys(race, state.jockeys[size_t(slotIndex)]);
  // A second loop, because the expected performance depends on the jockey's skill and riders are
  // only now assigned.
  for (Runner& runner : race.runners) {
    const int skill = m_people.Jockeys()[size_t(runner.jockey)].skill;
    runner.expected = ExpectedPerformance(m_horses[runner.horse], plan, year, month, skill);
  }
  return true;
}

RaceContext SampleWorld::ContextFor(const RaceDay& day, const CourseDay& course,
                                    const DayGoing& going) const {
  // The values follow the field order of RaceContext; swapping two of the integers would still
  // compile.
  return {DateDigits(day.date), day.weekdayCode, course.meeting, course.day, going};
}

// Call only for a race with a new record, as a runner with arrival 1 must exist. Course, distance
// and track stay as they are, since they identify the layout.
void SampleWorld::SettleRecord(const RaceOutcome& race, const RaceContext& context) {
  const Runner* winner = nullptr;
  for (const Runner& runner : race.runners) {
    if (runner.arrival == 1) winner = &runner;
  }
  const RacePlan& plan = race.plan;
  // Changed in place, so the next race on this layout has to beat the new time.
  CourseRecord& record =
      plan.jump ? m_jumpRecords[size_t(plan.layout)] : m_flatRecords[size_t(plan.layout)];
  const Horse& horse = m_horses[winner->horse];
  const Trainer& trainer = m_people.Trainers()[size_t(horse.trainer)];
  const Jockey& jockey = m_people.Jockeys()[size_t(winner->jockey)];
  record.tenths = winner->time;
  record.date = context.date;
  record.meeting = context.meeting;
  record.day = context.day;
  record.raceNo = plan.raceNo;
  record.raceName = plan.name;
  record.grade = plan.grade;
  record.raceType = plan.raceType;
  record.going = context.going;
  record.horseId = horse.id;
  record.horseName = horse.name;
  record.sex = horse.sex;
  record.trainerCode = trainer.code;
  record.trainerName = trainer.name;
  record.weight = winner->weight;
  record.jockeyCode = jockey.code;
  record.jockeyName = jockey.name;
  // A copy, so a second record on the same layout that weekend leaves this entry as it was.
  m_weekRecords.push_back(record);
}

void SampleWorld::RunEntered(RaceOutcome& race, const RaceDay& day, const CourseDay& course,
                             const DayGoing& going, bool output) {
  RunRace(race, going, m_raceRandom);
  PriceRace(race, m_raceRandom);
  // Drawn whether or not there is output, which keeps the race stream the same in both cases.
  race.hasPosition = m_raceRandom.Chance(race.plan.jump ? 500 : 970);
  // Records also fall in weekends without output; only the summary leaves them out.
  if (race.newRecord) {
    SettleRecord(race, ContextFor(day, course, going));
    if (output) ++m_summary.newRecords;
  }
  const int serial = DaySerial(day.date);
  for (const Runner& runner : race.runners) {
    // Non-starters stay in the race for its records, but no run or ride is booked for them.
    if (!runner.Started()) continue;
    m_horses.RecordRun(runner.horse, runner.finish, race.plan.jump, serial, m_year);
    m_people.CountRide(runner.jockey, runner.finish, race.plan.jump, m_year);
  }
}

void SampleWorld::RunResultsWeekend(const Weekend& weekend, bool output, bool firstOutput) {
  std::vector<CourseRecord> opening;
  // Copied before the first race, since the races overwrite the records in place.
  if (firstOutput) {
    opening = m_flatRecords;
    opening.insert(opening.end(), m_jumpRecords.begin(), m_jumpRecords.end());
  }
  m_weekRecords.clear();
  if (output) m_output->StartWeek();
  const std::string created = DateDigits(weekend.days.back().date + days{1});
  std::vector<DayRecords> records;
  for (const RaceDay& day : weekend.days) {
    StartDay(day);
    const DayState state = PrepareDay(day);
    DayRecords dayRecords{DateDigits(day.date), "", "", "", ""};
    for (size_t slot = 0; slot < day.courses.size(); ++slot) {
      const CourseDay& course = day.courses[slot];
      const DayGoing& going = state.going[slot];
      const RaceContext context = ContextFor(day, course, going);
      for (int raceNo = 1; raceNo <= kRacesPerDay; ++raceNo) {
        RaceOutcome race;
        // A race without a field is skipped and its number stays unused.
        if (!EnterRace(day, static_cast<int>(slot), raceNo, state, race)) continue;
        RunEntered(race, day, course, going, output);
        // Everything that changes the world has happened by now; the rest only writes and counts.
        if (!output) continue;
        const RecordSources sources = Sources();
        dayRecords.ra += MakeRaRecord(context, race, '7', created);
        for (const Runner& runner : race.runners) {
          dayRecords.se += MakeSeRecord(context, race, runner, '7', created, sources);
        }
        dayRecords.hr += MakeHrRecord(context, race, ComputePayouts(race), '2', created);
        dayRecords.o1 += MakeO1Record(context, race, '4', created, "00000000");
        if (race.hasPosition) {
          m_output->AddPosition(PositionRecord(PositionLine(context, race)));
          ++m_summary.positionRaces;
        }
        ++m_summary.races;
        m_summary.runners += static_cast<int>(race.runners.size());
      }
    }
    if (output) {
      if (m_summary.firstDay.empty()) m_summary.firstDay = dayRecords.date;
      m_summary.lastDay = dayRecords.date;
      ++m_summary.raceDays;
      records.push_back(std::move(dayRecords));
    }
  }
  if (output) {
    // Comes after the weekend's own races, so their runs are already booked when the JRA horses
    // are chosen.
    RunOtherRaces(weekend);
    WriteResultsWeek(weekend, records, opening);
  }
  // Cleared only after WriteResultsWeek, which uses the flag to choose jockeys, and also without
  // output, so those rides do not show up in a later delivery.
  for (Jockey& jockey : m_people.Jockeys()) jockey.rodeThisWeek = false;
}

// The output must be finished before its totals are read, so that they cover the last files too.
void SampleWorld::Finish(const std::string& description) {
  m_output->Finish(description);
  m_summary.files = m_output->FilesWritten();
  m_summary.bytes = m_output->BytesWritten();
}

}  // namespace kv::sample
