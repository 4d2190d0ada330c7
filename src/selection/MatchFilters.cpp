/*
 * Decides which horses of a race fulfil stored filter lines of three categories. FilterResultLists
 * builds the race key once and passes it to MatchFilters for each numbered horse; that turns the
 * runner's texts into one array of numbers, picks the lines that begin with the key and has
 * MeetsFilter compare bounds and numbers index by index. The slot order in FilterRunnerValues
 * therefore has to agree with FilterItems. Nothing is kept between calls.
 */
#include "selection/MatchFilters.h"

#include <algorithm>
#include <cstdio>

#include "store/JvRecord.h"

namespace kv {
namespace {

constexpr std::string_view kStakesGrades = "ABCDFGH";

// Characters `pos`..`pos + length - 1` (1-based) of a runner's text as a number; 0 when they are
// missing or not all digits.
int32_t TextNumber(std::string_view text, size_t pos, size_t length) {
  if (text.size() < pos - 1 + length) return 0;
  return FieldInt(text, pos, length, 0);
}

int32_t Corrected(int32_t value, int32_t hosei) {
  if (hosei < 1) return 0;
  // Multiplies in 64 bits before dividing, so the product cannot overflow; the division drops the
  // fraction: 50 with a hosei of 980 gives 51.
  return static_cast<int32_t>(static_cast<int64_t>(value) * 1000 / hosei);
}

}  // namespace

std::string FilterRaceKey(const MeetingRace& race) {
  const bool stakes =
      race.Grade.size() == 1 && kStakesGrades.find(race.Grade[0]) != std::string::npos;
  return race.CourseCode + race.Distance + race.TrackCode + race.RaceType +
         (stakes ? std::string("1000") : "0" + race.ClassCode);
}

std::array<int32_t, kFilterItemCount> FilterRunnerValues(int32_t kai, int32_t nichi,
                                                         const RaceRunner& horse) {
  std::array<int32_t, kFilterItemCount> values{};
  values[0] = kai;
  values[1] = nichi;
  values[2] = horse.Waku;
  // For part 1 this reads characters 7-9 and 10-12 of TenText into slots 4 and 7, and characters
  // 5-8 of TenIndexText into slot 16.
  for (size_t part = 0; part < 3; ++part) {  // New, Max, Ave
    const size_t three = 1 + part * 6;       // turf at 1, 7, 13; dirt three characters on
    const size_t four = 1 + part * 4;
    values[3 + part] = TextNumber(horse.TenText, three, 3);
    values[6 + part] = TextNumber(horse.TenText, three + 3, 3);
    values[9 + part] = TextNumber(horse.LastText, three, 3);
    values[12 + part] = TextNumber(horse.LastText, three + 3, 3);
    values[15 + part] = TextNumber(horse.TenIndexText, four, 4);
    values[18 + part] = TextNumber(horse.LastIndexText, four, 4);
    values[21 + part] = TextNumber(horse.LevelText, four, 4);
    // Reads the level stored one line above, so the two must stay in this order.
    values[24 + part] = Corrected(values[21 + part], horse.Hosei);
    values[27 + part] = TextNumber(horse.PerfText, four + 1, 4);  // after the class-move mark
    values[30 + part] = Corrected(values[27 + part], horse.Hosei);
  }
  values[33] = horse.Hosei;
  return values;
}

bool MeetsFilter(const FilterRecord& filter, const std::array<int32_t, kFilterItemCount>& values) {
  for (size_t k = 0; k < kFilterItemCount; ++k) {
    const int nines = AllNines(FilterItems()[k].width);
    const FilterBound& bound = filter.bounds[k];
    const int32_t value = values[k];
    const bool lowerSet = bound.lower != 0;
    const bool upperSet = bound.upper != nines;
    if (k <= 1) {
      if (lowerSet && bound.lower > value) return false;
      if (upperSet && bound.upper < value) return false;
    } else {
      if (lowerSet && (value < bound.lower || value == 0)) return false;
      // Bracket 0 also fails a set upper bound. For the later items a 0 passes when only the upper
      // bound is set.
      if (upperSet && (bound.upper < value || (k == 2 && value == 0))) return false;
    }
  }
  return true;
}

std::string MatchFilters(std::string_view raceKey, int32_t kai, int32_t nichi,
                         const RaceRunner& horse, const std::vector<std::string>& filterLines) {
  std::string result = "000";
  const auto values = FilterRunnerValues(kai, nichi, horse);
  for (const std::string& line : filterLines) {
    // The key is compared before parsing, so lines of other races cost no parse. A raceKey of
    // another length than kFilterKeyLength matches no line.
    if (line.size() < kFilterKeyLength ||
        std::string_view(line).substr(0, kFilterKeyLength) != raceKey) {
      continue;
    }
    const auto filter = ParseFilterLine(line);
    if (!filter || filter->category < '0' || filter->category > '2') continue;
    // Lines of one category combine as "or": a later line that fails does not clear the mark.
    if (MeetsFilter(*filter, values)) result[static_cast<size_t>(filter->category - '0')] = '1';
  }
  return result;
}

std::array<std::vector<std::string>, 3> FilterResultLists(
    const MeetingRace& race, const std::vector<std::string>& filterLines) {
  std::array<std::vector<std::string>, 3> lists;
  const std::string key = FilterRaceKey(race);
  // A negative Registered is raised to 0 before the cast, which would otherwise turn it into a
  // huge count.
  const size_t count =
      std::min(race.Horses->size(), static_cast<size_t>(std::max(race.Registered, 0)));
  for (size_t i = 0; i < count; ++i) {
    const RaceRunner& horse = (*race.Horses)[i];
    if (horse.Umaban <= 0) continue;
    const std::string matched = MatchFilters(key, race.Kai, race.Nichi, horse, filterLines);
    char number[16];
    std::snprintf(number, sizeof number, "%2d", horse.Umaban);
    for (size_t category = 0; category < 3; ++category) {
      if (matched[category] != '1') continue;
      auto& list = lists[category];
      // Text order equals number order up to 99 because of the padding: " 9" sorts before "10", as
      // a blank is below the digits.
      list.insert(std::upper_bound(list.begin(), list.end(), std::string(number)), number);
    }
  }
  return lists;
}

}  // namespace kv
