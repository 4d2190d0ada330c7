/*
 * Turns a simulated weekend into delivered records and stages the races run outside the JRA. For
 * each table entry that falls on the weekend, RunOtherRaces builds a plan, fills the field with
 * JRA horses and invented outsiders, runs the race and delivers its RA and SE records at once.
 * WriteResultsWeek then delivers the course records, the day texts gathered by the caller and the
 * jockey records. JockeyRecords remembers in each jockey whether he was sent before, so the order
 * of the weeks decides which kind he gets.
 */
#include <algorithm>

#include "platform/ShiftJis.h"
#include "sample/RecordBuffer.h"
#include "sample/SampleCourses.h"
#include "sample/SampleWorld.h"

namespace kv::sample {
namespace {

using std::chrono::days;

// Big races outside the JRA that JRA horses travel to: local-government dirt races on the
// Wednesday after a JRA weekend, overseas races on the weekend itself.
struct OtherRace {
  // UTF-8 here; RunOtherRaces converts it to Shift-JIS for the plan.
  const char* name;
  // A leading letter marks an overseas course, a leading digit a local one; Overseas relies on
  // this.
  const char* courseCode;
  int weekend;
  int dayOffset;  // days after the weekend's Saturday
  int raceNo;
  int distance;
  int track;
  int raceType;
  // The most JRA horses asked for; the race is still run with one.
  int jraRunners;
};

// The first entry reads: weekend 3, four days after its Saturday, so a Wednesday, race 11 over
// 2100 metres, with up to four JRA horses.
constexpr OtherRace kOtherRaces[] = {
    {"川崎記念", "45", 3, 4, 11, 2100, 23, 14, 4},
    {"佐賀記念", "55", 5, 4, 11, 2000, 24, 14, 4},
    {"ダイオライト記念", "43", 10, 4, 11, 2400, 23, 14, 4},
    {"ドバイシーマクラシック", "C7", 12, 0, 8, 2410, 11, 14, 2},
    {"ドバイワールドカップ", "C7", 12, 0, 9, 2000, 23, 14, 2},
    {"かしわ記念", "43", 18, 4, 11, 1600, 23, 14, 4},
    {"帝王賞", "44", 25, 4, 11, 2000, 24, 13, 4},
    {"ジャパンダートダービー", "44", 27, 4, 11, 2000, 24, 12, 5},
    {"キングジョージ６世＆クイーンエリザベスステークス", "A6", 29, 0, 4, 2390, 17, 13, 1},
    {"ブリーダーズゴールドカップ", "30", 32, 4, 11, 2000, 24, 13, 4},
    {"日本テレビ盃", "43", 38, 4, 11, 1800, 23, 13, 4},
    {"凱旋門賞", "A8", 39, 1, 4, 2400, 17, 13, 2},
    {"マイルチャンピオンシップ南部杯", "35", 40, 4, 11, 1600, 23, 13, 4},
    {"ブリーダーズカップターフ", "A4", 43, 0, 10, 2400, 11, 13, 1},
    {"ＪＢＣクラシック", "44", 44, 4, 11, 2000, 24, 13, 5},
    {"浦和記念", "42", 46, 4, 11, 2000, 23, 13, 4},
    {"香港マイル", "G0", 49, 1, 7, 1600, 17, 13, 2},
    {"香港カップ", "G0", 49, 1, 8, 2000, 17, 13, 2},
    {"名古屋グランプリ", "48", 50, 4, 11, 2500, 24, 13, 4},
};

// Digits sort before letters in ASCII, so "C7" passes and "45" does not.
bool Overseas(const OtherRace& race) { return race.courseCode[0] >= 'A'; }

// JV-Data weekday codes: Saturday 1, Sunday 2, then Monday 4 to Friday 8.
int WeekdayCode(int dayOffset) {
  // Code 3 is skipped: offset 1 gives 2, while offset 4, a Wednesday, gives 4 + 2 = 6. Offsets
  // must lie between 0 and 6.
  if (dayOffset <= 1) return dayOffset + 1;
  return dayOffset + 2;
}

}  // namespace

// Returns the new records first and the updates second. With `everyone` set, riding this week does
// not matter and each active jockey is sent; otherwise only those who rode are.
std::pair<std::string, std::string> SampleWorld::JockeyRecords(const std::string& created,
                                                               bool everyone) {
  std::string fresh, updates;
  for (Jockey& jockey : m_people.Jockeys()) {
    const bool send = everyone ? jockey.active : jockey.rodeThisWeek;
    // A jockey who is no longer active gets an update only if receivers already hold a record of
    // him.
    if (!send || (!jockey.active && !jockey.delivered)) continue;
    const char kind = jockey.delivered ? '2' : '1';
    (kind == '1' ? fresh : updates) += MakeKsRecord(jockey, kind, created, m_year, m_people);
    // Set after the kind is chosen, so the first record goes out as '1' and later ones as '2'.
    jockey.delivered = true;
  }
  return {fresh, updates};
}

// `opening` holds the course records as they stood before the weekend and is filled only for the
// first delivered week. The calls share one clock, so their order is also the order in which the
// stamps are drawn.
void SampleWorld::WriteResultsWeek(const Weekend& weekend, const std::vector<DayRecords>& days,
                                   const std::vector<CourseRecord>& opening) {
  // The parameter `days` hides the chrono unit of that name, hence the full spelling. The date
  // must match the creation date RunResultsWeekend puts into the race records.
  const auto deliveryDay = weekend.days.back().date + std::chrono::days{1};
  const std::string created = DateDigits(deliveryDay);
  const std::string scope = DateDigits(weekend.days.front().date);
  DeliveryClock clock(deliveryDay);
  std::string standing, improved;
  for (const CourseRecord& record : opening) standing += MakeRcRecord(record, '1', created);
  // A layout whose record fell twice in the weekend appears twice, in the order the races were
  // run.
  for (const CourseRecord& record : m_weekRecords) improved += MakeRcRecord(record, '2', created);
  m_output->Deliver("RC", '1', scope, clock.Next(), standing);
  m_output->Deliver("RC", '2', scope, clock.Next(), improved);
  for (const DayRecords& day : days) {
    m_output->Deliver("RA", '7', day.date, clock.Next(), day.ra);
    m_output->Deliver("SE", '7', day.date, clock.Next(), day.se);
    m_output->Deliver("HR", '2', day.date, clock.Next(), day.hr);
    m_output->Deliver("O1", '4', day.date, clock.Next(), day.o1);
  }
  // A filled `opening` doubles as the sign of the first delivery, when all active jockeys are due.
  const auto [fresh, updates] = JockeyRecords(created, !opening.empty());
  m_output->Deliver("KS", '1', scope, clock.Next(), fresh);
  m_output->Deliver("KS", '2', scope, clock.Next(), updates);
}

void SampleWorld::RunOtherRaces(const Weekend& weekend) {
  const auto saturday = weekend.days.front().date;
  const int year = YearOf(saturday);
  // Draws come from a separate stream, so a change to these races does not shift the numbers drawn
  // from m_raceRandom.
  SampleRandom& random = m_otherRandom;
  for (const OtherRace& other : kOtherRaces) {
    // Day offsets count from a Saturday, so a weekend that starts on another day stages none of
    // these races.
    if (other.weekend != weekend.days.front().weekend || weekend.days.front().weekdayCode != 1) {
      continue;
    }
    const bool overseas = Overseas(other);
    const auto date = saturday + days{other.dayOffset};
    RacePlan plan;
    plan.courseCode = other.courseCode;
    plan.raceNo = other.raceNo;
    plan.raceType = other.raceType;
    plan.condition = 999;
    plan.name = Utf8ToSjis(other.name);
    plan.distance = other.distance;
    plan.track = other.track;
    // Multiplied before dividing to keep whole tenths: a standard of 1200 becomes 1206 overseas
    // and 1236 at a local course.
    plan.recordTenths =
        StandardRecord(0, other.distance, other.track) * (overseas ? 1005 : 1030) / 1000;
    plan.weightType = 4;
    plan.startTime = overseas ? 2340 : 2010;
    plan.prize = overseas ? 3000000 : 800000;

    FieldRequest request;
    request.day = DaySerial(date);
    request.turf = IsTurf(other.track);
    request.distance = other.distance;
    request.byAbility = true;
    request.count = other.jraRunners;
    request.minimum = 1;
    // Age group 1 stands for three-year-olds and 2 for older horses. Race type 13 admits both, so
    // it searches four buckets, while types 12 and 14 search two.
    const int ageGroup = other.raceType == 12 ? 1 : 2;
    for (int horseClass : {kOpen, kThreeWins}) {
      request.buckets.push_back(HorsePool::Bucket(ageGroup, horseClass));
      if (other.raceType == 13) request.buckets.push_back(HorsePool::Bucket(1, horseClass));
    }
    const std::vector<int> jra = m_horses.SelectField(request);
    // Without a JRA horse the race is of no interest here and leaves no records.
    if (jra.empty()) continue;

    RaceOutcome race;
    race.plan = plan;
    std::vector<int> riders;
    // The draw below indexes this list, so the pool must hold at least one active rider with skill
    // 20 or more.
    for (size_t j = 0; j < m_people.Jockeys().size(); ++j) {
      const Jockey& jockey = m_people.Jockeys()[j];
      if (jockey.active && jockey.skill >= 20) riders.push_back(static_cast<int>(j));
    }
    for (int index : jra) {
      Runner runner;
      runner.horse = index;
      runner.jockey = riders[size_t(random.Below(static_cast<int>(riders.size())))];
      runner.weight = CarriedWeight(plan, m_horses[index], year, MonthOf(date));
      runner.bodyWeight = m_horses[index].bodyWeight;
      runner.style = m_horses[index].style;
      runner.expected = ExpectedPerformance(m_horses[index], plan, year, MonthOf(date),
                                            m_people.Jockeys()[size_t(runner.jockey)].skill);
      race.runners.push_back(runner);
      m_horses.RecordOutsideRun(index, request.day);
    }
    const int others = random.Between(7, 11);
    const auto& jockeys = overseas ? m_foreignJockeys : m_localJockeys;
    for (int i = 0; i < others; ++i) {
      Runner runner;
      // A reference into the runner, so everything set on it must be in place before the runner is
      // copied into the race.
      Outsider& horse = runner.outsider;
      // The age also fixes the birth year that opens a local horse's number: aged 4 in 2024 gives
      // 2020, followed by six digits counted up from 120000.
      horse.age = other.raceType == 12 ? 3 : random.Between(4, 7);
      // Foreign horses carry no JRA registration number; some local ones do.
      horse.id = overseas || random.Chance(300)
                     ? "0000000000"
                     : Digits(year - horse.age, 4) + Digits(120000 + m_outsiders++ % 9999, 6);
      horse.name = m_names.HorseName();
      horse.ability = overseas ? random.Between(650, 900) : random.Between(480, 680);
      horse.sex = random.Chance(200) ? 2 : 1;
      const Outsider& rider = jockeys[size_t(random.Below(static_cast<int>(jockeys.size())))];
      horse.jockeyCode = rider.jockeyCode;
      horse.jockeyName = rider.jockeyName;
      runner.weight = 570;
      // Halving and doubling in whole numbers keeps the weight even: a spread of 37 becomes 36 and
      // gives 476.
      runner.bodyWeight = 440 + random.Spread(60) / 2 * 2;
      runner.style = random.Between(1, 4);
      runner.expected = horse.ability + random.Spread(40);
      race.runners.push_back(runner);
    }
    // The field must be complete, with expected performances set, before it is numbered, run and
    // priced.
    DrawNumbers(race.runners, random);
    DayGoing going;
    going.weather = random.Chance(700) ? 1 : 2;
    RunRace(race, going, random);
    PriceRace(race, random);

    const char kind = overseas ? 'B' : 'A';
    // Dated the day after this race, not the day after the weekend, as a local race is run days
    // later.
    const std::string created = DateDigits(date + days{1});
    const RaceContext context{DateDigits(date), WeekdayCode(other.dayOffset),
                              overseas ? 1 : 1 + static_cast<int>(year % 12),
                              overseas ? 1 : 1 + other.weekend % 5, going};
    std::string se;
    for (const Runner& runner : race.runners) {
      se += MakeSeRecord(context, race, runner, kind, created, Sources());
    }
    // The race number goes into the clock because two races can share a day, such as 8 and 9 of
    // weekend 12.
    DeliveryClock clock(date + days{1}, 12, other.raceNo);
    m_output->Deliver("RA", kind, context.date, clock.Next(),
                      MakeRaRecord(context, race, kind, created));
    m_output->Deliver("SE", kind, context.date, clock.Next(), se);
  }
}

}  // namespace kv::sample
