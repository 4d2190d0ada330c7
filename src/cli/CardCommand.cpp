// kelvane-cli card YYYYMMDD SLOT RACE [--mode new|max|ave] [--pace early|late] [--json
// [--styles] [--kijun N] [--offset N]]: the race card of one race of a meeting day (SLOT = course
// column 1-3, RACE = race number 1-12), built from the store as the race card window builds it,
// as an aligned table or as JSON with every runner's texts and numbers. With --styles the JSON
// also holds every grid cell as the window paints it ("cells": row, col, text, bg, fg, align),
// for the "基準" value N (1-5, default 4) and the highlight offset N (0-10, default 0).

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <ostream>
#include <string>
#include <vector>

#include "base/CodeTables.h"
#include "card/CardBuild.h"
#include "card/CardCellStyle.h"
#include "card/CardCells.h"
#include "card/CardGrid.h"
#include "card/CardReadCache.h"
#include "card/CardSources.h"
#include "cli/Command.h"
#include "cli/CommandDay.h"
#include "meetings/MeetingText.h"
#include "platform/ShiftJis.h"
#include "reftimes/RecordTimes.h"
#include "store/JvRecord.h"

namespace kv::cli {

namespace {

constexpr const char* kUsage =
    "card YYYYMMDD SLOT RACE [--mode new|max|ave] [--pace early|late] [--json [--styles] "
    "[--kijun 1-5] [--offset 0-10]]";

// Slot and race are 1-based as typed; their 0 lasts only until ParseOptions has read the first
// three arguments. The other defaults are what an option left out means.
struct CardOptions {
  std::string date;
  int slot = 0;
  int race = 0;
  CardMode mode = CardMode::New;
  PaceKind pace = PaceKind::Ten;
  bool json = false;
  bool styles = false;
  int kijun = 4;
  int offset = 0;
};

// At most two digits reach std::stoi, so it can't throw or overflow, and a sign or blank is
// refused; "07" reads as 7. An out-of-range number is still stored in value before false is
// returned, so a caller must drop the options on false, as ParseOptions does.
bool ParseSmall(const std::string& text, int low, int high, int& value) {
  if (text.empty() || text.size() > 2 || !AllDigits(text)) return false;
  value = std::stoi(text);
  return value >= low && value <= high;
}

// The date is only copied here; LoadCommandDay checks it later and reports a bad one with its own
// message instead of the usage text. Slot and race are held to ranges that RunCard relies on when
// it subtracts 1 to index.
bool ParseOptions(const std::vector<std::string>& args, CardOptions& options) {
  if (args.size() < 3) return false;
  options.date = args[0];
  if (!ParseSmall(args[1], 1, 3, options.slot) || !ParseSmall(args[2], 1, 12, options.race)) {
    return false;
  }
  for (size_t i = 3; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // An option that needs a value but stands last matches none of the branches that test
    // hasValue, so it falls to the final else and is refused. The branches that do take a value
    // step i past it.
    const bool hasValue = i + 1 < args.size();
    if (arg == "--json") {
      options.json = true;
    } else if (arg == "--styles") {
      options.styles = true;
    } else if (arg == "--kijun" && hasValue) {
      if (!ParseSmall(args[++i], 1, 5, options.kijun)) return false;
    } else if (arg == "--offset" && hasValue) {
      if (!ParseSmall(args[++i], 0, 10, options.offset)) return false;
    } else if (arg == "--mode" && hasValue) {
      const std::string& mode = args[++i];
      if (mode == "new")
        options.mode = CardMode::New;
      else if (mode == "max")
        options.mode = CardMode::Max;
      else if (mode == "ave")
        options.mode = CardMode::Ave;
      else
        return false;
    } else if (arg == "--pace" && hasValue) {
      const std::string& pace = args[++i];
      if (pace == "early")
        options.pace = PaceKind::Ten;
      else if (pace == "late")
        options.pace = PaceKind::Agari;
      else
        return false;
    } else {
      return false;
    }
  }
  // Styles exist only in the JSON output, so --styles alone is refused. --kijun and --offset are
  // accepted without --styles, but only the styles part of PrintJson reads them.
  return !options.styles || options.json;
}

// A stored text for a person: UTF-8 without the trailing blanks (half- and full-width) of its
// fixed-width field.
std::string Display(std::string_view sjis) { return WithoutTrailingBlanks(SjisToUtf8(sjis)); }

// 27 and 28 lie between the codes of "ダ" (23 to 26 and 29), so that range can't be written as 23
// to 29. A code outside all ranges gives an empty text, and the caption then shows the distance
// alone.
std::string SurfaceText(int track) {
  if (track >= 10 && track <= 22) return "芝";
  if ((track >= 23 && track <= 26) || track == 29) return "ダ";
  if (track == 27 || track == 28) return "サ";
  if (track >= 51 && track <= 59) return "障";
  return "";
}

// Year "2024", MonthDay "0512", Kai 2, Nichi 8 and RaceNo "05" give "2024/05/12", two blanks, the
// course name, then "2回8日 5R": FieldInt drops the leading zero of the race number. A race without
// a name gets no extra blank for it.
std::string Caption(const MeetingRace& race) {
  std::string caption = race.Year + "/" + race.MonthDay.substr(0, 2) + "/" +
                        race.MonthDay.substr(2) + "  " + CourseName(race.CourseCode) +
                        std::to_string(race.Kai) + "回" + std::to_string(race.Nichi) + "日 " +
                        std::to_string(FieldInt(race.RaceNo, 1, 2)) + "R";
  const std::string name = Display(race.RaceName);
  if (!name.empty()) caption += " " + name;
  caption += "  " + SurfaceText(FieldInt(race.TrackCode, 1, 2)) +
             std::to_string(FieldInt(race.Distance, 1, 4)) + "  " + ConditionName(race.ClassCode);
  return caption;
}

struct Column {
  std::string heading;
  bool left;
};

// Widths are counted by DisplayWidth, not in bytes, because a UTF-8 Japanese character takes
// several bytes. "12" at width 4 with left false becomes two blanks and "12". A text wider than
// the column is returned whole; the comparison also keeps the unsigned subtraction from wrapping
// round.
std::string Pad(const std::string& text, size_t width, bool left) {
  size_t shown = DisplayWidth(text);
  std::string fill(shown < width ? width - shown : 0, ' ');
  return left ? text + fill : fill + text;
}

// The order and number of cells must match the columns of PrintTable, which pairs them by index
// alone: twelve texts, the loss cells, then the finish. A cell added here needs its heading there.
std::vector<std::string> RowCells(const CardRow& row) {
  std::vector<std::string> cells = {row.Umaban,
                                    Display(row.HorseName),
                                    Display(row.Jockey),
                                    Display(row.PrevJockey),
                                    Display(row.Trainer),
                                    row.Interval,
                                    row.PrevFinish,
                                    row.Pace,
                                    row.FinishIndex,
                                    row.CorrectedFinishIndex,
                                    row.Level,
                                    row.CorrectedLevel};
  for (const auto& loss : row.Loss) cells.push_back(loss);
  cells.push_back(row.Finish);
  return cells;
}

// Works in two passes: all rows are built first, because a column's width is known only when its
// longest text has been seen, and then the caption, headings and rows are printed.
void PrintTable(std::ostream& out, const MeetingRace& race, const CardView& view) {
  const std::vector<Column> columns = {
      {"番", false},     {"馬名", true},
      {"騎手", true},    {"前走騎手", true},
      {"調教師", true},  {"間", false},
      {"前", false},     {view.Pace == PaceKind::Ten ? "テン" : "上がり", false},
      {"着指", false},   {"着補", false},
      {"レベル", false}, {"補正値", false},
      {"ロス", false},   {"内", false},
      {"中", false},     {"外", false},
      {"着", false}};
  std::vector<std::vector<std::string>> rows;
  for (const RaceRunner& horse : *race.Horses) {
    if (horse.RawLine.empty()) continue;  // a horse number no runner line filled
    rows.push_back(RowCells(CardRowTexts(horse, view)));
  }
  std::vector<size_t> widths;
  for (const Column& column : columns) widths.push_back(DisplayWidth(column.heading));
  // Widths start from the headings, so a race without runners still prints an aligned heading
  // line.
  for (const auto& row : rows) {
    for (size_t c = 0; c < row.size(); ++c) widths[c] = std::max(widths[c], DisplayWidth(row[c]));
  }
  // Takes a function from column index to text, so that the headings and the rows share the same
  // padding and the same cut of trailing blanks.
  auto printRow = [&](auto cellText) {
    std::string line;
    for (size_t c = 0; c < columns.size(); ++c) {
      if (c > 0) line += "  ";
      line += Pad(cellText(c), widths[c], columns[c].left);
    }
    while (!line.empty() && line.back() == ' ') line.pop_back();
    out << line << "\n";
  };
  out << Caption(race) << "\n";
  printRow([&](size_t c) { return columns[c].heading; });
  for (const auto& row : rows) printRow([&](size_t c) { return row[c]; });
}

// The length is passed along because a string_view need not end in a NUL.
QString Q(std::string_view utf8) {
  return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

// "cells" follows the view's mode and pace, as the table does. "texts" and "numbers" come straight
// from the runner and don't depend on the view, so the new, max and average figures are there
// whichever mode was asked for. The four loss cells are taken by position: total, inside, middle,
// outside.
QJsonObject RunnerJson(const RaceRunner& horse, const CardView& view) {
  const CardRow row = CardRowTexts(horse, view);
  QJsonObject cells{{"interval", Q(row.Interval)},
                    {"prevFinish", Q(row.PrevFinish)},
                    {"pace", Q(row.Pace)},
                    {"finishIndex", Q(row.FinishIndex)},
                    {"correctedFinishIndex", Q(row.CorrectedFinishIndex)},
                    {"level", Q(row.Level)},
                    {"correctedLevel", Q(row.CorrectedLevel)},
                    {"loss", Q(row.Loss[0])},
                    {"inside", Q(row.Loss[1])},
                    {"middle", Q(row.Loss[2])},
                    {"outside", Q(row.Loss[3])},
                    {"finish", Q(row.Finish)}};
  QJsonObject texts{{"TenText", Q(horse.TenText)},   {"TenIndexText", Q(horse.TenIndexText)},
                    {"LastText", Q(horse.LastText)}, {"LastIndexText", Q(horse.LastIndexText)},
                    {"LossText", Q(horse.LossText)}, {"LevelText", Q(horse.LevelText)},
                    {"PerfText", Q(horse.PerfText)}};
  QJsonObject numbers{{"LevelNew", horse.LevelNew}, {"LevelMax", horse.LevelMax},
                      {"LevelAve", horse.LevelAve}, {"PerfNew", horse.PerfNew},
                      {"PerfMax", horse.PerfMax},   {"PerfAve", horse.PerfAve},
                      {"Hosei", horse.Hosei},       {"RaceFinish", horse.RaceFinish}};
  return QJsonObject{{"waku", horse.Waku},
                     {"umaban", horse.Umaban},
                     {"horseId", Q(horse.HorseId)},
                     {"name", Q(Display(horse.HorseName))},
                     {"jockey", Q(Display(horse.Jockey))},
                     {"prevJockey", Q(Display(horse.PrevJockey))},
                     {"trainer", Q(Display(horse.Trainer))},
                     {"runs", static_cast<qint64>(horse.Runs.size())},
                     {"built", int{horse.Built}},
                     {"cells", cells},
                     {"texts", texts},
                     {"numbers", numbers}};
}

const char* AlignName(CellAlign align) {
  switch (align) {
    case CellAlign::Left:
      return "left";
    case CellAlign::Center:
      return "center";
    case CellAlign::Right:
      return "right";
  }
  // Reached only by a value outside the three enumerators; the switch has no default, so a
  // compiler can warn when a new one is not handled.
  return "right";
}

// Every grid cell as the window paints it once the build is complete.
QJsonArray CellsJson(const MeetingRace& race, const CardState& state) {
  // The peaks are taken from the whole grid before the loop, since the style of a single cell
  // depends on them. The array runs row by row and holds every cell of the fixed grid, those of
  // absent runners included.
  const CardTexts texts = CardGridTexts(race, state);
  const ColumnPeaks peaks = PeaksOf(texts);
  QJsonArray cells;
  for (int row = 0; row < kCardRows; ++row) {
    for (int col = 0; col < kCardColumns; ++col) {
      const CellStyle style = CardCellStyle(texts, peaks, row, col, state);
      cells.append(QJsonObject{{"row", row},
                               {"col", col},
                               {"text", Q(ShownText(style, texts, row, col))},
                               {"bg", Q(ColourHex(DefaultRgb(style.Background)))},
                               {"fg", Q(ColourHex(DefaultRgb(style.Foreground)))},
                               {"align", AlignName(style.Align)}});
    }
  }
  return cells;
}

// Expects a race that BuildRaceCard has already filled, and a view made from the same options,
// since the mode is named from options and the pace from view.
void PrintJson(std::ostream& out, const MeetingRace& race, const CardView& view,
               const RaceCardResult& result, const CardOptions& options) {
  // Indexed by the value of CardMode, so the names must stay in the order of its enumerators.
  const char* modes[] = {"new", "max", "ave"};
  QJsonArray runners;
  for (const RaceRunner& horse : *race.Horses) {
    // Skips the horse numbers without a runner line, as the table does; the grid cells of --styles
    // are not filtered this way.
    if (horse.RawLine.empty()) continue;
    runners.append(RunnerJson(horse, view));
  }
  QJsonObject card{{"date", Q(view.RaceDate)},
                   {"course", Q(race.CourseCode)},
                   {"kai", race.Kai},
                   {"nichi", race.Nichi},
                   {"race", FieldInt(race.RaceNo, 1, 2)},
                   {"caption", Q(Caption(race))},
                   {"trackCode", view.RaceTrackCode},
                   {"distance", FieldInt(race.Distance, 1, 4)},
                   {"classRank", race.ClassRank},
                   {"grade", Q(race.Grade)},
                   {"mode", modes[static_cast<int>(options.mode)]},
                   {"pace", view.Pace == PaceKind::Ten ? "early" : "late"},
                   {"paceStandard", view.PaceStandard},
                   {"finishers", result.Finishers},
                   {"going", result.Going},
                   {"runners", runners}};
  if (options.styles) {
    // Rebuilds the state the cell styles are computed from. Only the standard of the chosen pace
    // is known here, so it goes into StdTen or StdLast and the other one keeps its default.
    CardState state;
    state.Mode = options.mode;
    state.Pace = options.pace;
    state.KijunLevel = options.kijun;
    state.HighlightOffset = options.offset;
    // The build has finished before PrintJson is called, so the cells are styled as complete, not
    // as still waiting for their figures.
    state.IndexesReady = true;
    state.RaceTrackCode = view.RaceTrackCode;
    state.RaceDate = view.RaceDate;
    (options.pace == PaceKind::Ten ? state.StdTen : state.StdLast) = view.PaceStandard;
    card.insert("kijun", options.kijun);
    card.insert("offset", options.offset);
    card.insert("cells", CellsJson(race, state));
  }
  out << QJsonDocument(card).toJson(QJsonDocument::Compact).toStdString() << "\n";
}

// Returns 2 for bad arguments, 1 when the store, day, course or race is not there, and 0 once the
// card is printed. The checks run in that order, and each one guards the indexing or reading that
// follows it.
int RunCard(CommandContext& context) {
  CardOptions options;
  if (!ParseOptions(context.args, options)) {
    return UsageError(context, std::string("usage: kelvane-cli ") + kUsage);
  }
  ProgramContext program;
  if (!LoadCommandDay(context, program, options.date)) return 1;
  MeetingDay& day = program.CurrentMeetingDay;
  // A day may have fewer courses than the three ParseOptions allows: slot 3 on a day with two
  // courses stops here, before Courses[2] is read.
  if (options.slot > static_cast<int>(day.Courses.size())) {
    context.err << "the day has " << day.Courses.size() << " course(s)\n";
    return 1;
  }
  // Slot 2 and race 11 read Courses[1].Races[10].
  MeetingRace race = day.Courses[options.slot - 1].Races[options.race - 1];
  // A race number the course doesn't use still has its place in Races, with an empty RaceNo.
  if (race.RaceNo.empty()) {
    context.err << "no race " << options.race << " in course " << options.slot << "\n";
    return 1;
  }

  // Declared before sources, which is given a reference to work with, so it is destroyed after it.
  CardReadCache cache;
  CardSources sources(program, cache);
  NoProgress quiet;
  // Must come before the view is printed: both outputs read the figures the build leaves in the
  // runners. The result itself only adds the finishers and the going to the JSON.
  const RaceCardResult result = BuildRaceCard(race, sources, quiet);
  cache.KeepLineSpans();

  // The key is the three stored texts joined without a separator: course "05", distance "1600" and
  // track "11" look up "05160011".
  const FurlongStandard standard =
      StandardTimes(program.FurlongStdList, race.CourseCode + race.Distance + race.TrackCode);
  // Filled by position, so the order must follow the members of CardView. The pace standard is
  // picked here once, early for PaceKind::Ten and late otherwise, and matches the pace in the same
  // view.
  CardView view{options.mode, options.pace, FieldInt(race.TrackCode, 1, 2), RaceDate(race),
                options.pace == PaceKind::Ten ? standard.early : standard.late};
  if (options.json) {
    PrintJson(context.out, race, view, result, options);
  } else {
    PrintTable(context.out, race, view);
  }
  return 0;
}

// Its constructor adds the command during static initialisation, so nothing else has to name
// RunCard.
const CommandRegistration kCard{"card", kUsage, RunCard};

}  // namespace
}  // namespace kv::cli
