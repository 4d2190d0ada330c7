/*
 * Works out first, top-two and top-three rates for the horses of one race, either from past
 * runners with a comparable index or from a jockey's counts. CardColumnTexts supplies the column's
 * texts, which IndexRateRows or JockeyRateRows takes to fill one row per runner. On the index path
 * SelectParamLines narrows the parameter values for each horse, reading them at offsets from
 * ParamFieldPosition. Both paths share a row layout: cells 0-3 hold the horse and its figure, and
 * cells 4-9 alternate between rate and count.
 */
#include "selection/ParamRates.h"

#include <algorithm>
#include <cstdio>

#include "base/CodeTables.h"
#include "base/Startup.h"
#include "card/IndexMath.h"
#include "platform/ShiftJis.h"
#include "selection/ParamFile.h"
#include "store/JvRecord.h"

namespace kv {
namespace {

// 1-based, like the positions in ParamFieldPosition; the mark is the single character between the
// corrected level figures (75-86) and the margin figures (from 88).
constexpr size_t kMarkPosition = 87;

bool IsMarginKind(ParamIndexKind kind) {
  return kind == ParamIndexKind::Margin || kind == ParamIndexKind::MarginCorrection;
}

// Four digits at 1-based value position `pos`; 0 beyond the end of a (damaged) value.
int32_t ValueField(std::string_view value, size_t pos) {
  // Position 0 would wrap in pos - 1, and substr throws when it starts past the end. A value that
  // ends inside the field passes on fewer than four characters.
  if (pos == 0 || pos > value.size()) return 0;
  return FieldNumber(value.substr(pos - 1, 4));
}

char ValueMark(std::string_view value) {
  return value.size() >= kMarkPosition ? value[kMarkPosition - 1] : ' ';
}

std::string Format(const char* format, int value) {
  char text[32];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

std::string CountText(int count, int total) {
  return Format("%4d", count) + "/" + Format("%4d", total);
}

const char* ModeText(CardMode mode) {
  switch (mode) {
    case CardMode::New:
      return "最新";
    case CardMode::Max:
      return "最高";
    case CardMode::Ave:
      return "平均";
  }
  return "";
}

// For an unused slot the row goes back unfilled, and both row builders recognise that by the empty
// cell 1. In the jockey view cell 2 holds the code only for the time being: JockeyRateRows looks
// up the counts with it and then overwrites it.
RateRow RunnerStart(const RaceRunner& horse, bool jockeyView) {
  RateRow row;
  if (horse.RawLine.empty() && horse.Umaban == 0) return row;
  row[0] = std::to_string(horse.Waku);
  row[1] = std::to_string(horse.Umaban);
  row[2] = jockeyView ? horse.JockeyCode : horse.HorseName;
  return row;
}

// The card keeps 18 runner rows; so does the window.
size_t RunnerRows(const MeetingRace& race) { return std::min<size_t>(race.Horses->size(), 18); }

std::string ColumnText(const std::vector<std::string>& column, size_t runner) {
  // Slot 0 of the column is its header, so runner 0 is found in slot 1. A column that is too short
  // gives an empty text.
  return runner + 1 < column.size() ? column[runner + 1] : std::string();
}

int32_t TrackCodeOf(const MeetingRace& race) { return FieldInt(race.TrackCode, 1, 2); }

}  // namespace

bool IsRateColumn(int column) {
  return column == kJockeyColumn || (column >= kPaceColumn && column <= kLevelCorrectionColumn);
}

ParamIndexKind IndexKindOf(int column, PaceKind pace) {
  switch (column) {
    case kMarginColumn:
      return ParamIndexKind::Margin;
    case kMarginCorrectionColumn:
      return ParamIndexKind::MarginCorrection;
    case kLevelColumn:
      return ParamIndexKind::Level;
    case kLevelCorrectionColumn:
      return ParamIndexKind::LevelCorrection;
    // The pace setting matters only here; the four columns above ignore it.
    default:
      return pace == PaceKind::Ten ? ParamIndexKind::Ten : ParamIndexKind::Last;
  }
}

size_t ParamFieldPosition(ParamIndexKind kind, CardMode mode) {
  size_t base = 39;
  switch (kind) {
    case ParamIndexKind::Ten:
      base = 39;
      break;
    case ParamIndexKind::Last:
      base = 51;
      break;
    case ParamIndexKind::Level:
      base = 63;
      break;
    case ParamIndexKind::LevelCorrection:
      base = 75;
      break;
    case ParamIndexKind::Margin:
      base = 88;
      break;
    case ParamIndexKind::MarginCorrection:
      base = 100;
      break;
  }
  // Three four-digit figures stand side by side, in the order New, Max, Ave. The cast relies on
  // CardMode numbering them 0, 1, 2: Level with Ave is 63 + 4 * 2 = 71.
  return base + 4 * static_cast<size_t>(mode);
}

MarkedValue ReadMarkedValue(std::string_view text, bool marked) {
  MarkedValue value;
  // Only margin texts can carry a mark: "U123" becomes mark U and value 123. For the other kinds
  // the text goes to FieldNumber uncut.
  if (marked && !text.empty() && (text[0] == 'U' || text[0] == 'D')) {
    value.Mark = text[0];
    text = text.substr(1, 4);
  }
  value.Value = FieldNumber(text);
  return value;
}

std::vector<std::string_view> SelectParamLines(std::string_view runnerText, CardMode mode,
                                               ParamIndexKind kind,
                                               const std::vector<std::string_view>& lines) {
  const bool marked = IsMarginKind(kind);
  const MarkedValue runner = ReadMarkedValue(runnerText, marked);
  const size_t pos = ParamFieldPosition(kind, mode);
  std::vector<std::string_view> selected;
  for (std::string_view line : lines) {
    const int32_t field = ValueField(line, pos);
    // A positive value selects past runners that reached at least as much: 45 takes 45 and 60 but
    // not 40. A value of 0 or less must match exactly, since with ">=" a 0 would take in every
    // non-negative figure.
    const bool fits = runner.Value <= 0 ? field == runner.Value : field >= runner.Value;
    if (!fits) continue;
    // The marks must be equal, so a horse with U is compared only with past runners that also
    // carry U.
    if (marked && ValueMark(line) != runner.Mark) continue;
    selected.push_back(line);
  }
  return selected;
}

std::string SurfaceMark(int32_t track) {
  // The ranges don't overlap, so the order of the tests is free. Unlike FilterSurfaceMark, this
  // splits turf and dirt codes into plain and "（外）": 11 gives "芝", 12 gives "芝（外）".
  if ((track >= 10 && track <= 11) || track == 15 || track == 17 || track == 21) return "芝";
  if ((track >= 12 && track <= 14) || track == 16 || (track >= 18 && track <= 20) || track == 22) {
    return "芝（外）";
  }
  if ((track >= 23 && track <= 25) || track == 29) return "ダ";
  if (track == 26) return "ダ（外）";
  if (track == 27 || track == 28) return "サ";
  if (track >= 51 && track <= 59) return "障";
  return " ";
}

std::string RaceKindText(const MeetingRace& race) {
  return CourseName(race.CourseCode) + " " + SurfaceMark(TrackCodeOf(race)) +
         SjisToUtf8(race.Distance) + "  " + RaceTypeName(race.RaceType) +
         ConditionName(race.ClassCode) + GradeLabel(race.Grade);
}

RateLabels RateWindowLabels(const MeetingRace& race, int column, CardMode mode, PaceKind pace,
                            int realtimeRace, const std::vector<std::string>& prevWeekDays,
                            size_t paramLineCount) {
  RateLabels labels;
  if (column == kJockeyColumn) {
    switch (mode) {
      case CardMode::New:
        labels.TargetRace =
            "：～" + race.Year + race.MonthDay + " " +
            (realtimeRace < 0 ? std::string("最終レース") : std::to_string(realtimeRace) + "R");
        break;
      case CardMode::Max:
        // The last element is printed as the start of the span and the first as its end, so
        // prevWeekDays is expected with the newest day first. Without days only "：～" remains.
        labels.TargetRace = "：" + (prevWeekDays.empty() ? std::string() : prevWeekDays.back()) +
                            "～" + (prevWeekDays.empty() ? std::string() : prevWeekDays.front());
        break;
      case CardMode::Ave:
        labels.TargetRace = "：累積";
        break;
    }
    labels.CheckItem = mode == CardMode::Ave ? "：平地競走" : "：全レース";
    // Returns before Count is set, because the jockey rates don't come from parameter lines.
    return labels;
  }
  labels.TargetRace = "：" + RaceKindText(race);
  std::string item;
  switch (column) {
    case kPaceColumn:
      item = pace == PaceKind::Ten ? "テン指数（" : "上がり指数（";
      break;
    case kMarginColumn:
      item = "着差指数（";
      break;
    case kMarginCorrectionColumn:
      item = "着差補正指数（";
      break;
    case kLevelColumn:
      item = "レベル指数（";
      break;
    default:
      item = "レベル補正指数（";
      break;
  }
  labels.CheckItem = "：" + item + ModeText(mode) + "）";
  labels.Count = "対象馬：" + Format("%6d", static_cast<int>(paramLineCount)) + " 頭";
  return labels;
}

std::array<std::string, 10> RateHeaderTexts(int column) {
  const bool jockey = column == kJockeyColumn;
  // The blank headers at 5, 7 and 9 belong to the count cells, each to the right of its rate.
  return {"",
          "番",
          jockey ? "騎手" : "馬名",
          jockey ? "騎乗数" : "指数",
          "勝率",
          "",
          "連対率",
          "",
          "複勝率",
          ""};
}

std::vector<std::string> CardColumnTexts(const MeetingRace& race, int column, CardMode mode,
                                         PaceKind pace) {
  std::vector<std::string> texts;
  CardView view;
  view.Mode = mode;
  view.Pace = pace;
  view.RaceTrackCode = TrackCodeOf(race);
  // The header goes into slot 0 first, so runner i lands in slot i + 1, as ColumnText and TopValue
  // expect.
  switch (column) {
    case kJockeyColumn:
      texts.push_back(Utf8ToSjis("騎乗数"));
      break;
    case kPaceColumn:
      texts.push_back(Utf8ToSjis(pace == PaceKind::Ten ? "テン" : "上がり"));
      break;
    case kMarginColumn:
      texts.push_back(Utf8ToSjis("着指"));
      break;
    case kMarginCorrectionColumn:
      texts.push_back(Utf8ToSjis("着補"));
      break;
    case kLevelColumn:
      texts.push_back(Utf8ToSjis("レベル"));
      break;
    default:
      texts.push_back(Utf8ToSjis("補正値"));
      break;
  }
  for (size_t i = 0; i < RunnerRows(race); ++i) {
    const RaceRunner& horse = (*race.Horses)[i];
    if (horse.RawLine.empty() && horse.Umaban == 0) {
      // An unused slot still gets an empty text; skipping it would shift the texts of all later
      // runners by one.
      texts.emplace_back();
      continue;
    }
    if (column == kJockeyColumn) {
      texts.push_back(horse.Jockey);
      continue;
    }
    if (column == kPaceColumn) {
      // A horse without earlier runs gets an empty cell, and PaceCellIndex is not called for it.
      auto index =
          horse.Runs.empty() ? std::nullopt : PaceCellIndex(horse, mode, pace, view.RaceTrackCode);
      texts.push_back(index ? std::to_string(*index) : std::string());
      continue;
    }
    const CardRow row = CardRowTexts(horse, view);
    switch (column) {
      case kMarginColumn:
        texts.push_back(row.FinishIndex);
        break;
      case kMarginCorrectionColumn:
        texts.push_back(row.CorrectedFinishIndex);
        break;
      case kLevelColumn:
        texts.push_back(row.Level);
        break;
      default:
        texts.push_back(row.CorrectedLevel);
        break;
    }
  }
  return texts;
}

int32_t TopValue(const std::vector<std::string>& columnTexts) {
  // Starting at 3 sets a floor: a column holding only "2" and blanks still gives 3. Texts that
  // ParseInteger refuses are passed over.
  int32_t top = 3;
  for (size_t i = 1; i < columnTexts.size() && i <= 18; ++i) {
    int value = 0;
    if (ParseInteger(columnTexts[i], value)) top = std::max(top, value);
  }
  return top;
}

std::vector<RateRow> IndexRateRows(const MeetingRace& race, const std::vector<std::string>& column,
                                   ParamIndexKind kind, CardMode mode,
                                   const std::vector<std::string_view>& paramValues) {
  std::vector<RateRow> rows;
  const bool marked = IsMarginKind(kind);
  for (size_t i = 0; i < RunnerRows(race); ++i) {
    RateRow row = RunnerStart((*race.Horses)[i], false);
    if (row[1].empty()) {
      rows.push_back(row);
      continue;
    }
    row[3] = ColumnText(column, i);
    const std::vector<std::string_view> selected =
        SelectParamLines(row[3], mode, kind, paramValues);
    std::array<int, 3> places{};
    for (std::string_view value : selected) {
      const int32_t finish = FieldNumber(value.substr(0, 2));
      // Finishes outside 1-3 add to no place but stay in the total n, which is the divisor below.
      if (finish >= 1 && finish <= 3) ++places[static_cast<size_t>(finish - 1)];
    }
    const int n = static_cast<int>(selected.size());
    // Each entry includes the better places. With places 2, 1, 3 among 20 selected lines the sums
    // are 2, 3, 6 and the rates 10, 15, 30.
    const int cumulative[3] = {places[0], places[0] + places[1], places[0] + places[1] + places[2]};
    // Separates a horse whose positive index no past runner reaches from one without a usable
    // index. With n at 0 the first gets "1000", while the second keeps its rate cells unfilled.
    const bool positive = ReadMarkedValue(row[3], marked).Value > 0 && !row[3].empty();
    for (size_t k = 0; k < 3; ++k) {
      if (n > 0) {
        row[4 + 2 * k] = std::to_string(cumulative[k] * 100 / n);
      } else if (positive) {
        // A real rate is at most 100, so this value cannot be mistaken for one; the window draws
        // it as "MAX".
        row[4 + 2 * k] = "1000";
      }
      row[5 + 2 * k] = CountText(cumulative[k], n);
    }
    rows.push_back(row);
  }
  return rows;
}

std::array<int32_t, 4> JockeyCounts(const NameValueList& list, std::string_view jockeyCode,
                                    size_t digits) {
  std::array<int32_t, 4> counts{};
  const std::string value = list.Value(jockeyCode);
  for (size_t k = 0; k < 4; ++k) {
    // The four counts follow one another at a fixed width: with 3 digits, "012005007040" gives 12,
    // 5, 7 and 40. Counts beyond the end of the value stay 0.
    const size_t pos = k * digits;
    if (pos + digits <= value.size()) counts[k] = FieldNumber(value.substr(pos, digits));
  }
  return counts;
}

std::vector<RateRow> JockeyRateRows(const MeetingRace& race, const std::vector<std::string>& column,
                                    CardMode mode, const NameValueList& thisWeek,
                                    const NameValueList& prevWeek, const NameValueList& allTime) {
  std::vector<RateRow> rows;
  const NameValueList& list =
      mode == CardMode::New ? thisWeek : (mode == CardMode::Max ? prevWeek : allTime);
  // The width must fit the list chosen above: the all-time list has six digits per count, the two
  // weekly lists three.
  const size_t digits = mode == CardMode::Ave ? 6 : 3;
  for (size_t i = 0; i < RunnerRows(race); ++i) {
    RateRow row = RunnerStart((*race.Horses)[i], true);
    if (row[1].empty()) {
      rows.push_back(row);
      continue;
    }
    // Has to run before cell 2 is replaced by the jockey's name below, as the lookup needs the
    // code.
    const std::array<int32_t, 4> c = JockeyCounts(list, row[2], digits);
    // The fourth count holds the rides outside the first three places, so the sum is the divisor.
    // Counts of 12, 5, 7 and 40 make 64 rides and rates of 18, 26 and 37, fractions dropped.
    const int32_t rides = c[0] + c[1] + c[2] + c[3];
    row[2] = ColumnText(column, i);
    row[3] = std::to_string(rides);
    const int32_t cumulative[3] = {c[0], c[0] + c[1], c[0] + c[1] + c[2]};
    for (size_t k = 0; k < 3; ++k) {
      // Without rides the rate is "0", which avoids a division by zero; "1000" is not used on this
      // path. Six-digit counts times 100 still fit in 32 bits, at just under 300 million.
      row[4 + 2 * k] = rides == 0 ? "0" : std::to_string(cumulative[k] * 100 / rides);
      // Shows the count of this place alone, whereas the rate beside it is cumulative;
      // IndexRateRows writes the cumulative count with its total.
      row[5 + 2 * k] = std::to_string(c[k]);
    }
    rows.push_back(row);
  }
  return rows;
}

}  // namespace kv
