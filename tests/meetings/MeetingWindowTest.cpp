/*
 * Checks the logic behind the meeting window without opening one: caption and heading texts, which
 * step buttons are enabled, stepping through a list of days, and column positions. The day list
 * runs newest first, so position 0 is the newest day and an older day has a higher position.
 * Stepping parses the line at the new position into the same MeetingDay.
 */
#include <gtest/gtest.h>

#include "meetings/MeetingDay.h"
#include "meetings/MeetingWindow.h"
#include "platform/ShiftJis.h"

namespace kv {
namespace {

// Ignores the parse result, so a mistyped line shows up only in the checks that follow.
MeetingDay Day(const std::string& line) {
  MeetingDay day;
  day.Line = line;
  ParseMeetingDay(day);
  return day;
}

TEST(MeetingCaption, DateWithOptionalWeekday) {
  EXPECT_EQ(MeetingCaption(Day("2019072013327727221")), "2019年7月20日（土）");
  EXPECT_EQ(MeetingCaption(Day("2019050631527000000")), "2019年5月6日（祝）");
  // Weekday code 0 drops the brackets; month and day are printed without padding.
  EXPECT_EQ(MeetingCaption(Day("2019120501527000000")), "2019年12月5日");
}

TEST(CourseHeadingText, NameMeetingAndDayWithoutBlanks) {
  const MeetingDay day = Day("2019072013327727A3C");
  ASSERT_EQ(day.Courses.size(), 3u);
  EXPECT_EQ(CourseHeadingText(day.Courses[0]), "福島2回7日目");
  // Slot "A3C" is course 10, meeting 3, day 12.
  EXPECT_EQ(CourseHeadingText(day.Courses[2]), "小倉3回12日目");
}

TEST(NavigationFor, DisabledAtBothEnds) {
  struct Case {
    int pos, length;
    bool prev, next;
  } cases[] = {{0, 5, true, false}, {2, 5, true, true}, {4, 5, false, true}, {0, 1, false, false}};
  // Prev leads to older days, so it is off at the last position; Next is off at position 0. A list
  // of one day has neither.
  for (const Case& c : cases) {
    const DayNavigation nav = NavigationFor(c.pos, c.length);
    EXPECT_EQ(nav.PrevEnabled, c.prev) << c.pos << "/" << c.length;
    EXPECT_EQ(nav.NextEnabled, c.next) << c.pos << "/" << c.length;
  }
}

TEST(StepMeetingDay, MovesWithinTheListAndStopsAtItsEnds) {
  const std::vector<std::string> newestFirst = {"2019072812327727000", "2019072712327727000",
                                                "2019072112326726000"};
  MeetingDay day = Day(newestFirst[0]);
  day.ListLength = 3;
  day.ListPos = 0;
  EXPECT_FALSE(StepMeetingDay(day, DayStep::Newer, newestFirst));
  // A refused step leaves the position as it was.
  EXPECT_EQ(day.ListPos, 0);
  ASSERT_TRUE(StepMeetingDay(day, DayStep::Older, newestFirst));
  ASSERT_TRUE(StepMeetingDay(day, DayStep::Older, newestFirst));
  EXPECT_EQ(day.ListPos, 2);
  EXPECT_EQ(day.Date, "20190721");
  ASSERT_EQ(day.Courses.size(), 2u);
  // Day 6, from slot "726", shows that the courses were parsed again and not kept from the first
  // line.
  EXPECT_EQ(day.Courses[1].Nichi, 6);
  EXPECT_FALSE(StepMeetingDay(day, DayStep::Older, newestFirst));
  ASSERT_TRUE(StepMeetingDay(day, DayStep::Newer, newestFirst));
  EXPECT_EQ(day.Line, newestFirst[1]);

  // The length kept from the selection bounds the walk even if the year gained a day since.
  day.ListLength = 2;
  // The day is at position 1, the last one for a length of 2, although the list passed in still
  // has a third line.
  EXPECT_FALSE(StepMeetingDay(day, DayStep::Older, newestFirst));
}

TEST(MeetingLayout, HeadingsFollowTheCourseColumns) {
  EXPECT_EQ(MeetingLayout::HeadingLeft(0), 28);
  // 28 + 2 * 210 = 448, with 210 the column width checked below.
  EXPECT_EQ(MeetingLayout::HeadingLeft(2), 448);
  EXPECT_EQ(MeetingLayout::CourseColumnWidth, 50 + 40 + 100 + 20);
}

}  // namespace
}  // namespace kv
