#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "figures/FiguredDay.h"

namespace kv {

// What the backtest knows of a results race: the race's own fields and, per runner, its result
// and the figures the CSV batch computed for it, that is the indexes as they stood before the
// race. Texts are the runner's figure texts as the race card keeps them (Shift-JIS digits).
struct RunnerFigures {
  int32_t Umaban = 0;
  int32_t Waku = 0;
  int32_t Finish = 0;       // final position, 0 when none (scratched, stopped, ...)
  int32_t Abnormality = 0;  // SE 332: 1 scratched, 2 excluded, 3 stopped, ...
  int32_t RunCount = 0;     // past runs the figures were computed from
  std::string JockeyCode;
  std::string TenIndexText, LastIndexText, LevelText, PerfText, LossText;
  int32_t Hosei = 0;
  bool operator==(const RunnerFigures&) const = default;
};

struct RaceFigures {
  std::string RaceKey;  // 16 characters, positions 12-27 of the race record
  std::string Date;     // yyyymmdd
  std::string CourseCode;
  int32_t Kai = 0;
  int32_t Nichi = 0;
  int32_t RaceNo = 0;
  int32_t TrackCode = 0;
  int32_t Distance = 0;
  std::string ClassCode;
  std::vector<RunnerFigures> Runners;  // in horse-number order
  bool operator==(const RaceFigures&) const = default;
};

// The results races of a meeting day as the figures engine hands it out, the batch's figures on
// their runners. Only races with final results (a runner with a finish) are kept; a day that is
// not a parsable results day (one known only from entries) gives none.
std::vector<RaceFigures> RaceFiguresOf(const FiguredDay& day);
// The same into `races`, whose storage is reused (the backtest reads day after day into one).
void RaceFiguresOf(const FiguredDay& day, std::vector<RaceFigures>& races);

}  // namespace kv
