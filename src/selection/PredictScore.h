#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "base/NameValueList.h"
#include "base/Records.h"
#include "selection/RatioFile.h"
#include "selection/SelectionColours.h"

namespace kv {

// The prediction sheet (`PredictionSheet`): every runner scored by three logics of RatioList, the
// three best scores of each logic marked. Pure functions over the runners' texts and the jockey
// lists.

// A jockey's win, top-two and top-three rates in per mille for one period; all 0 when the jockey
// has no rides there (not listed included).
struct JockeyRates {
  int32_t Win = 0, TopTwo = 0, TopThree = 0;
};
// From a tally list: the jockey's line of `list`, counts `digits` wide (3 for the weekly tallies,
// 6 for JockeyList) in the order wins, seconds, thirds, others.
JockeyRates JockeyRatesOf(const NameValueList& list, std::string_view jockeyCode, size_t digits);

// The jockey lists a score reads: this block, the previous block and all time.
struct JockeyLists {
  const NameValueList& ThisWeek;
  const NameValueList& PrevWeek;
  const NameValueList& AllTime;
};

// The 27 values a logic weighs, for weight fields 1-27 (element k - 1): the jockey rates of the
// three periods (win, top-two, top-three, each this block, previous block, all time), then the
// early-pace, late-pace and finishing-margin indexes, the margin corrected by Hosei, the level
// and the level corrected by Hosei, each New, Max, Ave. A value whose text is missing is 0.
std::array<int32_t, kRatioWeights> ScoreValues(const RaceRunner& horse, const JockeyLists& lists);

// PredictScore: a runner without past runs scores 0. Otherwise the weighted sum of the 27 values
// divided (truncating) by the nine jockey weights plus every index weight whose product with its
// value is above 0; 0 when that divisor is below 1.
int32_t PredictScore(const RaceRunner& horse, const RatioLogic& logic, const JockeyLists& lists);

// One row of the sheet (columns 0-9). Scores are "%4d"; a column whose logic is missing (beyond
// the end of RatioList) stays empty.
struct TipRow {
  std::string Waku, Umaban, HorseName, JockeyCode, ClassMove, Course;
  std::array<std::string, 3> Scores;
  std::string JockeyShort;
};
// Column 4 is the class-move mark of PerfText ("U"/"D"; empty for an empty text), column 5 the
// course value: characters 7-9 (turf race) or 10-12 (dirt race) of an 18-character LastText, "0"
// for another length, "999" on any other track.
TipRow TipSheetRow(const RaceRunner& horse, int32_t raceTrackCode,
                   const std::array<std::optional<RatioLogic>, 3>& logics,
                   const JockeyLists& lists);
// The score text of one logic for a runner.
std::string ScoreText(const RaceRunner& horse, const RatioLogic& logic, const JockeyLists& lists);

// A logic column's ranks: its distinct score texts ordered as text; the last three are first,
// second and third.
struct ScoreRanks {
  std::optional<std::string> First, Second, Third;
};
ScoreRanks RanksOf(const std::set<std::string>& scores);

// A score's rank in its column: 1, 2 or 3 for the first, second and third distinct score, 0 for
// any other score and for every score of a column whose first is 0.
int ScoreRank(std::string_view scoreText, const ScoreRanks& ranks);

// A score cell's colour: first RGB(240,128,128), second RGB(240,230,140), third RGB(135,206,235),
// any other non-zero score above the third minus the offset (0-20) RGB(175,238,238); every cell
// grey RGB(220,220,220) when the column's first is 0.
Shade ScoreColour(std::string_view scoreText, const ScoreRanks& ranks, int offset);

// Column 4 as shown: "昇級" for "U", "降級" for "D".
std::string ClassMoveShown(std::string_view mark);
// Column 5 as shown: "初芝" (turf race) or "初ダ" (dirt race) for a value 0, nothing otherwise.
std::string CourseShown(std::string_view value, int32_t raceTrackCode);

// The hint of a logic box: the memo items, one per line (UTF-8); empty without memo.
std::string MemoHint(const RatioLogic& logic);

}  // namespace kv
