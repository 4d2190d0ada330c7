#pragma once

#include <cstdint>
#include <set>
#include <string_view>

#include "base/Records.h"
#include "reftimes/RecordTimes.h"

namespace kv {

// The per-run speed and pace values of a past run whose race is in the position data. All integer
// arithmetic unless a function says otherwise; a div b truncates toward zero.

// Surface scale of the pace indexes: the turf base 982 and the dirt base 977, each times the
// common factor 974 div 1000.
inline constexpr int32_t kTurfBase = 982;
inline constexpr int32_t kDirtBase = 977;
inline constexpr int32_t kCommonFactor = 974;
inline constexpr int32_t kTurfScale = kTurfBase * kCommonFactor / 1000;  // 956
inline constexpr int32_t kDirtScale = kDirtBase * kCommonFactor / 1000;  // 951

// The course key of Niigata's straight 1000 m: no corners, so no lane or order corrections.
inline constexpr std::string_view kStraightCourseKey = "04100010";

// The distinct speeds (metres per minute) of the finishers of one race, ascending.
using SpeedSet = std::set<int32_t>;

// K: 956 for turf (10-22), 951 for dirt and sand (23-29), 1000 for any other track code.
int32_t SurfaceScale(int32_t trackCode);

// Metres per minute: runDistance * 600 div time; 0 when time <= 0.
int32_t RunSpeed(int32_t runDistance, int32_t time);

// Actual distance against the official one, per mille; 0 when time <= 0 (no valid time).
int32_t RunDistanceRatio(int32_t runDistance, int32_t distance, int32_t time);

// Speed against the fastest other finisher, per mille: against the top of the set when the run
// was slower, else against the second-highest distinct speed (so the winner lands above 1000).
// 0 when the set has no value to compare with.
int32_t RunSpeedRatio(int32_t speed, const SpeedSet& speeds);

// Pace over the actual distance against the record, per mille:
// (runDistance * recordTime) * 1000 div (distance * time), in 64 bits; 0 when time <= 0 or
// distance <= 0.
int32_t RunRecordRatio(int32_t runDistance, int32_t recordTime, int32_t distance, int32_t time);

// The runner's estimated first three furlongs (tenths) from the race's first three laps scaled
// to 600 m, plus 1/6 s per place behind the leader at the first corner; on the straight course
// 1.5 times the time before the last three furlongs. Reads Distance, RaceTen3F, RunTime, Last3F,
// FirstOrder and CourseKey.
int32_t EstimatedTen3F(const PastRun& run);

// The last three furlongs corrected to the rail for the lane at the last corner: 2 m per lane
// step, 1 m at course "05" on turf. Unchanged on the straight course and on course "04" track
// "12". Reads Distance, Last3F, LastLane and CourseKey.
int32_t AdjustedLast3F(const PastRun& run);

// (standard * K * 1000 div variant) div time; 0 when time <= 0 or variant <= 0. Serves both the
// early (Ten3F) and the late (Last3FAdj) pace index.
int32_t PaceIndex(int32_t standard, int32_t surfaceScale, int32_t variant, int32_t time);

// RecordRatio * 1000 div TrackVariant; 0 when the variant is not above 0.
int32_t RunLevel(const PastRun& run);

// Fills Speed, DistanceRatio, SpeedRatio, RecordRatio, Ten3F, Last3FAdj, TenIndex, LastIndex and
// Level of a run whose RunDistance, RecTime, TrackVariant, FirstOrder, LastLane and CourseKey
// are set. `standard` are the standard times of the run's CourseKey (0 and 0 when not set).
void ComputeRunValues(PastRun& run, const SpeedSet& speeds, FurlongStandard standard);

}  // namespace kv
