// kelvane-cli ratios import FILE [--allow-empty] | ratios export FILE: the prediction logics of
// Data/Ratio.txt.
// The import takes an outside file as the desktop's "予想係数のインポート" does (every line padded
// to a name and 27 weights, weights made whole numbers from -20 to 100); the export writes the
// lines whose weights are all in range, as "予想係数のエクスポート" does, to FILE. A FILE without a
// line would empty Data/Ratio.txt: refused unless --allow-empty.

#include <ostream>
#include <string>

#include "cli/Command.h"
#include "platform/FileIo.h"
#include "selection/RatioFile.h"
#include "store/LineFile.h"

namespace kv::cli {
namespace {

constexpr const char* kUsage = "ratios import FILE [--allow-empty] | ratios export FILE";

int RunRatios(CommandContext& context) {
  const auto& args = context.args;
  const bool allowEmpty = args.size() == 3 && args[0] == "import" && args[2] == kAllowEmpty;
  if ((args.size() != 2 && !allowEmpty) || (args[0] != "import" && args[0] != "export")) {
    return UsageError(context, std::string("usage: kelvane-cli ") + kUsage);
  }
  ProgramContext program;
  if (!UseStore(context, program)) return 1;
  if (args[0] == "import") {
    const auto writer = LockStore(context, "ratios import");
    if (!writer) return 1;
    const std::optional<std::string> bytes = ReadFileBytes(args[1]);
    if (!bytes) {
      context.err << "cannot read " << args[1] << "\n";
      return 1;
    }
    const std::optional<size_t> logics =
        ImportRatioFile(program, *bytes, allowEmpty ? EmptyImport::Allow : EmptyImport::Refuse);
    if (!logics) {
      context.err << EmptyImportRefusal(args[1], RatioFile(program.DataDir)) << "\n";
      return 1;
    }
    context.out << *logics << " logics written to " << RatioFile(program.DataDir).string() << "\n";
    return 0;
  }
  const std::optional<std::string> bytes = ReadFileBytes(RatioFile(program.DataDir));
  if (!bytes) {
    context.err << "係数ファイルがありません。\n";
    return 1;
  }
  const std::vector<std::string> kept = ExportedRatioLines(SplitLines(*bytes));
  WriteFileAtomically(args[1], JoinLines(kept));
  context.out << kept.size() << " logics written to " << args[1] << "\n";
  return 0;
}

const CommandRegistration kRatios{"ratios", kUsage, RunRatios};

}  // namespace
}  // namespace kv::cli
