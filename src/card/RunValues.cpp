/*
 * Computes a past run's speed, ratios, three-furlong times and indexes in integer arithmetic.
 * ComputeRunValues runs the formulas in order of dependence and stores each result in the run,
 * where later ones read it. Ratios are in thousandths, products are widened to 64 bits before
 * dividing, and missing inputs mostly give 0.
 */
#include "card/RunValues.h"

#include <iterator>

#include "card/IndexMath.h"

namespace kv {
namespace {

// Course (characters 1-2) and track (7-8) of a course key; empty when the key is too short.
std::string_view KeyCourse(std::string_view key) { return key.substr(0, 2); }
std::string_view KeyTrack(std::string_view key) { return key.size() >= 8 ? key.substr(6, 2) : ""; }

}  // namespace

int32_t SurfaceScale(int32_t trackCode) {
  if (IsTurfTrack(trackCode)) return kTurfScale;
  if (IsDirtOrSandTrack(trackCode)) return kDirtScale;
  return 1000;
}

// With time in tenths of a second the result is metres per minute: 1600 m in 960 gives 1000.
int32_t RunSpeed(int32_t runDistance, int32_t time) {
  if (time <= 0) return 0;
  return static_cast<int32_t>(int64_t{runDistance} * 600 / time);
}

int32_t RunDistanceRatio(int32_t runDistance, int32_t distance, int32_t time) {
  if (time <= 0 || distance == 0) return 0;
  return static_cast<int32_t>(int64_t{runDistance} * 1000 / distance);
}

// The fastest run is measured against the second fastest, so it can exceed 1000: 1000 against 990
// gives 1010, while 980 against a top of 1000 gives 980. A lone fastest runner gets 0.
int32_t RunSpeedRatio(int32_t speed, const SpeedSet& speeds) {
  if (speeds.empty()) return 0;
  int32_t top = *speeds.rbegin();
  if (speed < top) return static_cast<int32_t>(int64_t{speed} * 1000 / top);
  if (speeds.size() < 2) return 0;
  int32_t second = *std::next(speeds.rbegin());
  if (second <= 0) return 0;
  return static_cast<int32_t>(int64_t{speed} * 1000 / second);
}

// Compares average speed with the record's: 1620 m run in 960 over an official 1600 m with record
// 940 gives 991.
int32_t RunRecordRatio(int32_t runDistance, int32_t recordTime, int32_t distance, int32_t time) {
  if (time <= 0 || distance <= 0) return 0;
  int64_t covered = int64_t{runDistance} * recordTime;
  int64_t official = int64_t{distance} * time;
  return static_cast<int32_t>(covered * 1000 / official);
}

int32_t EstimatedTen3F(const PastRun& run) {
  const int32_t distance = run.Distance;
  if (distance <= 0) return 0;
  // Must precede the FirstOrder test, as this case needs no running position.
  if (run.CourseKey == kStraightCourseKey) {
    return static_cast<int32_t>(NearestDiv(int64_t{run.RunTime - run.Last3F} * 3, 2));
  }
  if (run.FirstOrder <= 0) return 0;
  // A distance that is not a multiple of 200 m starts with a short first lap: the first three
  // laps then cover r + 400 m, scaled here to 600 m.
  const int32_t r = distance % 200;
  int64_t base = run.RaceTen3F;
  // At 1500 m, r is 100 and the laps cover 500 m, so 300 becomes 360.
  if (r > 0) base = NearestDiv(int64_t{run.RaceTen3F} * 600, r + 400);
  // Each place behind the leader adds 10/6 tenths: fourth place adds 5.
  return static_cast<int32_t>(base + NearestDiv(int64_t{run.FirstOrder - 1} * 10, 6));
}

int32_t AdjustedLast3F(const PastRun& run) {
  if (run.Distance <= 0) return 0;
  std::string_view key = run.CourseKey;
  if (key == kStraightCourseKey || (KeyCourse(key) == "04" && KeyTrack(key) == "12")) {
    return run.Last3F;
  }
  if (run.LastLane <= 0) return 0;
  const bool niigataTurf = KeyCourse(key) == "05" && FieldNumber(KeyTrack(key)) < 23;
  // Each lane further out adds 2 m, or 1 m on course 05 with a track code below 23. Lane 4
  // normally means 6 m more, turning 350 into about 347.
  const int64_t laneMetres = niigataTurf ? run.LastLane - 1 : 2 * int64_t{run.LastLane - 1};
  return static_cast<int32_t>(NearestDiv(int64_t{run.Last3F} * 600, 600 + laneMetres));
}

// Above the surface scale means faster than standard: standard 350, scale and variant 1000, time
// 345 give 1014.
int32_t PaceIndex(int32_t standard, int32_t surfaceScale, int32_t variant, int32_t time) {
  if (time <= 0 || variant <= 0) return 0;
  int64_t scaled = int64_t{standard} * surfaceScale * 1000 / variant;
  return static_cast<int32_t>(scaled / time);
}

int32_t RunLevel(const PastRun& run) {
  if (run.TrackVariant <= 0) return 0;
  return static_cast<int32_t>(int64_t{run.RecordRatio} * 1000 / run.TrackVariant);
}

void ComputeRunValues(PastRun& run, const SpeedSet& speeds, FurlongStandard standard) {
  run.Speed = RunSpeed(run.RunDistance, run.RunTime);
  run.DistanceRatio = RunDistanceRatio(run.RunDistance, run.Distance, run.RunTime);
  run.SpeedRatio = RunSpeedRatio(run.Speed, speeds);
  run.RecordRatio = RunRecordRatio(run.RunDistance, run.RecTime, run.Distance, run.RunTime);
  run.Ten3F = EstimatedTen3F(run);
  run.Last3FAdj = AdjustedLast3F(run);
  // Ten3F and Last3FAdj must be ready before the indexes, and RecordRatio before Level.
  const int32_t k = SurfaceScale(run.TrackCode);
  run.TenIndex = PaceIndex(standard.early, k, run.TrackVariant, run.Ten3F);
  run.LastIndex = PaceIndex(standard.late, k, run.TrackVariant, run.Last3FAdj);
  run.Level = RunLevel(run);
}

}  // namespace kv
