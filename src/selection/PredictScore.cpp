/*
 * Turns a runner's card texts and the jockey tallies into one weighted score per logic, then ranks
 * and colours a column of those scores. ScoreValues lays out the values in the order of the
 * logic's weights, PredictScore folds them into a weighted mean, and TipSheetRow puts the results
 * into a row as text. RanksOf, ScoreRank and ScoreColour work on these texts, so ranks come from
 * comparing strings, and numbers return for the zero and offset tests. No state is kept between
 * calls.
 */
#include "selection/PredictScore.h"

#include <cstdio>

#include "base/Startup.h"
#include "card/IndexMath.h"
#include "platform/ShiftJis.h"
#include "selection/ParamRates.h"

namespace kv {
namespace {

// Elements 0 to 8 of the value array are jockey rates; PredictScore counts their weights in the
// divisor whatever the product is.
constexpr size_t kJockeyWeights = 9;

// Characters [first, first + 4) (1-based) of a text that must be exactly `length` long.
int32_t Slot(std::string_view text, size_t length, size_t first) {
  if (text.size() != length) return 0;
  return FieldNumber(text.substr(first - 1, 4));
}

// Scales by 1000 / hosei, truncating: 450 with a hosei of 900 gives 500. The product is formed in
// 64 bits, and a hosei of 0 or less gives 0, which also avoids a division by zero.
int32_t Corrected(int32_t value, int32_t hosei) {
  return hosei > 0 ? static_cast<int32_t>(int64_t{value} * 1000 / hosei) : 0;
}

// A "%4d" score text as a number (a negative score included); 0 for anything else.
int32_t ScoreNumber(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  int value = 0;
  return ParseInteger(std::string(text), value) ? value : 0;
}

bool IsTurfRace(int32_t track) { return track >= 10 && track <= 22; }
bool IsDirtRace(int32_t track) { return (track >= 23 && track <= 26) || track == 29; }

}  // namespace

JockeyRates JockeyRatesOf(const NameValueList& list, std::string_view jockeyCode, size_t digits) {
  const std::array<int32_t, 4> c = JockeyCounts(list, jockeyCode, digits);
  // The rates are cumulative shares of all rides: counts of 3, 2, 1 and 14 make 20 rides and give
  // 150, 250 and 300.
  const int64_t rides = int64_t{c[0]} + c[1] + c[2] + c[3];
  JockeyRates rates;
  if (rides < 1) return rates;
  rates.Win = static_cast<int32_t>(int64_t{c[0]} * 1000 / rides);
  rates.TopTwo = static_cast<int32_t>((int64_t{c[0]} + c[1]) * 1000 / rides);
  rates.TopThree = static_cast<int32_t>((int64_t{c[0]} + c[1] + c[2]) * 1000 / rides);
  return rates;
}

std::array<int32_t, kRatioWeights> ScoreValues(const RaceRunner& horse, const JockeyLists& lists) {
  std::array<int32_t, kRatioWeights> v{};
  const JockeyRates periods[3] = {JockeyRatesOf(lists.ThisWeek, horse.JockeyCode, 3),
                                  JockeyRatesOf(lists.PrevWeek, horse.JockeyCode, 3),
                                  JockeyRatesOf(lists.AllTime, horse.JockeyCode, 6)};
  for (size_t p = 0; p < 3; ++p) {
    v[0 + p] = periods[p].Win;
    v[3 + p] = periods[p].TopTwo;
    v[6 + p] = periods[p].TopThree;
  }
  for (size_t m = 0; m < 3; ++m) {
    // PerfText carries the class-move mark in front, so its numbers start at characters 2, 6 and
    // 10; the other texts start at 1, 5 and 9.
    const int32_t margin = Slot(horse.PerfText, 13, 2 + 4 * m);
    const int32_t level = Slot(horse.LevelText, 12, 1 + 4 * m);
    v[9 + m] = Slot(horse.TenIndexText, 12, 1 + 4 * m);
    v[12 + m] = Slot(horse.LastIndexText, 12, 1 + 4 * m);
    v[15 + m] = margin;
    v[18 + m] = Corrected(margin, horse.Hosei);
    v[21 + m] = level;
    v[24 + m] = Corrected(level, horse.Hosei);
  }
  return v;
}

int32_t PredictScore(const RaceRunner& horse, const RatioLogic& logic, const JockeyLists& lists) {
  if (horse.Runs.empty()) return 0;
  const std::array<int32_t, kRatioWeights> values = ScoreValues(horse, lists);
  int64_t sum = 0;
  int64_t divisor = 0;
  for (size_t k = 0; k < kRatioWeights; ++k) {
    const int64_t product = int64_t{logic.Weights[k]} * values[k];
    sum += product;
    // An index product of 0 or less still enters the sum, but its weight stays out of the divisor.
    // Jockey weight 10 on 150, index weight 20 on 500 and index weight 30 on -10 give 11200 / 30 =
    // 373.
    if (k < kJockeyWeights || product > 0) divisor += logic.Weights[k];
  }
  return divisor >= 1 ? static_cast<int32_t>(sum / divisor) : 0;
}

std::string ScoreText(const RaceRunner& horse, const RatioLogic& logic, const JockeyLists& lists) {
  char text[16];
  std::snprintf(text, sizeof text, "%4d", PredictScore(horse, logic, lists));
  return text;
}

TipRow TipSheetRow(const RaceRunner& horse, int32_t raceTrackCode,
                   const std::array<std::optional<RatioLogic>, 3>& logics,
                   const JockeyLists& lists) {
  TipRow row;
  row.Waku = std::to_string(horse.Waku);
  row.Umaban = std::to_string(horse.Umaban);
  row.HorseName = horse.HorseName;
  row.JockeyCode = horse.JockeyCode;
  row.JockeyShort = horse.Jockey;
  if (!horse.PerfText.empty()) row.ClassMove = horse.PerfText.substr(0, 1);
  if (IsTurfRace(raceTrackCode) || IsDirtRace(raceTrackCode)) {
    // The length test keeps substr within the text.
    if (horse.LastText.size() == 18) {
      row.Course = horse.LastText.substr(IsTurfRace(raceTrackCode) ? 6 : 9, 3);
    } else {
      row.Course = "0";
    }
  } else {
    row.Course = "999";
  }
  for (size_t i = 0; i < 3; ++i) {
    // A score left empty gets neither a rank nor a colour later.
    if (logics[i]) row.Scores[i] = ScoreText(horse, *logics[i], lists);
  }
  return row;
}

ScoreRanks RanksOf(const std::set<std::string>& scores) {
  ScoreRanks ranks;
  // The set is sorted ascending and holds each text once, so walking it backwards gives the best
  // scores and ties share a rank. The padding to four places makes text order match number order
  // for 0 to 9999: "  90" sorts below " 120".
  auto it = scores.rbegin();
  if (it != scores.rend()) ranks.First = *it++;
  if (it != scores.rend()) ranks.Second = *it++;
  if (it != scores.rend()) ranks.Third = *it;
  return ranks;
}

int ScoreRank(std::string_view scoreText, const ScoreRanks& ranks) {
  if (scoreText.empty() || !ranks.First || ScoreNumber(*ranks.First) == 0) return 0;
  if (scoreText == *ranks.First) return 1;
  if (ranks.Second && scoreText == *ranks.Second) return 2;
  if (ranks.Third && scoreText == *ranks.Third) return 3;
  return 0;
}

Shade ScoreColour(std::string_view scoreText, const ScoreRanks& ranks, int offset) {
  if (scoreText.empty() || !ranks.First) return std::nullopt;
  // This must come before the rank is used: ScoreRank returns 0 for a column led by zero too, and
  // the grey would be lost.
  if (ScoreNumber(*ranks.First) == 0) return kGainsboro;
  switch (ScoreRank(scoreText, ranks)) {
    case 1:
      return kLightCoral;
    case 2:
      return kKhaki;
    case 3:
      return kSkyBlue;
    default:
      break;
  }
  if (ranks.Third) {
    const int32_t score = ScoreNumber(scoreText);
    // With a third score of 300 and an offset of 10, scores from 291 to 299 get this colour and
    // 290 does not. A column with fewer than three distinct scores has no such band.
    if (score != 0 && score > ScoreNumber(*ranks.Third) - offset) return kPaleTurquoise;
  }
  return std::nullopt;
}

std::string ClassMoveShown(std::string_view mark) {
  if (mark == "U") return "昇級";
  if (mark == "D") return "降級";
  return "";
}

std::string CourseShown(std::string_view value, int32_t raceTrackCode) {
  if (value.empty() || FieldNumber(value) != 0) return "";
  if (IsTurfRace(raceTrackCode)) return "初芝";
  if (IsDirtRace(raceTrackCode)) return "初ダ";
  return "";
}

std::string MemoHint(const RatioLogic& logic) {
  std::string hint;
  for (size_t i = 0; i < logic.Memo.size(); ++i) {
    if (i > 0) hint += '\n';
    hint += SjisToUtf8(logic.Memo[i]);
  }
  return hint;
}

}  // namespace kv
