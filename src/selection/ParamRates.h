#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/NameValueList.h"
#include "base/Records.h"
#include "card/CardCells.h"

namespace kv {

// What the betting target rate window (`TargetRateWindow`, "馬券対象率") decides, as pure
// functions: for one race card column, per runner, the rates of past runners of the same race kind
// (ParamList) with at least the runner's value, or the jockey's rides and rates by meeting block.
// Texts are UTF-8 unless they are names from the records (Shift-JIS).

// The race card columns a rate window can be opened for.
inline constexpr int kJockeyColumn = 3;
inline constexpr int kPaceColumn = 8;
inline constexpr int kMarginColumn = 9;
inline constexpr int kMarginCorrectionColumn = 10;
inline constexpr int kLevelColumn = 11;
inline constexpr int kLevelCorrectionColumn = 12;
bool IsRateColumn(int column);

// The index a column's rates look at in Param.txt.
enum class ParamIndexKind { Ten, Last, Level, LevelCorrection, Margin, MarginCorrection };
// Column 8 looks at the early-pace or the late-pace index by the card's pace button.
ParamIndexKind IndexKindOf(int column, PaceKind pace);

// Value position (1-based) of the four digits of `kind` in mode New (0), Max (1) or Ave (2).
size_t ParamFieldPosition(ParamIndexKind kind, CardMode mode);

// SelectParamLines: the values (after "=") of `lines` that a runner's value text selects. The
// text may start with the class-move mark "U" or "D" for the two finishing-margin kinds; an empty
// text counts as 0. A value of 0 or less selects the lines whose field equals it, a positive
// value those whose field is at least it; for the margin kinds a line must also carry the
// runner's mark (a blank included) at value position 87. List order is kept.
std::vector<std::string_view> SelectParamLines(std::string_view runnerText, CardMode mode,
                                               ParamIndexKind kind,
                                               const std::vector<std::string_view>& lines);

// A runner's value text split into class-move mark (' ' without one) and number. Blanks around
// the digits are ignored; a text that is not a number reads as 0.
struct MarkedValue {
  char Mark = ' ';
  int32_t Value = 0;
};
MarkedValue ReadMarkedValue(std::string_view text, bool marked);

// "対象レース" text for index columns: CourseName, " ", the surface mark, Distance, two blanks,
// RaceTypeName, ConditionName, GradeLabel.
std::string RaceKindText(const MeetingRace& race);
// The surface mark of a track code: "芝", "芝（外）", "ダ", "ダ（外）", "サ", "障" or " ".
std::string SurfaceMark(int32_t trackCode);

// The label texts above the grid.
struct RateLabels {
  std::string TargetRace;  // after "対象レース"
  std::string CheckItem;   // after "チェック項目"
  std::string Count;       // "対象馬：%6d 頭" for index columns, empty for the jockey view
};
// `realtimeRace` is the race number up to which the card counted real-time results, negative
// for all races of the day; `prevWeekDays` the previous block's dates, newest first.
RateLabels RateWindowLabels(const MeetingRace& race, int column, CardMode mode, PaceKind pace,
                            int realtimeRace, const std::vector<std::string>& prevWeekDays,
                            size_t paramLineCount);

// The header texts of columns 0-9 (column 3's is replaced by the copied card column's header).
std::array<std::string, 10> RateHeaderTexts(int column);

// The copied race card column: header and one text per runner, as the card's cell holds it.
// Column 3 is the jockey's name under the header "騎乗数"; column 8 the pace index itself (the
// card draws it as a time).
std::vector<std::string> CardColumnTexts(const MeetingRace& race, int column, CardMode mode,
                                         PaceKind pace);

// The top value of the copied column: the largest runner text that is a plain integer, at least 3.
int32_t TopValue(const std::vector<std::string>& columnTexts);

// One grid row of the window, columns 0-9.
using RateRow = std::array<std::string, 10>;

// Rows for an index column: per runner (runner i at element i) bracket, horse number, name, the
// card's text, then rates and counts over the selected past runners. No selected line: "1000"
// (drawn "MAX") for a positive value, nothing otherwise; counts "%4d/%4d".
std::vector<RateRow> IndexRateRows(const MeetingRace& race, const std::vector<std::string>& column,
                                   ParamIndexKind kind, CardMode mode,
                                   const std::vector<std::string_view>& paramValues);

// A jockey's counts in a tally line list: wins, seconds, thirds and others (`digits` wide each: 3
// in the weekly tallies, 6 in JockeyList); all 0 when the jockey is not listed.
std::array<int32_t, 4> JockeyCounts(const NameValueList& list, std::string_view jockeyCode,
                                    size_t digits);

// Rows for the jockey column: the list by mode (ThisWeekTally New, PrevWeekTally Max, JockeyList
// Ave), rides, rates in per cent ("0" without rides), wins, seconds and thirds.
std::vector<RateRow> JockeyRateRows(const MeetingRace& race, const std::vector<std::string>& column,
                                    CardMode mode, const NameValueList& thisWeek,
                                    const NameValueList& prevWeek, const NameValueList& allTime);

}  // namespace kv
