/*
 * Computes the figures behind a day's track variant from values passed in, without touching files
 * or shared state. A runner's line gives its time, the times of a race give its best ratio to the
 * record, and ClassVariant scales that ratio by class and surface or rejects the race.
 * DayVariantText then writes the day's two figures in the fixed-width form that IsEmptyDayVariant
 * tests.
 */
#include "reftimes/TrackVariantRules.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "position/PositionLine.h"
#include "store/JvRecord.h"

namespace kv {
namespace {

bool IsMaidenCondition(int condition) { return condition >= 700 && condition <= 703; }
bool IsLowestWinnersClass(int condition) { return condition >= 1 && condition <= 9; }

// Widened to 64 bits so the product cannot overflow before the division: 950 with divisor 982
// gives 950000 / 982 = 967.
int PerMille(int v, int divisor) { return static_cast<int>(int64_t{v} * 1000 / divisor); }

}  // namespace

Surface SurfaceOf(int trackCode) {
  if (trackCode >= 10 && trackCode <= 22) return Surface::Turf;
  if (trackCode >= 23 && trackCode <= 29) return Surface::Dirt;
  return Surface::None;
}

RunnerTime RunnerTimeOf(std::string_view seLine) {
  if (seLine.substr(0, 2) != "SE") return {};
  RunnerTime runner;
  runner.horseNumber = FieldInt(seLine, 29, 2);
  const auto minutes = FieldDigits(seLine, 339, 1);
  const auto rest = FieldDigits(seLine, 340, 3);
  // The time stays 0 unless all three digits are present, and BestRecordRatio skips such a runner.
  if (minutes && rest && Field(seLine, 340, 3).size() == 3) runner.tenths = *minutes * 600 + *rest;
  return runner;
}

int BestRecordRatio(std::string_view positionLine, int recordTenths,
                    std::span<const RunnerTime> runners) {
  const int distance = PositionDistance(positionLine);
  const int runnerCount = PositionRunnerCount(positionLine);
  int best = 0;
  for (const RunnerTime& runner : runners) {
    if (runner.tenths <= 0) continue;
    if (runner.horseNumber < 1 || runner.horseNumber > runnerCount) continue;
    const int actual = PositionRunDistance(positionLine, runner.horseNumber);
    if (actual < 1) continue;
    // For 1200 m run as 1210 m, 690 tenths become 690 * 1200 / 1210 = 684; a record of 677 then
    // gives 677000 / 684 = 989.
    const int64_t corrected = int64_t{runner.tenths} * distance / actual;
    if (corrected == 0) continue;
    best = std::max(best, static_cast<int>(int64_t{recordTenths} * 1000 / corrected));
  }
  return best;
}

std::optional<int> ClassVariant(int raceType, int condition, Surface surface, int v) {
  if (surface == Surface::None) return std::nullopt;
  const bool turf = surface == Surface::Turf;
  if (raceType == 11 && IsMaidenCondition(condition)) return PerMille(v, turf ? 982 : 979);
  if (raceType == 12 || raceType == 13) {
    if (IsLowestWinnersClass(condition)) return v;
    if (IsMaidenCondition(condition)) return PerMille(v, turf ? 988 : 986);
  }
  return std::nullopt;
}

bool IsVariantClass(int raceType, int condition) {
  // The class tests do not depend on the surface, so turf answers for dirt too. A ratio of 0 still
  // yields a value, so only the class decides.
  return ClassVariant(raceType, condition, Surface::Turf, 0).has_value();
}

std::string DayVariantText(std::string_view year, std::string_view slot, int turf, int dirt) {
  char figures[16];
  // Clamping keeps each figure at four digits without a sign, so the eight characters and the
  // terminator fit the buffer.
  std::snprintf(figures, sizeof figures, "%.4d%.4d", std::clamp(turf, 0, 9999),
                std::clamp(dirt, 0, 9999));
  return std::string(year) + std::string(slot) + "0" + figures;
}

bool IsEmptyDayVariant(std::string_view dayVariant) {
  // The length test comes first because the subtraction would wrap around on a shorter text.
  return dayVariant.size() < 8 || dayVariant.substr(dayVariant.size() - 8) == "00000000";
}

}  // namespace kv
