// kelvane-cli find TEXT... [--horses|--races|--jockeys] [--json] [--limit N]: a horse, a race or a
// jockey by name, matched as the desktop's search box matches it.

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <ostream>
#include <string>
#include <vector>

#include "cli/Command.h"
#include "meetings/MeetingSelection.h"
#include "search/Search.h"
#include "search/SearchIndex.h"
#include "store/JvRecord.h"

namespace kv::cli {
namespace {

// Turns the arguments into a search, runs it over the store's index and prints the hits as tables
// or JSON. ParseOptions comes first, so a bad command line ends before the store is opened or the
// index loaded. The search result holds positions in the index's lists rather than the entries
// themselves, so both printers need the very index that was searched. The current year is read
// once and passed on, so the tallies and the year named beside them agree.
constexpr const char* kUsage = "find TEXT [--horses|--races|--jockeys] [--json] [--limit N]";

struct FindOptions {
  std::string text;
  SearchOptions search;
  bool json = false;
};

// Options and words may come in any order: "deep --races --limit 5 impact" gives the text "deep
// impact", races only, limit 5. On false the options may be half filled and must not be used.
bool ParseOptions(const std::vector<std::string>& args, FindOptions& options) {
  bool kindGiven = false;
  // Starts with no kind chosen so that several kind flags add up, and carries over the default
  // limit, which stays unless --limit replaces it.
  SearchOptions kinds{false, false, false, options.search.Limit};
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--horses" || arg == "--races" || arg == "--jockeys") {
      kindGiven = true;
      kinds.Horses = kinds.Horses || arg == "--horses";
      kinds.Races = kinds.Races || arg == "--races";
      kinds.Jockeys = kinds.Jockeys || arg == "--jockeys";
    } else if (arg == "--json") {
      options.json = true;
    } else if (arg == "--limit" && i + 1 < args.size() && AllDigits(args[i + 1]) &&
               args[i + 1].size() <= 6 && std::stoul(args[i + 1]) > 0) {
      // At most six digits keep std::stoul within range. The ++i steps over the number, which
      // would otherwise be taken as a word of the name.
      kinds.Limit = std::stoul(args[++i]);
    } else if (arg.rfind("--", 0) == 0) {
      // Also catches --limit when its value is missing, zero, not a number or longer than six
      // digits, since the branch above then does not match. A word with a single "-" is still
      // search text.
      return false;
    } else {
      // Words typed apart are one name: blanks do not count in the match.
      options.text += options.text.empty() ? arg : " " + arg;
    }
  }
  // No kind flag means all three kinds.
  if (!kindGiven) kinds.Horses = kinds.Races = kinds.Jockeys = true;
  options.search = kinds;
  return !options.text.empty();
}

QString Q(const std::string& utf8) { return QString::fromStdString(utf8); }

// Joins the four counts in order: 3, 1, 0 and 7 give "3-1-0-7", matching the "1-2-3-other" heading
// of the table.
std::string TallyText(const FinishCounts& c) {
  return std::to_string(c[0]) + "-" + std::to_string(c[1]) + "-" + std::to_string(c[2]) + "-" +
         std::to_string(c[3]);
}

QJsonArray TallyJson(const FinishCounts& c) { return {c[0], c[1], c[2], c[3]}; }

// Splits a race key by position; substr counts from 0 and FieldInt from 1. "2023052805021211"
// gives date 20230528, course "05", meeting 2, day 12 and race 11. The course stays text and keeps
// its leading zero. The key needs at least 8 characters, or the second substr throws.
QJsonObject PlaceJson(std::string_view key) {
  QJsonObject place;
  place[QStringLiteral("date")] = Q(std::string(key.substr(0, 8)));
  place[QStringLiteral("course")] = Q(std::string(key.substr(8, 2)));
  place[QStringLiteral("meeting")] = FieldInt(key, 11, 2);
  place[QStringLiteral("day")] = FieldInt(key, 13, 2);
  place[QStringLiteral("race")] = FieldInt(key, 15, 2);
  place[QStringLiteral("text")] = Q(RacePlaceText(key));
  return place;
}

// Takes no account of the kinds asked for: the three arrays and their totals are written each
// time, so a reader can rely on the keys. At and Exact run in parallel, one flag for each
// position.
void PrintJson(std::ostream& out, const SearchIndex& index, const SearchResult& found, int year) {
  QJsonObject root;
  QJsonArray horses;
  for (size_t i = 0; i < found.Horses.At.size(); ++i) {
    const HorseEntry& h = index.Horses[found.Horses.At[i]];
    QJsonObject horse;
    horse[QStringLiteral("regNo")] = Q(h.RegNo);
    horse[QStringLiteral("name")] = Q(h.Name);
    horse[QStringLiteral("runs")] = h.Runs;
    QJsonObject last = PlaceJson(h.LastRunKey);
    // A horse's last run key goes on past the 16 characters of the race: 17 and 18 hold the horse
    // number, added here to the shared place fields.
    last[QStringLiteral("horseNo")] = FieldInt(h.LastRunKey, 17, 2);
    horse[QStringLiteral("lastRun")] = last;
    horse[QStringLiteral("exact")] = bool(found.Horses.Exact[i]);
    horses.append(horse);
  }
  QJsonArray races;
  for (size_t i = 0; i < found.Races.At.size(); ++i) {
    const RaceEntry& r = index.Races[found.Races.At[i]];
    QJsonObject race = PlaceJson(r.RaceKey);
    race[QStringLiteral("name")] = Q(r.Name);
    QJsonArray shortNames;
    for (const std::string& name : r.ShortNames) shortNames.append(Q(name));
    race[QStringLiteral("shortNames")] = shortNames;
    race[QStringLiteral("grade")] = Q(RaceGradeText(r));
    race[QStringLiteral("winner")] = Q(r.WinnerName);
    race[QStringLiteral("winnerRegNo")] = Q(r.WinnerRegNo);
    race[QStringLiteral("exact")] = bool(found.Races.Exact[i]);
    races.append(race);
  }
  QJsonArray jockeys;
  for (size_t i = 0; i < found.Jockeys.At.size(); ++i) {
    const JockeyEntry& j = index.Jockeys[found.Jockeys.At[i]];
    QJsonObject jockey;
    jockey[QStringLiteral("code")] = Q(j.Code);
    jockey[QStringLiteral("name")] = Q(j.Name);
    jockey[QStringLiteral("lastRide")] = Q(j.LastRide);
    jockey[QStringLiteral("year")] = year;
    jockey[QStringLiteral("tally")] = TallyJson(j.TallyOf(year));
    jockey[QStringLiteral("exact")] = bool(found.Jockeys.Exact[i]);
    jockeys.append(jockey);
  }
  root[QStringLiteral("horses")] = horses;
  // The cast is needed because QJsonValue has no constructor for size_t and the call would be
  // ambiguous.
  root[QStringLiteral("horseTotal")] = static_cast<int>(found.Horses.Total);
  root[QStringLiteral("races")] = races;
  root[QStringLiteral("raceTotal")] = static_cast<int>(found.Races.Total);
  root[QStringLiteral("jockeys")] = jockeys;
  root[QStringLiteral("jockeyTotal")] = static_cast<int>(found.Jockeys.Total);
  out << QJsonDocument(root).toJson(QJsonDocument::Indented).toStdString();
}

// Total counts the matches and At holds the ones returned: with 57 matches and 20 positions the
// line reads "horses: 57 (the first 20 shown)".
void PrintHeading(std::ostream& out, const char* kind, const SearchHits& hits) {
  out << kind << ": " << hits.Total;
  if (hits.At.size() < hits.Total) out << " (the first " << hits.At.size() << " shown)";
  out << "\n";
}

// Unlike the JSON form, prints a section only for a kind that was asked for; one without hits
// still gets its heading.
void PrintText(std::ostream& out, const SearchIndex& index, const SearchResult& found,
               const SearchOptions& kinds, int year) {
  if (kinds.Horses) {
    PrintHeading(out, "horses", found.Horses);
    std::vector<std::vector<std::string>> table{{"regno", "name", "runs", "last run"}};
    for (const size_t at : found.Horses.At) {
      const HorseEntry& h = index.Horses[at];
      table.push_back({h.RegNo, h.Name, std::to_string(h.Runs),
                       RacePlaceText(h.LastRunKey) + " " +
                           std::to_string(FieldInt(h.LastRunKey, 17, 2)) + "番"});
    }
    // The heading row is in the table from the start, so more than one row means at least one hit.
    if (table.size() > 1) PrintAlignedTable(out, table, {1, 3});
  }
  if (kinds.Races) {
    PrintHeading(out, "races", found.Races);
    std::vector<std::vector<std::string>> table{{"race", "name", "grade", "winner"}};
    for (const size_t at : found.Races.At) {
      const RaceEntry& r = index.Races[at];
      // A race without a full name is listed under its first short name; front() requires that
      // such a race has one. The JSON form gives both as they are.
      table.push_back({RacePlaceText(r.RaceKey), r.Name.empty() ? r.ShortNames.front() : r.Name,
                       RaceGradeText(r), r.WinnerName});
    }
    if (table.size() > 1) PrintAlignedTable(out, table, {0, 1, 2, 3});
  }
  if (kinds.Jockeys) {
    PrintHeading(out, "jockeys", found.Jockeys);
    std::vector<std::vector<std::string>> table{
        {"code", "name", std::to_string(year) + " 1-2-3-other", "last ride"}};
    for (const size_t at : found.Jockeys.At) {
      const JockeyEntry& j = index.Jockeys[at];
      table.push_back({j.Code, j.Name, TallyText(j.TallyOf(year)), DateText(j.LastRide)});
    }
    if (table.size() > 1) PrintAlignedTable(out, table, {1, 3});
  }
}

// Finding nothing is not a failure: the status is 0 with or without hits, and 1 when the store
// cannot be used.
int RunFind(CommandContext& context) {
  FindOptions options;
  if (!ParseOptions(context.args, options)) {
    return UsageError(context, std::string("usage: kelvane-cli ") + kUsage);
  }
  ProgramContext program;
  if (!UseStore(context, program)) return 1;
  const SearchIndex index = LoadSearchIndex(context.home);
  const SearchResult found = FindInIndex(index, options.text, options.search);
  const int year = CurrentYear();
  if (options.json) {
    PrintJson(context.out, index, found, year);
  } else {
    PrintText(context.out, index, found, options.search, year);
  }
  return 0;
}

const CommandRegistration kFind{"find", kUsage, RunFind};

}  // namespace
}  // namespace kv::cli
