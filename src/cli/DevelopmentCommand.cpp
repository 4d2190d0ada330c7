// kelvane-cli development YYYYMMDD SLOT RACE [--json]: the race development of one race of a
// meeting day (SLOT = course column 1-3, RACE = race number 1-12) as the race development window
// shows it: the header, the field rows in grid order with the averages, and every runner's
// point in the four corner diagrams (pixels inside each 250 x 200 image).

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <ostream>
#include <string>
#include <vector>

#include "card/CardReadCache.h"
#include "card/CardSources.h"
#include "cli/Command.h"
#include "cli/CommandDay.h"
#include "meetings/MeetingText.h"
#include "review/DevelopmentDiagram.h"
#include "review/DevelopmentField.h"
#include "review/DevelopmentGrid.h"
#include "store/JvRecord.h"

namespace kv::cli {
namespace {

// Checks the arguments, loads the day, picks one race and prints its development as text or JSON.
// RunDevelopment works out the cell texts, the diagram area and the points once and hands the same
// values to PrintText or PrintJson, so the two forms differ only in layout. The order of its
// checks matters: slot and race number are range-checked before the day is loaded, and the slot is
// compared with the day's courses before it is used as an index.
constexpr const char* kUsage = "development YYYYMMDD SLOT RACE [--json]";

// Takes one or two digits, so std::stoi can neither throw nor overflow; "07" reads as 7. The value
// is stored before the range check: "13" for a race of 1-12 returns false but leaves 13 behind, so
// callers must go by the result.
bool ParseSmall(const std::string& text, int low, int high, int& value) {
  if (text.empty() || text.size() > 2 || !AllDigits(text)) return false;
  value = std::stoi(text);
  return value >= low && value <= high;
}

QString Q(const std::string& utf8) { return QString::fromStdString(utf8); }

// When the area is not shown, the text ends after one "diagrams: none" line, with the panel text
// in brackets if there is one, and the points are not read.
void PrintText(std::ostream& out, const DevelopmentRace& race,
               const std::vector<DevelopmentRowTexts>& texts, const DiagramArea& area,
               const std::array<std::vector<DiagramPoint>, 4>& points) {
  out << race.Header.Caption << "\n"
      << race.Header.DateText << "  " << race.Header.CourseText << "\n"
      << "実走距離平均 " << race.Averages.DistanceText << "  速度平均（m/分） "
      << race.Averages.SpeedText << "\n";
  std::vector<std::vector<std::string>> table;
  const DevelopmentRowTexts& headers = DevelopmentHeaders();
  // The last cell is dropped from the headings and from each row alike; dropping it from one alone
  // would leave the columns out of step.
  table.emplace_back(headers.begin(), headers.end() - 1);
  for (const auto& row : texts) table.emplace_back(row.begin(), row.end() - 1);
  PrintAlignedTable(out, table, {2});
  if (!area.shown) {
    out << "diagrams: none" << (area.panelText.empty() ? "" : " (" + area.panelText + ")") << "\n";
    return;
  }
  // The direction comes from characters 9 and 10 of the position line, counted from 1, and decides
  // which image DiagramImageAt gives for each of the four indexes.
  const bool left = IsLeftHanded(FieldInt(race.PositionLine, 9, 2));
  for (int i = 0; i < 4; ++i) {
    const DiagramImage image = DiagramImageAt(i, left);
    out << "diagram " << i << " (point " << image.point << "):";
    for (const DiagramPoint& p : points[static_cast<size_t>(i)]) {
      out << " " << p.umaban << "@" << p.x << "," << p.y;
    }
    out << "\n";
  }
}

// Each row mixes two parallel lists: numbers come from race.Rows, while formatted cells come from
// texts at the same index.
void PrintJson(std::ostream& out, const DevelopmentRace& race,
               const std::vector<DevelopmentRowTexts>& texts, const DiagramArea& area,
               const std::array<std::vector<DiagramPoint>, 4>& points) {
  QJsonObject root;
  root.insert(QStringLiteral("raceKey"), Q(race.RaceKey));
  root.insert(QStringLiteral("caption"), Q(race.Header.Caption));
  root.insert(QStringLiteral("date"), Q(race.Header.DateText));
  root.insert(QStringLiteral("course"), Q(race.Header.CourseText));
  root.insert(QStringLiteral("averageDistance"), Q(race.Averages.DistanceText));
  root.insert(QStringLiteral("averageSpeed"), Q(race.Averages.SpeedText));
  root.insert(QStringLiteral("bestSpeed"), Q(race.Averages.BestSpeedText));
  root.insert(QStringLiteral("winner"), race.WinnerUmaban);
  QJsonArray rows;
  // Stops at the shorter list, so neither is read past its end should their lengths differ.
  for (size_t r = 0; r < race.Rows.size() && r < texts.size(); ++r) {
    const FieldRunner& row = race.Rows[r];
    QJsonObject item;
    // The cells are picked by grid position (0, 2, 3 and 5), so a change to the column order of
    // the grid texts must be followed here.
    item.insert(QStringLiteral("place"), Q(texts[r][0]));
    item.insert(QStringLiteral("umaban"), row.Umaban);
    item.insert(QStringLiteral("waku"), row.Waku);
    item.insert(QStringLiteral("name"), Q(texts[r][2]));
    item.insert(QStringLiteral("time"), Q(texts[r][3]));
    item.insert(QStringLiteral("runDistance"), row.RunDistance);
    item.insert(QStringLiteral("speed"), Q(texts[r][5]));
    item.insert(QStringLiteral("arrivalOrder"), row.ArrivalOrder);
    item.insert(QStringLiteral("abnormality"), row.Abnormality);
    rows.append(item);
  }
  root.insert(QStringLiteral("rows"), rows);
  QJsonObject diagrams;
  diagrams.insert(QStringLiteral("shown"), area.shown);
  diagrams.insert(QStringLiteral("panel"), Q(area.panelText));
  const bool left = IsLeftHanded(FieldInt(race.PositionLine, 9, 2));
  diagrams.insert(QStringLiteral("leftHanded"), left);
  QJsonArray images;
  // With no diagrams to show the loop does not start, and "images" is still written, as an empty
  // array.
  for (int i = 0; area.shown && i < 4; ++i) {
    const DiagramImage image = DiagramImageAt(i, left);
    QJsonObject item;
    item.insert(QStringLiteral("left"), image.left);
    item.insert(QStringLiteral("top"), image.top);
    item.insert(QStringLiteral("point"), image.point);
    item.insert(QStringLiteral("finish"), image.finish);
    QJsonArray list;
    for (const DiagramPoint& p : points[static_cast<size_t>(i)]) {
      list.append(QJsonObject{{QStringLiteral("umaban"), p.umaban},
                              {QStringLiteral("x"), p.x},
                              {QStringLiteral("y"), p.y}});
    }
    item.insert(QStringLiteral("points"), list);
    images.append(item);
  }
  diagrams.insert(QStringLiteral("images"), images);
  root.insert(QStringLiteral("diagrams"), diagrams);
  out << QJsonDocument(root).toJson(QJsonDocument::Indented).toStdString();
}

int RunDevelopment(CommandContext& context) {
  const auto& args = context.args;
  int slot = 0;
  int raceNo = 0;
  // Only true for exactly four arguments ending in --json. Four arguments with any other last word
  // therefore fail the check below, as do two or five.
  const bool json = args.size() == 4 && args[3] == "--json";
  if ((args.size() != 3 && !json) || !ParseSmall(args[1], 1, 3, slot) ||
      !ParseSmall(args[2], 1, 12, raceNo)) {
    return UsageError(context, std::string("usage: kelvane-cli ") + kUsage);
  }
  ProgramContext program;
  if (!LoadCommandDay(context, program, args[0])) return 1;
  MeetingDay& day = program.CurrentMeetingDay;
  // The range check allows 1-3, but a day may hold fewer courses: slot 3 on a day with two courses
  // ends here, before the index below.
  if (slot > static_cast<int>(day.Courses.size())) {
    context.err << "the day has " << day.Courses.size() << " course(s)\n";
    return 1;
  }
  // Slot and race number count from 1, the lists from 0. An entry whose RaceNo is empty stands for
  // a race the course does not have.
  const MeetingRace& race = day.Courses[static_cast<size_t>(slot) - 1].Races[raceNo - 1];
  if (race.RaceNo.empty()) {
    context.err << "no race " << raceNo << " in course " << slot << "\n";
    return 1;
  }
  // Only the key and the distance are filled in: the key is the 16 characters from position 12 of
  // the race line, that is 12 to 27.
  PastRun run;
  run.RunKey = std::string(Field(race.RaceLine, 12, 16));
  run.Distance = FieldInt(race.Distance, 1, 4);
  // Declared before the sources that are built on it, so it is also destroyed after them.
  CardReadCache cache;
  CardSources sources(program, cache);
  const DevelopmentRace development = ReadDevelopmentRace(run, sources);
  const auto texts = DevelopmentGridTexts(development.Rows);
  const DiagramArea area = DiagramAreaOf(development.PositionLine);
  std::array<std::vector<DiagramPoint>, 4> points;
  // Left as four empty lists when no diagrams are shown; both printers test area.shown before they
  // read a point.
  if (area.shown) points = DiagramPoints(development.PositionLine);
  if (json) {
    PrintJson(context.out, development, texts, area, points);
  } else {
    PrintText(context.out, development, texts, area, points);
  }
  return 0;
}

const CommandRegistration kDevelopment{"development", kUsage, RunDevelopment};

}  // namespace
}  // namespace kv::cli
