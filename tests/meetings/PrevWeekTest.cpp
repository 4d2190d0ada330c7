#include <gtest/gtest.h>

#include "meetings/PrevWeek.h"

namespace kv {
namespace {

std::vector<std::string> Dates(const std::vector<std::string>& lines) {
  std::vector<std::string> dates;
  for (const auto& line : lines) dates.push_back(line.substr(0, 8));
  return dates;
}

// Calendar lines of the given dates (the rest of each line does not matter to the walk).
std::vector<std::string> Calendar(std::initializer_list<const char*> dates) {
  std::vector<std::string> lines;
  for (const char* date : dates) lines.push_back(std::string(date) + "12327727000");
  return lines;
}

const std::vector<std::string> kJuly =
    Calendar({"20190706", "20190707", "20190713", "20190714", "20190715", "20190720", "20190721"});

TEST(PrevWeekBlock, WeekendAfterAGapGivesTheTwoDaysBefore) {
  EXPECT_EQ(Dates(PrevWeekBlock("20190713", kJuly)),
            (std::vector<std::string>{"20190707", "20190706"}));
  // Holiday Monday: the block before the Saturday-to-Monday run is still the previous weekend.
  EXPECT_EQ(Dates(PrevWeekBlock("20190715", kJuly)),
            (std::vector<std::string>{"20190707", "20190706"}));
  EXPECT_EQ(Dates(PrevWeekBlock("20190721", kJuly)),
            (std::vector<std::string>{"20190715", "20190714", "20190713"}));
}

TEST(PrevWeekBlock, EntriesOnlyDayTakesTheLastCalendarDayBeforeIt) {
  EXPECT_EQ(Dates(PrevWeekBlock("20190727", kJuly)),
            (std::vector<std::string>{"20190721", "20190720"}));
  EXPECT_EQ(Dates(PrevWeekBlock("20190708", kJuly)),
            (std::vector<std::string>{"20190707", "20190706"}));
}

TEST(PrevWeekBlock, NoBlockAtTheStartOfTheCalendar) {
  EXPECT_TRUE(PrevWeekBlock("20190706", kJuly).empty());  // the first calendar day
  EXPECT_TRUE(PrevWeekBlock("20190707", kJuly).empty());  // its run reaches the first day
  EXPECT_TRUE(PrevWeekBlock("20190701", kJuly).empty());  // before every calendar day
  EXPECT_TRUE(PrevWeekBlock("20190727", {}).empty());
  // The reference day may be the first calendar day itself: a block of that one day.
  EXPECT_EQ(Dates(PrevWeekBlock("20080726", Calendar({"20080720", "20080726"}))),
            (std::vector<std::string>{"20080720"}));
}

TEST(PrevWeekBlock, NothingOnOrBeforeTheFirstRecordedDay) {
  const auto calendar = Calendar({"20080712", "20080713", "20080719", "20080720"});
  EXPECT_TRUE(PrevWeekBlock("20080719", calendar).empty());
  EXPECT_TRUE(PrevWeekBlock("20080105", calendar).empty());
  EXPECT_EQ(Dates(PrevWeekBlock("20080726", calendar)),
            (std::vector<std::string>{"20080720", "20080719"}));
}

TEST(PrevWeekBlock, CalendarOrderDoesNotMatterAndBadLinesAreIgnored) {
  auto calendar = Calendar({"20190714", "20190706", "20190713", "20190707"});
  calendar.push_back("2019xx0712327727000");
  EXPECT_EQ(Dates(PrevWeekBlock("20190713", calendar)),
            (std::vector<std::string>{"20190707", "20190706"}));
  // A block that crosses a month end is still consecutive.
  EXPECT_EQ(
      Dates(PrevWeekBlock("20190706", Calendar({"20190629", "20190630", "20190701", "20190706"}))),
      (std::vector<std::string>{"20190701", "20190630", "20190629"}));
}

}  // namespace
}  // namespace kv
