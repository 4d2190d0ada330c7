#include "sample/SampleCalendar.h"

#include <algorithm>
#include <map>

#include "sample/RecordBuffer.h"

namespace kv::sample {
namespace {

using namespace std::chrono;

// One meeting of the year plan: course, first weekend, number of weekends.
struct PlannedMeeting {
  int course;
  int firstWeekend;
  int weekends;
};

// Eastern main course (中山, 東京; 福島 and 新潟 in summer), western main course (京都, 阪神; 中京
// and 小倉 in summer) and the third course of the day, which rests on some weekends.
constexpr PlannedMeeting kEast[] = {{6, 0, 4},  {5, 4, 4},  {6, 8, 4},  {6, 12, 4},
                                    {5, 16, 6}, {5, 22, 4}, {3, 26, 4}, {4, 30, 6},
                                    {6, 36, 4}, {5, 40, 4}, {5, 44, 4}, {6, 48, 4}};
constexpr PlannedMeeting kWest[] = {{8, 0, 4},  {8, 4, 4},  {9, 8, 4},  {9, 12, 4},
                                    {8, 16, 6}, {9, 22, 4}, {7, 26, 4}, {10, 30, 6},
                                    {9, 36, 4}, {8, 40, 4}, {8, 44, 4}, {9, 48, 4}};
constexpr PlannedMeeting kThird[] = {{7, 2, 3},  {10, 5, 4}, {7, 9, 4},  {3, 13, 3},
                                     {4, 17, 4}, {2, 23, 3}, {2, 26, 3}, {1, 29, 3},
                                     {1, 32, 3}, {4, 40, 3}, {3, 45, 3}, {7, 48, 4}};

constexpr int kWeekendsPerYear = 52;

sys_days NthMonday(int year, int month, int n) {
  return sys_days{std::chrono::year(year) / month /
                  std::chrono::weekday_indexed{Monday, unsigned(n)}};
}

bool IsRaceHoliday(sys_days monday) {
  const int year = YearOf(monday);
  return monday == NthMonday(year, 1, 2) || monday == NthMonday(year, 9, 3) ||
         monday == NthMonday(year, 10, 2);
}

// The first Saturday on or after 4 January: the season opens after the new-year holidays.
sys_days FirstWeekend(int year) {
  sys_days day = MakeDate(year, 1, 4);
  while (weekday{day} != Saturday) day += days{1};
  return day;
}

}  // namespace

std::vector<RaceDay> RaceDaysOfYear(int year) {
  const sys_days first = FirstWeekend(year);
  struct Active {
    const PlannedMeeting* plan;
    int meeting;
  };
  // Meeting numbers count a course's meetings through the year, whichever slot holds them.
  std::map<int, std::vector<int>> startsByCourse;
  for (const auto* slot : {kEast, kWest, kThird}) {
    for (int i = 0; i < 12; ++i) startsByCourse[slot[i].course].push_back(slot[i].firstWeekend);
  }
  for (auto& [course, starts] : startsByCourse) std::sort(starts.begin(), starts.end());
  auto meetingNumber = [&](const PlannedMeeting& plan) {
    const auto& starts = startsByCourse[plan.course];
    return static_cast<int>(std::find(starts.begin(), starts.end(), plan.firstWeekend) -
                            starts.begin()) +
           1;
  };

  std::vector<RaceDay> result;
  std::map<const PlannedMeeting*, int> daysRun;
  for (int weekend = 0; weekend < kWeekendsPerYear; ++weekend) {
    std::vector<Active> active;
    for (const auto* slot : {kEast, kWest, kThird}) {
      for (int i = 0; i < 12; ++i) {
        const PlannedMeeting& plan = slot[i];
        if (weekend >= plan.firstWeekend && weekend < plan.firstWeekend + plan.weekends) {
          active.push_back({&plan, meetingNumber(plan)});
        }
      }
    }
    const sys_days saturday = first + days{7 * weekend};
    std::vector<std::pair<sys_days, int>> dates = {{saturday, 1}, {saturday + days{1}, 2}};
    if (IsRaceHoliday(saturday + days{2})) dates.push_back({saturday + days{2}, 3});
    for (const auto& [date, weekdayCode] : dates) {
      // A JRA meeting never runs into January: those days belong to the next year's first
      // meetings, and filed under this year's meeting numbers they would take the slots of the
      // next December's meetings of the same numbers.
      if (YearOf(date) != year) continue;
      RaceDay day{date, weekdayCode, weekend, {}};
      for (const Active& a : active) {
        day.courses.push_back({a.plan->course, a.meeting, ++daysRun[a.plan], 0});
      }
      result.push_back(day);
    }
  }
  for (RaceDay& day : result) {
    for (CourseDay& course : day.courses) {
      for (const auto& [plan, count] : daysRun) {
        if (plan->course == course.course && meetingNumber(*plan) == course.meeting) {
          course.meetingDays = count;
        }
      }
    }
  }
  return result;
}

std::string DateDigits(sys_days date) {
  const year_month_day ymd{date};
  return Digits(int(ymd.year()), 4) + Digits(unsigned(ymd.month()), 2) +
         Digits(unsigned(ymd.day()), 2);
}

int YearOf(sys_days date) { return int(year_month_day{date}.year()); }

int MonthOf(sys_days date) { return static_cast<int>(unsigned(year_month_day{date}.month())); }

sys_days MakeDate(int year, int month, int day) {
  return sys_days{std::chrono::year(year) / month / day};
}

int DaySerial(sys_days date) { return static_cast<int>((date - MakeDate(1899, 12, 30)).count()); }

}  // namespace kv::sample
