/*
 * Writes the coming weekend, the last one of the sample. RunEntriesWeekend enters and prices the
 * races of its first two days. The first day has its field drawn and its early races run, and also
 * gets realtime deliveries; the second gets entries only. Races and contexts travel as two
 * parallel vectors, so the same index must mean the same race in both.
 */
#include <cstdint>
#include <string>

#include "sample/RecordBuffer.h"
#include "sample/SampleWorld.h"

namespace kv::sample {
namespace {

using std::chrono::days;

constexpr int kRacesPerDay = 12;
// The sample stops in the middle of the coming race day: races 1-8 of every course have been run
// (flash results and payouts out, final odds), races 9-12 still show the odds of 14:20.
constexpr int kRunRaces = 8;
constexpr int kNowHour = 14;
constexpr int kNowMinute = 20;

// Race 9 on the first day of meeting 1 at course 06 on 20240106 has the key 2024010606010109.
std::string RaceKey(const RaceContext& context, const RaceOutcome& race) {
  return context.date + race.plan.courseCode + Digits(context.meeting, 2) + Digits(context.day, 2) +
         Digits(race.plan.raceNo, 2);
}

}  // namespace

void SampleWorld::WriteEntriesDay(const RaceDay& day, char kind, std::chrono::sys_days deliveryDay,
                                  const std::vector<RaceOutcome>& races,
                                  const std::vector<RaceContext>& contexts) {
  const std::string created = DateDigits(deliveryDay);
  std::string ra, se;
  for (size_t i = 0; i < races.size(); ++i) {
    ra += MakeRaRecord(contexts[i], races[i], kind, created);
    for (const Runner& runner : races[i].runners) {
      se += MakeSeRecord(contexts[i], races[i], runner, kind, created, Sources());
    }
  }
  DeliveryClock clock(deliveryDay, 17);
  m_output->Deliver("RA", kind, DateDigits(day.date), clock.Next(), ra);
  m_output->Deliver("SE", kind, DateDigits(day.date), clock.Next(), se);
}

// runRaces must equal the limit up to which the races were really run, because payouts are
// computed for every race up to it.
void SampleWorld::WriteRealtime(const RaceDay& day, const std::vector<RaceOutcome>& races,
                                const std::vector<RaceContext>& contexts, int runRaces) {
  const std::string date = DateDigits(day.date);
  // Month, day, hour and minute, such as 01061420 for 6 January.
  const std::string announced = date.substr(4, 4) + Digits(kNowHour, 2) + Digits(kNowMinute, 2);
  DeliveryClock clock(day.date, kNowHour, kNowMinute);
  std::string flashRa, flashSe, flashHr;
  for (size_t i = 0; i < races.size(); ++i) {
    const RaceOutcome& race = races[i];
    const RaceContext& context = contexts[i];
    const std::string key = RaceKey(context, race);
    if (race.plan.raceNo > runRaces) {
      // Its own stream per race, so the snapshots leave every other number of the sample alone.
      uint64_t seed = std::stoull(key);  // sixteen digits
      SampleRandom random(SplitMix64(seed));
      // Start times are written as hhmm, so they are split before subtracting: 1510 is 910
      // minutes, less 860 for 14:20, which leaves 50.
      const int minutesToPost =
          race.plan.startTime / 100 * 60 + race.plan.startTime % 100 - (kNowHour * 60 + kNowMinute);
      m_output->DeliverRealtime(
          "0B31", key, "O1", '1', clock.Next(),
          MakeO1Record(context, OddsSnapshot(race, minutesToPost, random), '1', date, announced));
      continue;
    }
    m_output->DeliverRealtime("0B31", key, "O1", '4', clock.Next(),
                              MakeO1Record(context, race, '4', date, "00000000"));
    const std::string payout = MakeHrRecord(context, race, ComputePayouts(race), '1', date);
    // The same payout record goes out under the race key here and joins the whole day's batch,
    // sent under the date after the loop.
    m_output->DeliverRealtime("0B12", key, "HR", '1', clock.Next(), payout);
    flashRa += MakeRaRecord(context, race, '6', date);
    for (const Runner& runner : race.runners) {
      flashSe += MakeSeRecord(context, race, runner, '6', date, Sources());
    }
    flashHr += payout;
  }
  m_output->DeliverRealtime("0B12", date, "RA", '6', clock.Next(), flashRa);
  m_output->DeliverRealtime("0B12", date, "SE", '6', clock.Next(), flashSe);
  m_output->DeliverRealtime("0B12", date, "HR", '1', clock.Next(), flashHr);
}

void SampleWorld::RunEntriesWeekend(const Weekend& weekend) {
  // A holiday Monday, the third day of a weekend, gets no entries.
  for (size_t d = 0; d < weekend.days.size() && d < 2; ++d) {
    const RaceDay& day = weekend.days[d];
    const bool drawn = d == 0;
    StartDay(day);
    const DayState state = PrepareDay(day);
    std::vector<RaceOutcome> races;
    std::vector<RaceContext> contexts;
    for (size_t slot = 0; slot < day.courses.size(); ++slot) {
      const RaceContext context = ContextFor(day, day.courses[slot], state.going[slot]);
      for (int raceNo = 1; raceNo <= kRacesPerDay; ++raceNo) {
        RaceOutcome race;
        // A race that is not entered is left out of both vectors, which keeps them in step.
        if (!EnterRace(day, static_cast<int>(slot), raceNo, state, race)) continue;
        if (drawn && raceNo <= kRunRaces) {
          RunRace(race, state.going[slot], m_raceRandom);
        }
        // Races still to be run are priced as well, since their odds snapshots are made from the
        // priced race.
        PriceRace(race, m_raceRandom);
        races.push_back(std::move(race));
        contexts.push_back(context);
      }
    }
    // The runners of the weekend were announced on Thursday, the first day's field drawn on Friday.
    const auto deliveryDay = weekend.days.front().date - days{drawn ? 1 : 2};
    // Both dates count back from the weekend's first day: with a Saturday the 6th, the drawn field
    // is delivered on the 5th and Sunday's undrawn one on the 4th.
    WriteEntriesDay(day, drawn ? '2' : '1', deliveryDay, races, contexts);
    if (drawn) {
      WriteRealtime(day, races, contexts, kRunRaces);
      m_summary.drawnDay = DateDigits(day.date);
    } else {
      m_summary.undrawnDay = DateDigits(day.date);
    }
  }
}

}  // namespace kv::sample
