#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/Records.h"

namespace kv {

// What the race card shows of a runner's stored texts, for the mode the user picks. Pure
// functions over the texts of the index calculations: switching mode only cuts substrings.

// New, Max and Ave: the newest, best or average figure.
enum class CardMode { New, Max, Ave };
// "T" shows the early-pace index, "A" the late-pace index.
enum class PaceKind { Ten, Agari };

// The mode part of a text of 4-digit slots (characters 1-4, 5-8, 9-12); empty when the text is
// too short.
std::string_view ModePart(std::string_view text, CardMode mode);
// The mode part of PerfText (characters 2-5, 6-9, 10-13).
std::string_view PerfModePart(std::string_view perfText, CardMode mode);
// The class-move mark of PerfText: "U", "D" or a blank; a blank for an empty text.
char PerfMark(std::string_view perfText);

// The pace index of the mode from TenIndexText ("T") or LastIndexText ("A"); nullopt (an empty
// cell) unless both texts are 12 characters long and the card's race is on turf or dirt (track
// codes 10-26 or 29), and in New mode unless the newest run was on turf (10-22) or dirt (23-26,
// 29).
std::optional<int32_t> PaceCellIndex(const RaceRunner& horse, CardMode mode, PaceKind pace,
                                     int32_t raceTrackCode);

// A pace index drawn as a three-furlong time: (standard * 1000 div index) / 10 with one decimal,
// where `standard` is the card race's standard time of the pace kind; "0.0" for an index <= 0.
std::string PaceTimeText(int32_t standard, int32_t index);

// A figure corrected for the runner's bracket ("補正値"): value * 1000 div hosei; nullopt when
// hosei is not above 0 (the cell then shows "0").
std::optional<int32_t> CorrectedValue(int32_t value, int32_t hosei);

// "補正値" cell: the corrected level of the mode, or "0" when Hosei is not above 0.
std::string CorrectedLevelText(const RaceRunner& horse, CardMode mode);

// "着指" cell: the mark followed by the finishing index of the mode right-aligned in four places.
std::string FinishIndexText(const RaceRunner& horse, CardMode mode);

// "着補" cell: the mark followed by the corrected finishing index right-aligned in four places,
// or "0" when Hosei is not above 0.
std::string CorrectedFinishIndexText(const RaceRunner& horse, CardMode mode);

// The four loss cells ("ロス", "内", "中", "外") from LossText as plain numbers; all empty for a
// jump race (track code above 50) or when the text is not 16 characters long.
std::array<std::string, 4> LossCells(std::string_view lossText, int32_t raceTrackCode);

// "間": weeks from the newest run to the card's race, rounded to the nearest week; nullopt
// without runs or when a date is not valid.
std::optional<int32_t> IntervalWeeks(const RaceRunner& horse, std::string_view raceDate);

// "前": the newest run's final position; nullopt without runs.
std::optional<int32_t> PreviousFinish(const RaceRunner& horse);

// What a card row depends on besides the runner: the mode and pace buttons and the card's race.
struct CardView {
  CardMode Mode = CardMode::New;
  PaceKind Pace = PaceKind::Ten;
  int32_t RaceTrackCode = 0;
  std::string RaceDate;      // "yyyymmdd"
  int32_t PaceStandard = 0;  // the race's standard early ("T") or late ("A") three furlongs
};

// The texts of one runner row of the race card, columns 1-17 (names as the records hold them,
// Shift-JIS). The previous jockey and the index columns (6-16) stay empty for a runner without
// runs; the finish ("着") is empty unless RaceFinish is above 0.
struct CardRow {
  std::string Umaban, HorseName, Jockey, PrevJockey, Trainer;
  std::string Interval, PrevFinish, Pace, FinishIndex, CorrectedFinishIndex, Level, CorrectedLevel;
  std::array<std::string, 4> Loss;  // "ロス", "内", "中", "外"
  std::string Finish;
};
CardRow CardRowTexts(const RaceRunner& horse, const CardView& view);

}  // namespace kv
