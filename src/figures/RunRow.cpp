#include "figures/RunRow.h"

#include "card/IndexMath.h"
#include "store/StoreEncoding.h"

namespace kv {
namespace {

// As the build step clears a run's flags: runs this long before the race no longer speak for the
// runner's present form.
constexpr int32_t kFormDays = 367;

}  // namespace

RunRow RowOf(const PastRun& run) {
  RunRow row;
  row.DaySerial = DaySerialOf(run.RunDate).value_or(RunRow::kNoDay);
  row.TrackCode = run.TrackCode;
  row.Waku = run.Waku;
  row.ClassRank = run.ClassRank;
  row.Ten3F = run.Ten3F;
  row.Last3FAdj = run.Last3FAdj;
  row.TenIndex = run.TenIndex;
  row.LastIndex = run.LastIndex;
  row.DistanceRatio = run.DistanceRatio;
  row.Level = run.Level;
  row.SpeedRatio = run.SpeedRatio;
  row.Gathered = run.DefaultUse;
  return row;
}

FigureRun RunAsOf(const RunRow& row, std::optional<int32_t> raceDay) {
  FigureRun run;
  static_cast<RunRow&>(run) = row;
  bool use = row.Gathered != 0 && !IsJumpTrack(row.TrackCode);
  if (use && raceDay && row.DaySerial != RunRow::kNoDay && *raceDay - row.DaySerial > kFormDays)
    use = false;
  run.UsePace = run.UseRating = use ? 1 : 0;
  return run;
}

}  // namespace kv
