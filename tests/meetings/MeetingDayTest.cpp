/*
 * Checks how a calendar line of 19 characters becomes a MeetingDay: eight for the date, one
 * weekday code, one count digit and three course slots of three characters each. Every test sends
 * its lines through Parsed, which hands back the day even when the parse fails, so the fields left
 * behind by a bad line can be checked too.
 */
#include <gtest/gtest.h>

#include "meetings/MeetingDay.h"
#include "platform/ShiftJis.h"

namespace kv {
namespace {

// Presets a list length and position that no line contains, so a test can see that parsing leaves
// them alone.
MeetingDay Parsed(const std::string& line, bool* ok = nullptr) {
  MeetingDay day;
  day.Line = line;
  day.ListLength = 7;
  day.ListPos = 3;
  const bool result = ParseMeetingDay(day);
  if (ok) *ok = result;
  return day;
}

TEST(ParseMeetingDay, CalendarLineWithThreeCourses) {
  bool ok = false;
  MeetingDay day = Parsed("2019072013327727221", &ok);
  EXPECT_TRUE(ok);
  EXPECT_EQ(day.Date, "20190720");
  EXPECT_EQ(day.Year, 2019);
  EXPECT_EQ(day.Month, 7);
  EXPECT_EQ(day.Day, 20);
  EXPECT_EQ(SjisToUtf8(day.Weekday), "土");
  EXPECT_EQ(day.CourseCount, 3);
  EXPECT_FALSE(day.EntriesOnly);
  EXPECT_EQ(day.ListLength, 7);  // not derived from the line
  EXPECT_EQ(day.ListPos, 3);
  ASSERT_EQ(day.Courses.size(), 3u);
  const char* names[] = {"福島", "中京", "函館"};
  const char* slots[] = {"327", "727", "221"};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(day.Courses[i].Slot, slots[i]);
    EXPECT_EQ(SjisToUtf8(day.Courses[i].PlaceName), names[i]);
    EXPECT_EQ(day.Courses[i].PlaceChar, std::string(1, slots[i][0]));
  }
  // A slot reads course, meeting, day: "221" is course 2, meeting 2, day 1.
  EXPECT_EQ(day.Courses[2].Kai, 2);
  EXPECT_EQ(day.Courses[2].Nichi, 1);
}

TEST(ParseMeetingDay, WeekdayCodes) {
  const std::pair<char, const char*> cases[] = {{'0', ""},   {'1', "土"}, {'2', "日"},
                                                {'3', "祝"}, {'8', "金"}, {'9', ""}};
  for (const auto& [code, text] : cases) {
    std::string line = "2019072013327727221";
    // Index 8 is the weekday code, right after the eight date digits. Codes without a name give an
    // empty text, not a failed parse.
    line[8] = code;
    EXPECT_EQ(SjisToUtf8(Parsed(line).Weekday), text) << code;
  }
}

// The count digit carries two facts: 6 is 4 + 2, so 6 % 4 gives two courses and the 4 marks a day
// known from entries.
TEST(ParseMeetingDay, EntriesDayCountsCoursesModuloFour) {
  bool ok = false;
  MeetingDay day = Parsed("2019072116581000A12", &ok);  // "6": two courses, known from entries
  EXPECT_TRUE(ok);
  EXPECT_EQ(day.CourseCount, 2);
  EXPECT_TRUE(day.EntriesOnly);
  ASSERT_EQ(day.Courses.size(), 2u);
  EXPECT_EQ(SjisToUtf8(day.Courses[0].PlaceName), "東京");
  // Slot digit A is course code 10; an empty middle slot is skipped.
  EXPECT_EQ(day.Courses[1].Slot, "A12");
  EXPECT_EQ(SjisToUtf8(day.Courses[1].PlaceName), "小倉");
  EXPECT_EQ(day.Courses[1].Kai, 1);
  EXPECT_EQ(day.Courses[1].Nichi, 2);
}

// Slot "C3D" is course 12, meeting 3, day 13. A course code without a name still yields a course,
// with an empty PlaceName.
TEST(ParseMeetingDay, HexMeetingAndDayDigits) {
  MeetingDay day = Parsed("2019122821C3D000000");
  ASSERT_EQ(day.Courses.size(), 1u);
  EXPECT_EQ(SjisToUtf8(day.Courses[0].PlaceName), "");
  EXPECT_EQ(day.Courses[0].Kai, 3);
  EXPECT_EQ(day.Courses[0].Nichi, 13);
}

TEST(ParseMeetingDay, MismatchedCountOrShortLineLeavesNoCourses) {
  bool ok = true;
  MeetingDay day = Parsed("2019072012327727221", &ok);  // says two, holds three
  EXPECT_FALSE(ok);
  EXPECT_EQ(day.CourseCount, 2);
  EXPECT_TRUE(day.Courses.empty());
  EXPECT_EQ(day.Date, "20190720");

  // Only four of the nine slot characters are there.
  ok = true;
  day = Parsed("20190720133277", &ok);
  EXPECT_FALSE(ok);
  EXPECT_TRUE(day.Courses.empty());

  // Parsing again replaces the courses of the previous parse.
  day = Parsed("2019072013327727221");
  // Marks a race of the first parse; the mark would survive if the second parse reused the old
  // course.
  day.Courses[0].Races[0].RaceNo = "01";
  day.Line = "2019072111327000000";
  EXPECT_TRUE(ParseMeetingDay(day));
  ASSERT_EQ(day.Courses.size(), 1u);
  EXPECT_TRUE(day.Courses[0].Races[0].RaceNo.empty());
}

}  // namespace
}  // namespace kv
