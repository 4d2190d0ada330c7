#pragma once

// Small builders of filter lines and filtered runners for the selection tests.

#include <string>

#include "base/Records.h"
#include "selection/FilterFile.h"

namespace kv::filtertest {

// A filter of `key` and category digit `category` without any limit.
inline FilterRecord OpenFilter(std::string key = "05240011130005", char category = '0') {
  FilterRecord filter;
  filter.key = std::move(key);
  filter.category = category;
  for (size_t k = 0; k < kFilterItemCount; ++k) {
    filter.bounds[k] = {0, AllNines(FilterItems()[k].width)};
  }
  return filter;
}

inline FilterRecord Bounded(FilterRecord filter, size_t item, int lower, int upper) {
  filter.bounds[item] = {lower, upper};
  return filter;
}

// Tokyo 2400 m turf, 3-year-olds and up, 500万下.
inline MeetingRace FilterRace() {
  MeetingRace race;
  race.Year = "2019";
  race.MonthDay = "0720";
  race.CourseCode = "05";
  race.Distance = "2400";
  race.TrackCode = "11";
  race.RaceType = "13";
  race.ClassCode = "005";
  race.Grade = " ";
  race.RaceNo = "09";
  race.Kai = 2;
  race.Nichi = 7;
  return race;
}

// A runner with the figures of a race card build.
inline RaceRunner FilteredRunner(int umaban, int waku, int hosei = 1000) {
  RaceRunner horse;
  horse.RawLine = "x";
  horse.Umaban = umaban;
  horse.Waku = waku;
  horse.TenText = "350360345355348358";
  horse.LastText = "340345335340338343";
  horse.TenIndexText = "095009800960";
  horse.LastIndexText = "097009900975";
  horse.LevelText = "100010201010";
  horse.PerfText = " 099010101000";
  horse.LossText = "1005100010101008";
  horse.Hosei = hosei;
  return horse;
}

}  // namespace kv::filtertest
