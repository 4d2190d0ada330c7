// kelvane-cli params import FILE | params build --from-year Y --to-year Y --out FILE: the
// parameter file of the betting target rates. The import takes an outside Param.txt as the
// desktop's "パラメーターのインポート" does (refused as a whole unless every line has 129
// characters; a file without a line would empty Data/Param.txt: refused unless --allow-empty). The
// build writes one from the store: every placed runner of every results day of the years, with the
// figures the CSV batch computes for that day (from the figures engine), ready for the import.

#include <ostream>
#include <string>

#include "base/Startup.h"
#include "cli/Command.h"
#include "platform/FileIo.h"
#include "platform/ShiftJis.h"
#include "reftimes/ReferenceLists.h"
#include "selection/ParamBuild.h"
#include "selection/ParamFile.h"

namespace kv::cli {
namespace {

constexpr const char* kUsage =
    "params import FILE [--allow-empty] | params build --from-year YYYY --to-year YYYY --out FILE "
    "[--threads N]";

int Import(CommandContext& context, const std::string& file, EmptyImport empty) {
  ProgramContext program;
  if (!UseStore(context, program)) return 1;
  const auto writer = LockStore(context, "params import");
  if (!writer) return 1;
  const std::optional<std::string> bytes = ReadFileBytes(file);
  if (!bytes) {
    context.err << "cannot read " << file << "\n";
    return 1;
  }
  const ParamImportResult result = ImportParamFile(program, *bytes, empty);
  if (result.Empty) {
    context.err << EmptyImportRefusal(file, ParamFile(program.DataDir)) << "\n";
    return 1;
  }
  if (!result.Accepted) {
    context.err << "ファイルが壊れています。 (" << file << " line " << result.BadLine << ": "
                << result.BadLength << " characters, a line needs " << kParamLineLength << ")\n";
    return 1;
  }
  context.out << result.Lines << " lines written to " << ParamFile(program.DataDir).string()
              << "\n";
  return 0;
}

int Build(CommandContext& context) {
  const auto& args = context.args;
  int fromYear = 0;
  int toYear = 0;
  unsigned threads = 0;
  std::string out;
  if (args.size() % 2 != 1) return UsageError(context, std::string("usage: kelvane-cli ") + kUsage);
  for (size_t i = 1; i + 1 < args.size(); i += 2) {
    if (args[i] == "--from-year" && ParseYear(args[i + 1], fromYear)) continue;
    if (args[i] == "--to-year" && ParseYear(args[i + 1], toYear)) continue;
    if (args[i] == "--threads" && ParseThreads(args[i + 1], threads)) continue;
    if (args[i] == "--out" && !args[i + 1].empty()) {
      out = args[i + 1];
      continue;
    }
    return UsageError(context, std::string("usage: kelvane-cli ") + kUsage);
  }
  if (fromYear == 0 || toYear < fromYear || out.empty()) {
    return UsageError(context, std::string("usage: kelvane-cli ") + kUsage);
  }
  ProgramContext program;
  if (!UseStore(context, program)) return 1;
  LoadCardReferenceLists(program);
  NoProgress quiet;
  const ParamBuildResult result = BuildParamLines(program, fromYear, toYear, quiet, threads);
  WriteFileAtomically(out, result.Bytes);
  context.out << result.Lines << " runners of " << result.Days << " days written to " << out
              << "\n";
  return 0;
}

int RunParams(CommandContext& context) {
  const auto& args = context.args;
  if (args.size() == 2 && args[0] == "import") {
    return Import(context, args[1], EmptyImport::Refuse);
  }
  if (args.size() == 3 && args[0] == "import" && args[2] == kAllowEmpty) {
    return Import(context, args[1], EmptyImport::Allow);
  }
  if (!args.empty() && args[0] == "build") return Build(context);
  return UsageError(context, std::string("usage: kelvane-cli ") + kUsage);
}

const CommandRegistration kParams{"params", kUsage, RunParams};

}  // namespace
}  // namespace kv::cli
