/*
 * Checks the plain-text output of meeting days: the one-line listing, the terminal width of mixed
 * text and the race grid. The grid test parses a line for its courses, fills two races by hand
 * without a store, and splits the printed text into lines to compare the columns.
 */
#include <gtest/gtest.h>

#include "meetings/MeetingDay.h"
#include "meetings/MeetingText.h"
#include "platform/ShiftJis.h"

namespace kv {
namespace {

TEST(MeetingDayListingLine, StartsWithTheLineThenDateAndCourses) {
  EXPECT_EQ(MeetingDayListingLine("2019072013327727221"),
            "2019072013327727221  2019/07/20 (土)  福島 2回 7日  中京 2回 7日  函館 2回 1日");
  // Weekday code 0 leaves out the brackets, and count digit 6 adds the entries mark.
  EXPECT_EQ(MeetingDayListingLine("2019072706531A21000"),
            "2019072706531A21000  2019/07/27  東京 3回 1日  小倉 2回 1日  (entries)");
}

TEST(DisplayWidth, WideCharactersCountTwo) {
  EXPECT_EQ(DisplayWidth("abc"), 3u);
  // One wide character and four digits: 2 + 4 = 6 columns.
  EXPECT_EQ(DisplayWidth("芝1800"), 6u);
  EXPECT_EQ(DisplayWidth("ＷＡＳＪ"), 8u);
  EXPECT_EQ(DisplayWidth(""), 0u);
}

TEST(MeetingGridText, CaptionHeadingsAndOneRowPerRace) {
  MeetingDay day;
  day.Line = "2019072012327000221";
  ASSERT_TRUE(ParseMeetingDay(day));
  MeetingRace& race = day.Courses[1].Races[10];
  race.RaceLine = "RA\r\n";
  race.RaceNo = "11";
  race.TrackCode = "17";
  race.Distance = "2000";
  race.RaceType = "13";
  race.ClassCode = "999";
  race.RaceName = Utf8ToSjis("函館記念");
  MeetingRace& first = day.Courses[0].Races[0];
  // Copies RaceNo "11" as well, yet the row below prints " 1": the number shown follows the row,
  // not this field.
  first = race;
  first.RaceName.clear();
  first.TrackCode = "24";
  first.Distance = "1150";
  first.ClassCode = "703";
  const std::string text = MeetingGridText(day);
  std::vector<std::string> lines;
  // Relies on every line, the last included, ending in a newline.
  for (size_t start = 0; start < text.size();) {
    const size_t end = text.find('\n', start);
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  // Caption, headings and twelve race rows, blank races included.
  ASSERT_EQ(lines.size(), 14u);
  EXPECT_EQ(lines[0], "2019年7月20日（土）");
  EXPECT_EQ(lines[1].find("福島2回7日目"), 4u);
  EXPECT_NE(lines[1].find("函館2回1日目"), std::string::npos);
  // With the name cleared, the row shows race type and class instead.
  EXPECT_EQ(lines[2], " 1  ダ1150  サラ3歳上未勝利");
  EXPECT_EQ(lines[12].substr(0, 4), "11  ");
  EXPECT_EQ(lines[12].substr(lines[12].size() - std::string("芝2000  函館記念").size()),
            "芝2000  函館記念");
  // The two course columns line up: the 函館 race starts at the same terminal column as its
  // heading.
  EXPECT_EQ(DisplayWidth(lines[12].substr(0, lines[12].find("芝"))),
            DisplayWidth(lines[1].substr(0, lines[1].find("函館"))));
  // A row without races ends at its number, with no trailing blanks.
  EXPECT_EQ(lines[13], "12");
}

}  // namespace
}  // namespace kv
