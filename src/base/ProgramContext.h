#pragma once

#include <array>
#include <filesystem>
#include <string>

#include "base/NameValueList.h"
#include "base/Records.h"

namespace kv {

// Everything that lives for the whole run: the folder paths, the twelve program-wide lists,
// the meeting day being shown and the prediction logics chosen. The main window owns one; the CLI
// and tests own their own. Store and reference classes take their paths from here.
struct ProgramContext {
  // DataDir holds the store folder "Data"; every store path is DataDir / "Data" / ...
  std::filesystem::path DataDir;
  std::filesystem::path UserDir;
  std::filesystem::path CsvDir;
  std::filesystem::path FilterDir;
  std::filesystem::path ParamDir;
  std::filesystem::path RatioDir;

  // Filled by the position registrations and downloads and by the SQLite export's positions; while
  // it is empty, readers look races up in Data/position.dat itself (the figures engine always
  // does).
  NameValueList PositionIndex;
  NameValueList TrackVariantList;
  NameValueList RecordTimeList;
  NameValueList FurlongStdList;
  NameValueList FilterList;
  NameValueList ParamList;
  NameValueList PrevWeekTally;
  NameValueList ThisWeekTally;
  NameValueList ThisWeekDays;
  NameValueList PrevWeekDays;
  NameValueList JockeyList;
  NameValueList RatioList;

  MeetingDay CurrentMeetingDay;
  std::array<int, 3> RatioSelection{0, 0, 0};
  int PrevWeekDayCount = 0;  // entries of PrevWeekDays, rebuilt with it by the meeting window
  int ThisWeekDayCount = 0;  // days of the race card's own meeting block (ThisWeekDays)
  int OpenChildWindows = 0;
  std::string HeaderFromTime;  // first 8 characters of FromTime, shown in the header
  std::string HeaderLastPos;   // first 8 characters of LastPos

  std::filesystem::path StorePath() const { return DataDir / "Data"; }
};

}  // namespace kv
