#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/Records.h"
#include "card/CardSources.h"

namespace kv {

// A figure with two decimals, as the development view shows distances and speeds.
std::string TwoDecimals(double value);

// The race development of one past run: the whole field of that race read from the results
// files, ordered for the grid, with the field's averages and the header texts.

// One runner of the field.
struct FieldRunner {
  int32_t ArrivalOrder = 0;  // order of crossing the line; the final position off the JRA
  int32_t Finish = 0;        // final position, 0 without one
  int32_t Abnormality =
      0;  // 1 scratched, 2-3 excluded, 4 did not finish, 5 disqualified, 6 remounted
  int32_t Waku = 0;
  int32_t Umaban = 0;
  std::string HorseName;  // Shift-JIS, 36 bytes as stored
  std::string Jockey;     // Shift-JIS, 8 bytes as stored
  int32_t RunTime = 0;    // tenths of a second
  int32_t RunDistance = 0;
  double Speed = 0;  // metres per minute
};

// The fields of an "SE" record line.
FieldRunner ReadFieldRunner(std::string_view runnerLine);

// The rows of the field in grid order. Runners with a final position fill slots: at JRA courses
// (1-10) by their order of crossing the line, elsewhere by the final position, the next free slot
// when one is taken (dead heats take consecutive rows). JRA finishers get their running distance
// from `positionLine` (the run's nominal `distance` without one) and their speed. The others
// follow in five groups by abnormality - 1; 2 or 3; 4; 5; any other - each in line order. Empty
// lines are skipped.
std::vector<FieldRunner> FieldRows(const std::vector<std::string_view>& runnerLines, bool jraCourse,
                                   std::string_view positionLine, int32_t distance);

// The field's averages over the rows with a time: running distance and speed ("%.2f", "-" when no
// row has a time) and the best speed ("%.2f", empty when none).
struct FieldAverages {
  double Distance = 0;
  double Speed = 0;
  std::string DistanceText = "-";
  std::string SpeedText = "-";
  std::string BestSpeedText;
};
FieldAverages ComputeFieldAverages(const std::vector<FieldRunner>& rows);

// The texts above the grid, from the race's "RA" record line.
struct DevelopmentHeader {
  std::string Caption;     // "2019東京2回3日11Ｒ 日本ダービー" or "2019name（course）"
  std::string DateText;    // "2019年5月26日"
  std::string CourseText;  // "東京芝(左)2400[C]"
  bool JraCourse = false;  // "実走距離" and "m/分" are enabled only then
};
DevelopmentHeader DevelopmentHeaderOf(std::string_view raceLine);

// The track text of a track code: "芝(直)", "芝(左)", ..., "障害"; empty for other codes.
std::string TrackText(int32_t trackCode);

// One run's whole development as read from the store and the position index.
struct DevelopmentRace {
  std::string RaceKey;       // the run's RunKey up to the race number
  std::string PositionLine;  // empty without position data
  std::string RaceLine;      // the "RA" line, empty when not stored
  std::vector<FieldRunner> Rows;
  int32_t WinnerUmaban = 0;  // the first row's horse number
  FieldAverages Averages;
  DevelopmentHeader Header;
};

// Reads the race of `run` (JRA results at its slots, local and overseas files searched by key;
// a missing file gives an empty field).
DevelopmentRace ReadDevelopmentRace(const PastRun& run, const CardSources& sources);

}  // namespace kv
