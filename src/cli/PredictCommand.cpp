// kelvane-cli predict YYYYMMDD SLOT RACE [--logic N]...: the prediction sheet of one race (SLOT =
// course column 1-3, RACE = race number 1-12). The race is built as its race card builds it, the
// jockey tallies of its own and of the previous meeting block are gathered as the card and the
// meeting window gather them, and every runner is scored with up to three logics of
// Data/Ratio.txt: those given by --logic (1-based line numbers), or else the three chosen in the
// settings (Ratio1-Ratio3). Each score is followed by its rank (1-3) among the distinct scores.

#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "base/Startup.h"
#include "base/qt/QtSettingsStore.h"
#include "card/CardBuild.h"
#include "card/CardReadCache.h"
#include "card/CardSources.h"
#include "card/ThisWeek.h"
#include "cli/Command.h"
#include "cli/CommandDay.h"
#include "meetings/MeetingText.h"
#include "meetings/PrevWeek.h"
#include "platform/FileIo.h"
#include "platform/ShiftJis.h"
#include "selection/PredictScore.h"
#include "store/JockeyFile.h"
#include "store/JvRecord.h"
#include "store/LineFile.h"

namespace kv::cli {
namespace {

constexpr const char* kUsage = "predict YYYYMMDD SLOT RACE [--logic N]... (N: line of Ratio.txt)";

struct PredictOptions {
  std::string date;
  int slot = 0;
  int race = 0;
  std::vector<int> logics;  // 0-based
};

bool ParseNumber(const std::string& text, int low, int high, int& value) {
  return ParseInteger(text, value) && value >= low && value <= high;
}

bool ParseOptions(const std::vector<std::string>& args, PredictOptions& options) {
  if (args.size() < 3) return false;
  options.date = args[0];
  if (!ParseNumber(args[1], 1, 3, options.slot) || !ParseNumber(args[2], 1, 12, options.race)) {
    return false;
  }
  for (size_t i = 3; i < args.size(); i += 2) {
    int line = 0;
    if (args[i] != "--logic" || i + 1 >= args.size() || options.logics.size() == 3 ||
        !ParseNumber(args[i + 1], 1, 100000, line)) {
      return false;
    }
    options.logics.push_back(line - 1);
  }
  return true;
}

// The logics the desktop shows: RatioSelection from the settings, as showing the main window
// reads it (without writing the defaults).
std::vector<int> SettingsLogics() {
  std::vector<int> logics = {0, 1, 2};
  QtSettingsStore settings;
  if (!settings.Open()) return logics;
  for (size_t i = 0; i < 3; ++i) {
    const auto value = settings.Read("Ratio" + std::to_string(i + 1));
    if (!value || value->empty()) continue;
    int chosen = 0;
    logics[i] = ParseInteger(*value, chosen) ? chosen : static_cast<int>(i) + 1;
  }
  settings.Close();
  return logics;
}

// RatioList as the activation duty would load it; the default logics when the file is missing.
bool LoadRatios(CommandContext& context, ProgramContext& program) {
  const std::optional<std::string> bytes = ReadFileBytes(RatioFile(program.DataDir));
  std::vector<std::string> lines = bytes ? SplitLines(*bytes) : DefaultRatioLines();
  for (size_t i = 0; i < lines.size(); ++i) {
    std::string why;
    if (!ParseRatioLine(lines[i], &why)) {
      context.err << RatioFile(program.DataDir).string() << " line " << i + 1 << ": " << why
                  << "\n";
      return false;
    }
  }
  program.RatioList.Assign(std::move(lines));
  return true;
}

std::string Display(std::string_view sjis) { return WithoutTrailingBlanks(SjisToUtf8(sjis)); }

std::string Pad(const std::string& text, size_t width, bool left) {
  const size_t shown = DisplayWidth(text);
  const std::string fill(shown < width ? width - shown : 0, ' ');
  return left ? text + fill : fill + text;
}

void PrintSheet(std::ostream& out, const MeetingRace& race, const ProgramContext& program,
                const std::vector<int>& chosen) {
  const int track = FieldInt(race.TrackCode, 1, 2);
  const JockeyLists lists{program.ThisWeekTally, program.PrevWeekTally, program.JockeyList};
  std::array<std::optional<RatioLogic>, 3> logics;
  std::vector<std::string> headings = {"番", "馬名", "騎手", "昇・降", "コース"};
  for (size_t i = 0; i < chosen.size(); ++i) {
    logics[i] = RatioAt(program.RatioList, chosen[i]);
    headings.push_back(logics[i] ? Display(logics[i]->Name) : "Logic" + std::to_string(i + 1));
  }
  std::vector<TipRow> rows;
  std::array<std::set<std::string>, 3> scoreSets;
  for (const RaceRunner& horse : *race.Horses) {
    if (horse.RawLine.empty()) continue;
    rows.push_back(TipSheetRow(horse, track, logics, lists));
    for (size_t i = 0; i < 3; ++i) {
      if (!rows.back().Scores[i].empty()) scoreSets[i].insert(rows.back().Scores[i]);
    }
  }
  std::vector<std::vector<std::string>> cells;
  for (const TipRow& row : rows) {
    std::vector<std::string> line = {row.Umaban, Display(row.HorseName), Display(row.JockeyShort),
                                     ClassMoveShown(row.ClassMove), CourseShown(row.Course, track)};
    for (size_t i = 0; i < chosen.size(); ++i) {
      const ScoreRanks ranks = RanksOf(scoreSets[i]);
      std::string cell = row.Scores[i];
      if (!cell.empty()) {
        const int rank = ScoreRank(cell, ranks);
        cell += rank == 0 ? std::string("   ") : "(" + std::to_string(rank) + ")";
      }
      line.push_back(cell);
    }
    cells.push_back(line);
  }
  std::vector<size_t> widths;
  for (const std::string& heading : headings) widths.push_back(DisplayWidth(heading));
  for (const auto& line : cells) {
    for (size_t c = 0; c < line.size(); ++c) widths[c] = std::max(widths[c], DisplayWidth(line[c]));
  }
  auto print = [&](const std::vector<std::string>& line) {
    std::string text;
    for (size_t c = 0; c < line.size(); ++c) {
      if (c > 0) text += "  ";
      text += Pad(line[c], widths[c], c >= 1 && c <= 4);
    }
    while (!text.empty() && text.back() == ' ') text.pop_back();
    out << text << "\n";
  };
  out << race.Year << race.MonthDay << " " << Display(race.RaceName) << " "
      << FieldInt(race.RaceNo, 1, 2) << "R\n";
  print(headings);
  for (const auto& line : cells) print(line);
}

int RunPredict(CommandContext& context) {
  PredictOptions options;
  if (!ParseOptions(context.args, options)) {
    return UsageError(context, std::string("usage: kelvane-cli ") + kUsage);
  }
  ProgramContext program;
  if (!LoadCommandDay(context, program, options.date)) return 1;
  if (!LoadRatios(context, program)) return 1;
  MeetingDay& day = program.CurrentMeetingDay;
  if (options.slot > static_cast<int>(day.Courses.size())) {
    context.err << "the day has " << day.Courses.size() << " course(s)\n";
    return 1;
  }
  MeetingRace race = day.Courses[static_cast<size_t>(options.slot - 1)]
                         .Races[static_cast<size_t>(options.race - 1)];
  if (race.RaceNo.empty()) {
    context.err << "no race " << options.race << " in course " << options.slot << "\n";
    return 1;
  }
  program.JockeyList = ReadJockeyList(program.DataDir);
  RebuildPrevWeek(program, options.date);
  BuildThisWeekTally(program, RaceDate(race));
  CardReadCache cache;
  CardSources sources(program, cache);
  NoProgress quiet;
  BuildRaceCard(race, sources, quiet);
  PrintSheet(context.out, race, program,
             options.logics.empty() ? SettingsLogics() : options.logics);
  return 0;
}

const CommandRegistration kPredict{"predict", kUsage, RunPredict};

}  // namespace
}  // namespace kv::cli
