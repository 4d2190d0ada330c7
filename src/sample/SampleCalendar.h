#pragma once

#include <chrono>
#include <string>
#include <vector>

namespace kv::sample {

// One course of a race day: JV-Data course code, meeting number (回) and day of the meeting (日目).
struct CourseDay {
  int course = 0;
  int meeting = 0;
  int day = 0;
  int meetingDays = 0;  // days the meeting has in all
};

// One JRA race day: two or three courses, each racing twelve races.
struct RaceDay {
  std::chrono::sys_days date;
  int weekdayCode = 0;             // JV-Data weekday: 1 Saturday, 2 Sunday, 3 holiday
  int weekend = 0;                 // 0 for the first race weekend of the year
  std::vector<CourseDay> courses;  // eastern main course, western main course, third course
};

// The race days of one year in date order: the year follows one fixed plan of meetings modelled on
// a JRA season (meetings of four or six weekends, Saturdays and Sundays, Mondays that are
// holidays).
std::vector<RaceDay> RaceDaysOfYear(int year);

// Dates as the records write them.
std::string DateDigits(std::chrono::sys_days date);  // yyyymmdd
int YearOf(std::chrono::sys_days date);
int MonthOf(std::chrono::sys_days date);
std::chrono::sys_days MakeDate(int year, int month, int day);
// Days since 30 December 1899, the serial the store's binary files use.
int DaySerial(std::chrono::sys_days date);

}  // namespace kv::sample
