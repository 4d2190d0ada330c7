#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/ProgramContext.h"
#include "card/CardReadCache.h"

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
};

// The races of one meeting day (its line from the calendar) with the batch's figures: the day is
// loaded and run through RunDayBatch with `cache`, exactly as the meeting window's "一括" does.
// Only races with final results (a runner with a finish) are kept. Throws what the batch throws.
std::vector<RaceFigures> FiguresOfDay(ProgramContext& context, const std::string& dayLine,
                                      CardReadCache& cache);

// One race as lines of the figure cache (docs/store-format.md): a race line, then a line per
// runner. ReadFigureLines takes the lines of many races back; nullopt when a line is malformed.
void AppendFigureLines(const RaceFigures& race, std::string& out);
std::optional<std::vector<RaceFigures>> ReadFigureLines(std::string_view bytes);

}  // namespace kv
