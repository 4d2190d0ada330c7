#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace kv {

// The arithmetic of the track variant ("馬場差"), free of files: how fast the best runner of a race
// ran against the record of its layout, and which races of a day count for it. All divisions
// truncate; figures are per mille (1000 = record pace).

enum class Surface { None, Turf, Dirt };

// Turf for track codes 10-22, dirt for 23-29, None for anything else (jump races included).
Surface SurfaceOf(int trackCode);

// One runner slot of a results race as the variant reads it: horse number (SE position 29) and
// time in tenths (position 339: minutes digit, then seconds and tenths as three digits). A slot
// that is not an "SE" line, or whose time is not digits, has time 0.
struct RunnerTime {
  int horseNumber = 0;
  int tenths = 0;
};
RunnerTime RunnerTimeOf(std::string_view seLine);

// The best speed of a race against its record, per mille: for every runner with a time, its time
// corrected to the nominal distance by its actual running distance from `positionLine`, then
// record * 1000 / corrected time; the largest of them. Runners whose horse number is not among
// the line's runners, a record of 0 and times of 0 contribute 0.
int BestRecordRatio(std::string_view positionLine, int recordTenths,
                    std::span<const RunnerTime> runners);

// What a race of race type `raceType` (RA 617) and youngest-age condition `condition` (RA 635)
// adds to its day's list for `surface`, given its race ratio v: 2-year-old maiden races
// (type 11, 700-703) v * 1000 / 982 on turf and / 979 on dirt; 3-year-old and 3-year-old-and-up
// races (12, 13) of the lowest winners' classes (1-9) v unchanged, their maiden races (700-703)
// v * 1000 / 988 on turf and / 986 on dirt. nullopt for every other class.
std::optional<int> ClassVariant(int raceType, int condition, Surface surface, int v);

// True when ClassVariant gives a value for this class on some surface (so its race ratio is
// worth computing).
bool IsVariantClass(int raceType, int condition);

// The 16 digits of a day entry: year (4), the three slot characters, "0", the turf and the dirt
// variant with four digits each. A variant above 9999 (only damaged data gives one) is written
// as 9999 so the entry keeps its width.
std::string DayVariantText(std::string_view year, std::string_view slot, int turf, int dirt);

// True when the last eight digits of a day entry are all "0": neither surface had data.
bool IsEmptyDayVariant(std::string_view dayVariant);

}  // namespace kv
