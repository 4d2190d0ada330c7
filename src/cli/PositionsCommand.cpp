// kelvane-cli positions add FILE | replace FILE: registers a position file from a path, as the
// manual mode of "展開データ登録" does for the files placed in the user folder: an addition adds
// the races the store lacks, a replacement takes the place of Data/position.dat. Only a file whose
// date is later than the LastPos setting is registered; an older one is moved to
// Data/P_DATA/OLD. Either way the file leaves its folder.

#include <ostream>
#include <string>

#include "base/qt/QtSettingsStore.h"
#include "cli/Command.h"
#include "cli/PositionsDownloadCommand.h"
#include "position/PositionRegistration.h"
#include "reftimes/ReferenceLists.h"

namespace kv::cli {
namespace {

constexpr const char* kUsage =
    "positions add FILE | positions replace FILE | positions download URL | positions url [URL]";

int RunPositions(CommandContext& context) {
  const auto& args = context.args;
  if (args.size() == 2 && args[0] == "download") return RunPositionsDownload(context, args[1]);
  if (!args.empty() && args[0] == "url") return RunPositionsUrl(context);
  if (args.size() != 2 || (args[0] != "add" && args[0] != "replace")) {
    return UsageError(context, std::string("usage: kelvane-cli ") + kUsage);
  }
  ProgramContext program;
  if (!UseStore(context, program)) return 1;
  const auto writer = LockStore(context, "positions " + args[0]);
  if (!writer) return 1;
  const PositionFileKind kind =
      args[0] == "add" ? PositionFileKind::Addition : PositionFileKind::Replacement;
  if (kind == PositionFileKind::Addition) LoadPositionList(program);

  QtSettingsStore settings;
  NoProgress quiet;
  const PositionRegistration outcome =
      RegisterPositionFile(program, settings, args[1], kind, quiet);
  context.out << outcome.caption << ": " << outcome.text << "\n";
  if (outcome.result != PositionRegistration::Result::Registered) return 1;
  if (kind == PositionFileKind::Addition) {
    context.out << outcome.addedRaces << " races added, " << program.PositionIndex.Count() << " in "
                << PositionDataFile(program).string() << "\n";
  }
  context.out << "LastPos " << outcome.lastPos << "\n";
  return 0;
}

const CommandRegistration kPositions{"positions", kUsage, RunPositions};

}  // namespace
}  // namespace kv::cli
