#pragma once

#include "sample/SampleCalendar.h"
#include "sample/SampleHorses.h"
#include "sample/SampleRace.h"
#include "sample/SampleRandom.h"

namespace kv::sample {

// One race slot of a course-day.
struct RaceSlot {
  const RaceDay& day;
  const CourseDay& course;
  int slot = 0;  // position of the course in the day: 0 east, 1 west, 2 third
  int raceNo = 0;
  int year = 0;
  int month = 0;
};

// The day's programme the way JRA cards look: maidens in the morning, winners' classes in the
// afternoon, named specials late in the day, the main race as race 11 (a graded race where the year
// plan has one), a jump race now and then.
RacePlan PlanRace(const RaceSlot& slot, SampleRandom& random);
// A plainer race for a slot whose planned race found no field: a winners' class that always has
// horses. `attempt` counts from 1; false when there is nothing plainer left.
bool PlainerRace(RacePlan& plan, const RaceSlot& slot, int attempt, SampleRandom& random);
// The field the race asks for: which buckets of the pool, how many runners.
FieldRequest FieldFor(const RacePlan& plan, const RaceSlot& slot, SampleRandom& random);
// Weight carried, tenths of a kilogram.
int CarriedWeight(const RacePlan& plan, const Horse& horse, int year, int month);

}  // namespace kv::sample
