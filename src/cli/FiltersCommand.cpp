// kelvane-cli filters import FILE [--allow-empty] | filters export [FILE] | filters YYYYMMDD SLOT
// RACE
//   import: takes FILE as Data/Filter.txt when every line is a valid filter line; otherwise
//           names the first refused line and changes nothing. A FILE without a line would empty
//           Data/Filter.txt: refused unless --allow-empty.
//   export: writes the 250-character lines of Data/Filter.txt to FILE, by default to
//           UserDir/Filter/yyyymmddFilter.txt (today's date).
//   YYYYMMDD SLOT RACE: the filter results of one race (SLOT = course column 1-3, RACE = race
//           number 1-12) after the race card's build, as the "注目" window shows them.

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "card/CardBuild.h"
#include "card/CardReadCache.h"
#include "card/CardSources.h"
#include "cli/Command.h"
#include "cli/CommandDay.h"
#include "platform/FileIo.h"
#include "platform/Folders.h"
#include "platform/KvError.h"
#include "selection/FilterExchange.h"
#include "selection/FilterFile.h"
#include "selection/FilterResultTexts.h"
#include "selection/MatchFilters.h"
#include "store/JvRecord.h"

namespace kv::cli {
namespace {

constexpr const char* kUsage =
    "filters import FILE [--allow-empty] | filters export [FILE] | filters YYYYMMDD SLOT RACE";

bool ParseSmall(const std::string& text, int low, int high, int& value) {
  if (text.empty() || text.size() > 2 || !AllDigits(text)) return false;
  value = std::stoi(text);
  return value >= low && value <= high;
}

int Import(CommandContext& context, const std::filesystem::path& source, EmptyImport empty) {
  ProgramContext program;
  if (!UseStore(context, program)) return 1;
  const auto writer = LockStore(context, "filters import");
  if (!writer) return 1;
  const FilterImportResult result = ImportFilterFile(source, FilterFilePath(program), empty);
  if (result.empty) {
    context.err << EmptyImportRefusal(source, FilterFilePath(program)) << "\n";
    return 1;
  }
  if (!result.imported) {
    context.err << "ファイルが壊れています。";
    if (result.badLine) {
      context.err << " (line " << *result.badLine << " is not a valid filter line)";
    } else {
      context.err << " (cannot read " << source.string() << ")";
    }
    context.err << "\n";
    return 1;
  }
  context.out << "imported " << ReadFilterLines(FilterFilePath(program)).size()
              << " filter(s) into " << FilterFilePath(program).string() << "\n";
  return 0;
}

int Export(CommandContext& context, std::filesystem::path target) {
  ProgramContext program;
  if (!UseStore(context, program)) return 1;
  if (target.empty()) {
    const std::filesystem::path folder = UserDirPath() / "Filter";
    if (!MakeFolders(folder)) throw KvError("Cannot create Directory");
    target = folder / ExportFileName(TodayYmd(), "Filter");
  }
  if (!ExportFilterFile(FilterFilePath(program), target)) {
    context.err << "フィルターファイルがありません。\n";
    return 1;
  }
  context.out << "exported " << ReadFilterLines(target).size() << " filter(s) to "
              << target.string() << "\n";
  return 0;
}

int Results(CommandContext& context) {
  int slot = 0;
  int raceNo = 0;
  if (context.args.size() != 3 || !ParseSmall(context.args[1], 1, 3, slot) ||
      !ParseSmall(context.args[2], 1, 12, raceNo)) {
    return UsageError(context, std::string("usage: kelvane-cli ") + kUsage);
  }
  ProgramContext program;
  if (!LoadCommandDay(context, program, context.args[0])) return 1;
  MeetingDay& day = program.CurrentMeetingDay;
  if (slot > static_cast<int>(day.Courses.size())) {
    context.err << "the day has " << day.Courses.size() << " course(s)\n";
    return 1;
  }
  MeetingRace race =
      day.Courses[static_cast<size_t>(slot - 1)].Races[static_cast<size_t>(raceNo - 1)];
  if (race.RaceNo.empty()) {
    context.err << "no race " << raceNo << " in course " << slot << "\n";
    return 1;
  }
  CardReadCache cache;
  CardSources sources(program, cache);
  NoProgress quiet;
  BuildRaceCard(race, sources, quiet);

  // The desktop cleans Filter.txt at every start; lines of earlier versions read as it would
  // leave them.
  const auto lists =
      FilterResultLists(race, CleanFilterLines(ReadFilterLines(FilterFilePath(program))));
  context.out << FilterResultCaption(race) << "\n" << FilterConditionPanelText(race) << "\n";
  const char* categories[] = {"A", "B", "C"};
  for (size_t i = 0; i < lists.size(); ++i) {
    context.out << categories[i] << ": " << FilterResultLabel(lists[i]) << "\n";
  }
  return 0;
}

int RunFilters(CommandContext& context) {
  const std::vector<std::string>& args = context.args;
  try {
    if (args.size() == 2 && args[0] == "import") {
      return Import(context, args[1], EmptyImport::Refuse);
    }
    if (args.size() == 3 && args[0] == "import" && args[2] == kAllowEmpty) {
      return Import(context, args[1], EmptyImport::Allow);
    }
    if (!args.empty() && args[0] == "export" && args.size() <= 2) {
      return Export(context,
                    args.size() == 2 ? std::filesystem::path(args[1]) : std::filesystem::path());
    }
    if (args.size() == 3) return Results(context);
  } catch (const KvError& e) {
    context.err << e.what() << "\n";
    return 1;
  }
  return UsageError(context, std::string("usage: kelvane-cli ") + kUsage);
}

const CommandRegistration kFilters{"filters", kUsage, RunFilters};

}  // namespace
}  // namespace kv::cli
