#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/Records.h"
#include "selection/FilterFile.h"

namespace kv {

// Applying the user filters to the runners of a race. The values tested are the texts and
// numbers the race card's build stored on each runner; a runner without them has 0 everywhere.

// The filter key of a race: CourseCode, Distance, TrackCode, RaceType and the condition as four
// digits — "1000" for graded and other stakes races (Grade A, B, C, D, F, G or H), else "0" +
// ClassCode.
std::string FilterRaceKey(const MeetingRace& race);

// The 34 values of a runner that the filter items bound, in item order (see FilterItems):
// meeting number, meeting day, bracket, the early and late times and indexes, level, level and
// finishing index corrected by Hosei (value * 1000 div Hosei, 0 when Hosei is below 1), and
// Hosei itself. A value whose characters are missing or not digits is 0.
std::array<int32_t, kFilterItemCount> FilterRunnerValues(int32_t kai, int32_t nichi,
                                                         const RaceRunner& horse);

// Whether the runner's values meet every set bound of `filter`. A lower bound other than 0 is
// never met by a value of 0 (a runner without that figure, or a bracket of 0); an upper bound
// other than the all-nines value of its width excludes greater values. Meeting number and day
// take 0 at face value against a lower bound.
bool MeetsFilter(const FilterRecord& filter, const std::array<int32_t, kFilterItemCount>& values);

// "000" with position 1, 2, 3 set to "1" when at least one line of `filterLines` (as stored,
// 250 characters) under `raceKey`, of category A, B or C, is met by the runner. A line that
// cannot be read (wrong length, a bound that is not digits) or whose category is not 0-2 never
// matches.
std::string MatchFilters(std::string_view raceKey, int32_t kai, int32_t nichi,
                         const RaceRunner& horse, const std::vector<std::string>& filterLines);

// For categories A, B and C the horse numbers ("%2d") of the first Registered runners of the
// race (never beyond its Horses) that match, each list sorted; runners with horse number 0 are
// never listed.
std::array<std::vector<std::string>, 3> FilterResultLists(
    const MeetingRace& race, const std::vector<std::string>& filterLines);

}  // namespace kv
