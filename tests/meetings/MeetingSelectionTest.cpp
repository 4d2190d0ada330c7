#include <gtest/gtest.h>

#include <map>

#include "meetings/MeetingSelection.h"
#include "support/FixedClock.h"

namespace kv {
namespace {

// A store seen through ListMeetingDays: the lines of each year, ascending; counts the questions.
struct FakeYears {
  std::map<int, std::vector<std::string>> days;
  std::vector<int> asked;
  MeetingDayLister Lister() {
    return [this](int year) {
      asked.push_back(year);
      auto it = days.find(year);
      return it == days.end() ? std::vector<std::string>{} : it->second;
    };
  }
};

TEST(ChooseMeetingYears, JanuaryBeforeTheFirstDayFallsBackToLastYear) {
  FakeYears store;
  store.days[2018] = {"2018010621327000000"};
  store.days[2019] = {"2019070612327727000", "2019121522527A27000"};
  const MeetingYearChoice choice = ChooseMeetingYears(2020, store.Lister());
  EXPECT_EQ(choice.BaseYear, 2019);
  EXPECT_EQ(choice.Years, (std::vector<int>{2019, 2018}));
  EXPECT_EQ(choice.BaseDays,
            (std::vector<std::string>{"2019121522527A27000", "2019070612327727000"}));
  EXPECT_EQ(store.asked.front(), 2020);
  EXPECT_EQ(store.asked.back(), 2008);  // never asks before the first calendar year
}

TEST(ChooseMeetingYears, YearsWithoutDaysAreNotOfferedButTheBaseYearIs) {
  FakeYears store;
  store.days[2019] = {"2019070612327727000"};
  store.days[2016] = {"2016070612327727000"};
  store.days[2008] = {"2008072012327727000"};
  store.days[2007] = {"2007072012327727000"};  // a store cannot hold it; still never offered
  MeetingYearChoice choice = ChooseMeetingYears(2019, store.Lister());
  EXPECT_EQ(choice.Years, (std::vector<int>{2019, 2016, 2008}));

  // Neither this year nor last year: the base year is still offered, with an empty grid.
  choice = ChooseMeetingYears(2022, store.Lister());
  EXPECT_EQ(choice.BaseYear, 2021);
  EXPECT_TRUE(choice.BaseDays.empty());
  EXPECT_EQ(choice.Years, (std::vector<int>{2021, 2019, 2016, 2008}));
}

// The defaults that depend on today, at several dates of the process's clock as the selection
// dialog and `kelvane-cli days` read it: the dialog's base year and year box (this year, or last
// year while this year has no day; older years with days), and the days listed without a year
// (the base year's, or else the newest year's with days, even one after today).
TEST(DateRelativeDefaults, FollowTheClock) {
  FakeYears store;
  store.days[2018] = {"2018010621327000000"};
  store.days[2019] = {"2019070612327727000", "2019121522527A27000"};
  struct Case {
    int year, month, day, hour, minute;
    int baseYear;
    std::vector<int> offered;
    int listedYear;
  };
  const Case cases[] = {
      {2019, 7, 20, 12, 0, 2019, {2019, 2018}, 2019},
      {2019, 1, 1, 0, 0, 2019, {2019, 2018}, 2019},  // the year's days count before they come
      {2020, 1, 4, 9, 0, 2019, {2019, 2018}, 2019},
      {2020, 12, 31, 23, 59, 2019, {2019, 2018}, 2019},
      {2021, 1, 1, 0, 0, 2020, {2020, 2019, 2018}, 2019},
      {2027, 1, 4, 6, 30, 2026, {2026, 2019, 2018}, 2019},
      {2040, 6, 15, 12, 0, 2039, {2039, 2019, 2018}, 2019},
      {2017, 5, 5, 12, 0, 2016, {2016}, 2019},  // a store newer than the clock
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.year) + "-" + std::to_string(c.month) + "-" +
                 std::to_string(c.day));
    const FixedClock clock(c.year, c.month, c.day, c.hour, c.minute);
    const int today = CurrentYear();
    EXPECT_EQ(today, c.year);
    const MeetingYearChoice choice = ChooseMeetingYears(today, store.Lister());
    EXPECT_EQ(choice.BaseYear, c.baseYear);
    EXPECT_EQ(choice.Years, c.offered);
    const DefaultDays shown = ChooseDefaultDays(today, 2019, store.Lister());
    EXPECT_EQ(shown.BaseYear, c.baseYear);
    EXPECT_EQ(shown.Year, c.listedYear);
    EXPECT_EQ(shown.Days, store.days[c.listedYear]);
  }
}

TEST(ChooseDefaultDays, AStoreWithoutDaysListsNothing) {
  FakeYears store;
  const DefaultDays shown = ChooseDefaultDays(2027, 2026, store.Lister());
  EXPECT_EQ(shown.BaseYear, 2026);
  EXPECT_EQ(shown.Year, 2026);
  EXPECT_TRUE(shown.Days.empty());
  EXPECT_EQ(NewestMeetingYear(2026, store.Lister()), 0);
  EXPECT_EQ(store.asked.back(), 2008);
}

TEST(SelectionRowTexts, DateAndCourseAreas) {
  EXPECT_EQ(SelectionDateText("2019072013327727221"), "7月20日 ");
  EXPECT_EQ(SelectionDateText("2019120513327727221"), "12月05日 ");
  EXPECT_EQ(SelectionDateText("2019023013327727221"), "");  // not a date
  EXPECT_EQ(SelectionCourseText("327"), "福島 2回 7日");
  EXPECT_EQ(SelectionCourseText("A38"), "小倉 3回 8日");
  EXPECT_EQ(SelectionCourseText("5AC"), "東京10回12日");
  EXPECT_EQ(SelectionCourseText("000"), "");
}

TEST(SelectionRowLayoutFor, AreasWidenOnlyForWiderFonts) {
  SelectionRowLayout layout = SelectionRowLayoutFor(50, 60);
  EXPECT_EQ(layout.DateWidth, 65);
  EXPECT_EQ(layout.CourseLeft(0), 65);
  EXPECT_EQ(layout.CourseLeft(1), 137);
  EXPECT_EQ(layout.CourseLeft(2), 209);
  layout = SelectionRowLayoutFor(70, 72);
  EXPECT_EQ(layout.DateWidth, 74);
  EXPECT_EQ(layout.CourseWidth, 76);
  EXPECT_EQ(layout.Width(), 74 + 3 * 76);
}

}  // namespace
}  // namespace kv
