// The meeting day of a found race, loaded as the meeting selection loads it.

#include <gtest/gtest.h>

#include "search/RaceDay.h"
#include "search/SearchFixture.h"

namespace kv {
namespace {

using search_test::FixtureStore;
using search_test::NamedRace;
using search_test::RaceId;
using search_test::Runner;

TEST(RaceDayTest, LoadsTheDayOfARaceAndFindsItsCourseAndRunner) {
  FixtureStore store;
  NamedRace(store, {"20191221", 6, 5, 7, 11}, "グッドラックハンデキャップ");
  NamedRace(store, {"20191222", 9, 5, 8, 10}, "ギャラクシーステークス");
  NamedRace(store, {"20191222", 6, 5, 8, 11}, "有馬記念", "A");
  Runner(store, {"20191222", 6, 5, 8, 11}, 3, "2016104040", "オータムヴェール", 1);

  MeetingDay day;
  const RacePlace place = LoadDayOfRace(store.DataDir(), "201912220605081103", day);
  ASSERT_EQ(day.Date, "20191222");
  ASSERT_GE(place.CourseIndex, 0);
  EXPECT_EQ(place.RaceNo, 11);
  const MeetingCourse& course = day.Courses[static_cast<size_t>(place.CourseIndex)];
  EXPECT_EQ(course.Slot, "658");
  // The year's days newest first, as the meeting window steps through them.
  EXPECT_EQ(day.ListLength, 2);
  EXPECT_EQ(day.ListPos, 0);
  const MeetingRace& race = course.Races[10];
  EXPECT_EQ(RunnerIndexOf(race, "2016104040"), 2);
  EXPECT_EQ(RunnerIndexOf(race, "2016104041"), -1);

  // A day, course or race the store does not hold leaves the day as it was.
  struct Case {
    const char* key;
    const char* why;
  };
  const Case missing[] = {{"2019122306050811", "no such day"},
                          {"2019122205050811", "no such course that day"},
                          {"2019122206050812", "no such race"},
                          {"20191222060508", "too short"},
                          {"2019122206050813", "no race number 13"}};
  for (const Case& c : missing) {
    MeetingDay untouched;
    untouched.Line = "kept";
    EXPECT_EQ(LoadDayOfRace(store.DataDir(), c.key, untouched).CourseIndex, -1) << c.why;
    EXPECT_EQ(untouched.Line, "kept") << c.why;
  }
}

}  // namespace
}  // namespace kv
