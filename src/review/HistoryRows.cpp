/*
 * Prepares a runner's past races for the grid in two stages. HistoryGridTexts stores plain values
 * as strings, one row per run, and HistoryCell later formats, aligns and colours them one cell at
 * a time. ComputeHistorySummary supplies the best values that HistoryCell highlights. The runner,
 * the rows and the `indexes` flag given to HistoryCell must match those used to build the rows,
 * since it finds the run by row number and reads columns 8 and 9 according to the flag.
 */
#include "review/HistoryRows.h"

#include <cstdio>

#include "base/CodeTables.h"
#include "card/IndexMath.h"
#include "card/RunnerIndexes.h"
#include "store/JvRecord.h"
#include "store/StoreEncoding.h"

namespace kv {
namespace {

std::string Flag(uint8_t value) { return value != 0 ? "-1" : "0"; }

std::string GoingText(int32_t going) {
  switch (going) {
    case 1:
      return "良";
    case 2:
      return "稍";
    case 3:
      return "重";
    case 4:
      return "不";
    default:
      return "";
  }
}

std::string TimeText(int32_t tenths) {
  char text[32];
  std::snprintf(text, sizeof text, "%d:%02d.%d", tenths / 600, (tenths % 600) / 10, tenths % 10);
  return text;
}

// The bracket column of a run's loss: 12 for brackets 1-3, 13 for 4-6, 14 for 7-8.
int LossColumn(int32_t waku) {
  if (waku >= 1 && waku <= 3) return 12;
  if (waku >= 4 && waku <= 6) return 13;
  if (waku >= 7 && waku <= 8) return 14;
  // 0 can mean "no column" because column 0 belongs to the JraFlat flag and never holds a loss.
  return 0;
}

HistoryRowTexts RunTexts(const RaceRunner& horse, size_t index, bool indexes) {
  const PastRun& run = horse.Runs[index];
  HistoryRowTexts row;
  row[0] = Flag(run.JraFlat);
  row[1] = Flag(run.UseRating);
  // Runs are newest first, so the next index is the race before this one. The oldest run has none
  // and its interval stays empty.
  if (index + 1 < horse.Runs.size()) {
    if (auto weeks = WeeksBetween(run.RunDate, horse.Runs[index + 1].RunDate)) {
      row[2] = std::to_string(*weeks);
    }
  }
  row[3] = run.RunDate;
  row[4] = run.CourseKey;
  // Columns 5 to 14 stay empty for such a run, and HistoryCell leaves empty texts unformatted.
  if (run.CourseKey == "00000000") return row;
  // ClassCellText splits off the last character as the grade, so a blank stands in for a missing
  // one; without it the class number would lose its last digit.
  row[5] = std::to_string(run.ClassCode) + (run.Grade.empty() ? std::string(" ") : run.Grade);
  row[6] = GoingText(run.Going);
  row[7] = TimeText(run.RunTime);
  row[8] = std::to_string(indexes ? run.TenIndex : run.Ten3F);
  row[9] = std::to_string(indexes ? run.LastIndex : run.Last3FAdj);
  row[10] = std::to_string(run.SpeedRatio);
  row[11] = std::to_string(run.Level);
  if (int col = LossColumn(run.Waku)) row[col] = std::to_string(run.DistanceRatio);
  return row;
}

std::string GradeText(char grade) {
  switch (grade) {
    case 'A':
      return "ＧⅠ";
    case 'B':
      return "ＧⅡ";
    case 'C':
      return "ＧⅢ";
    case 'D':
      return "重賞";
    case 'E':
      return "特別";
    case 'F':
      return "Ｊ・ＧⅠ";
    case 'G':
      return "Ｊ・ＧⅡ";
    case 'H':
      return "Ｊ・ＧⅢ";
    default:
      return "";
  }
}

std::string ClassText(int32_t classCode) {
  // Named conditions are looked up first; only other codes are read as amounts, where 5 becomes
  // "500万".
  const std::string_view special = SpecialConditionName(classCode);
  if (!special.empty()) return std::string(special);
  return classCode < 1 ? "" : std::to_string(classCode * 100) + "万";
}

int32_t Chars(std::string_view text, size_t pos, size_t length) {
  // `pos` counts from 1, and text too short for the slice reads as 0.
  if (text.size() < pos - 1 + length) return 0;
  return FieldNumber(text.substr(pos - 1, length));
}

std::string OneDecimal(int32_t value) {
  char text[32];
  // The stored value is in tenths: 345 becomes "34.5".
  std::snprintf(text, sizeof text, "%2.1f", value / 10.0);
  return text;
}

std::string FourPlaces(int32_t value) {
  char text[32];
  std::snprintf(text, sizeof text, "%4d", value);
  return text;
}

int32_t Number(const std::string& text) { return FieldNumber(text); }

}  // namespace

const HistoryRowTexts& HistoryHeaders() {
  static const HistoryRowTexts headers = {"",       "",       "間",     "年月日", "コース",
                                          "クラス", "状",     "タイム", "テン",   "上がり",
                                          "着指",   "レベル", "内",     "中",     "外"};
  return headers;
}

std::vector<HistoryRowTexts> HistoryGridTexts(const RaceRunner& horse, bool indexes) {
  std::vector<HistoryRowTexts> rows;
  if (horse.Runs.empty()) {
    HistoryRowTexts row;
    // Only columns 1 and 3 are filled. The empty column 4 is what makes OpensDevelopment refuse
    // this row.
    row[1] = "0";
    row[3] = "未出走";
    rows.push_back(row);
    return rows;
  }
  for (size_t i = 0; i < horse.Runs.size(); ++i) rows.push_back(RunTexts(horse, i, indexes));
  return rows;
}

std::optional<int32_t> WeeksBetween(std::string_view newerDate, std::string_view olderDate) {
  auto newer = DaySerialOf(newerDate);
  auto older = DaySerialOf(olderDate);
  if (!newer || !older) return std::nullopt;
  // The difference is in days: 17 days give 2 weeks and 18 days give 3.
  return static_cast<int32_t>(NearestDiv(*newer - *older, 7));
}

std::string ClassCellText(std::string_view stored) {
  if (stored.empty()) return "";
  const std::string grade = GradeText(stored.back());
  // Grade E alone still needs its class in front: "5E" becomes "500万特別" if 5 has no special name,
  // while "5A" is just "ＧⅠ".
  if (!grade.empty() && grade != "特別") return grade;
  return ClassText(FieldNumber(stored.substr(0, stored.size() - 1))) + grade;
}

CourseCell CourseCellText(std::string_view courseKey) {
  CourseCell cell;
  if (courseKey.empty()) return cell;
  cell.text = CourseName(Field(courseKey, 1, 2));
  // A full key is two digits of course, four of distance and two of track: "05160011" means course
  // 05, 1600 m, track 11, and draws the course name with "芝1600". A key of any other shape gets no
  // surface character and is drawn in grey.
  if (courseKey.size() != 8 || !AllDigits(courseKey)) {
    cell.text += std::to_string(FieldInt(courseKey, 3, 4));
    cell.colour = kGreyColour;
    return cell;
  }
  const int track = FieldInt(courseKey, 7, 2);
  if (track >= 10 && track <= 22) {
    cell.text += "芝";
    cell.colour = PaintColour{0, 85, 46};
  } else if ((track >= 23 && track <= 26) || track == 29) {
    cell.text += "ダ";
    cell.colour = PaintColour{120, 60, 29};
  } else if (track >= 51 && track <= 59) {
    cell.text += "障";
    cell.colour = kGreyColour;
  } else {
    // The text is still completed below; HistoryCell passes this flag on as textHidden.
    cell.hidden = true;
  }
  cell.text += std::to_string(FieldInt(courseKey, 3, 4));
  return cell;
}

HistorySummary ComputeHistorySummary(const RaceRunner& horse, int32_t raceTrackCode,
                                     int32_t raceClass) {
  HistorySummary summary;
  RaceRunner figures = horse;  // Performance and Capasities store numbers in the runner: not here
  const std::string loss = LossCalc(figures);
  // The runner's own LossText must be full length as well, otherwise all four fields stay empty.
  // The slices start at 1, 5, 9 and 13.
  if (horse.LossText.size() == 16 && loss.size() == 16) {
    for (size_t i = 0; i < 4; ++i) summary.Loss[i] = std::to_string(Chars(loss, i * 4 + 1, 4));
  }
  const RaceSurface surface = RaceSurfaceOf(raceTrackCode);
  // For any other surface both bests stay 0, and HistoryCell highlights no time because its
  // surface test fails too.
  if (surface != RaceSurface::Other) {
    const size_t pos = surface == RaceSurface::Turf ? 7 : 10;
    summary.TenBest = Chars(TenCalc(figures), pos, 3);
    summary.LastBest = Chars(LastCalc(figures), pos, 3);
  }
  const std::string perf = Performance(figures, raceClass);
  summary.FinishIndex = std::to_string(Chars(perf, 10, 4));
  // The best value sits just before the average: 6-9 and 10-13 here, 5-8 and 9-12 in the level
  // text.
  summary.PerfBest = Chars(perf, 6, 4);
  const std::string level = Capasities(figures);
  summary.Level = std::to_string(Chars(level, 9, 4));
  summary.LevelBest = Chars(level, 5, 4);
  return summary;
}

HistoryCellView HistoryCell(const RaceRunner& horse, const std::vector<HistoryRowTexts>& rows,
                            int row, int col, const HistorySummary& summary, int32_t raceTrackCode,
                            bool indexes) {
  HistoryCellView cell;
  if (col < 0 || col >= kHistoryColumns) return cell;
  if (row == 0) {
    cell.text = HistoryHeaders()[col];
    cell.style.background = kHeaderColour;
    cell.style.align = ReviewAlign::Centre;
    return cell;
  }
  if (row < 1 || static_cast<size_t>(row) > rows.size()) return cell;
  const HistoryRowTexts& texts = rows[row - 1];
  const std::string& stored = texts[col];
  cell.text = stored;
  // A runner without runs still has one row of texts, so a valid row need not have a run behind
  // it.
  const PastRun* run =
      static_cast<size_t>(row) <= horse.Runs.size() ? &horse.Runs[row - 1] : nullptr;
  const bool jraFlat = texts[0] == "-1";
  if (col == 1) {
    // The text remains the raw "-1" or "0", from which the painter takes the tick.
    cell.checkBox = true;
    return cell;
  }
  if (col == 3) {
    cell.style.align = ReviewAlign::Left;
    return cell;
  }
  if (col == 4) {
    const CourseCell course = CourseCellText(stored);
    cell.text = course.text;
    cell.style.text = course.colour;
    cell.style.textHidden = course.hidden;
    cell.style.align = ReviewAlign::Centre;
    return cell;
  }
  if (col == 5) {
    cell.text = ClassCellText(stored);
    cell.style.align = ReviewAlign::Centre;
    return cell;
  }
  if (col == 6) {
    cell.style.align = ReviewAlign::Centre;
    return cell;
  }
  // This must stay ahead of the uses of `run` below, which would otherwise dereference null.
  if (run == nullptr || stored.empty()) return cell;
  // Figures of runs that are not JRA flat races are greyed and leave here, so they are never
  // highlighted.
  if (!jraFlat && (col == 2 || col >= 7)) {
    cell.style.text = kGreyColour;
    return cell;
  }
  const int32_t value = Number(stored);
  const bool ticked = run->UseRating != 0;
  if (col == 8 || col == 9) {
    // Index values are only padded to four places. The bests in the summary are times, so
    // comparing an index with them would be meaningless.
    if (indexes) {
      cell.text = FourPlaces(value);
      return cell;
    }
    cell.text = OneDecimal(value);
    const RaceSurface raceSurface = RaceSurfaceOf(raceTrackCode);
    // The bests were taken for the race's surface, so an equal time on the other surface must not
    // light up. Unlike columns 10 and 11, the tick plays no part here.
    const bool sameSurface =
        raceSurface != RaceSurface::Other && RaceSurfaceOf(run->TrackCode) == raceSurface;
    const int32_t best = col == 8 ? summary.TenBest : summary.LastBest;
    if (sameSurface && value == best) cell.style.background = kKhakiColour;
  } else if (col == 10) {
    // A best of 0 counts as no best; without this test, ticked runs with a value of 0 would be
    // highlighted.
    if (summary.PerfBest != 0 && value == summary.PerfBest && ticked) {
      cell.style.background = kStrongColour;
    }
  } else if (col == 11) {
    if (value == summary.LevelBest && ticked) cell.style.background = kStrongColour;
  }
  return cell;
}

std::string HistoryCaption(const RaceRunner& horse) {
  return std::to_string(horse.Waku) + "枠 " + std::to_string(horse.Umaban) + "番 " +
         NameWithoutBlanks(horse.HorseName);
}

bool OpensDevelopment(const std::vector<HistoryRowTexts>& rows, int row, int col) {
  if (row < 1 || static_cast<size_t>(row) > rows.size() || (col != 3 && col != 4)) return false;
  return !rows[row - 1][4].empty();
}

}  // namespace kv
