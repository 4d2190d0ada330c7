// kelvane-cli check: reads the whole store and lists every inconsistency with its file and line
// and the command that mends it; exit 0 when clean, 1 when problems were found. --repair first
// makes again what can be derived from the results files (temporary files removed, unfinished
// horse-index writes finished, lines put back in their slots, the calendar and damaged horse-index
// pairs rebuilt) and says what it did, then checks again: what is left names its command.

#include <ostream>
#include <string>

#include "check/StoreCheck.h"
#include "cli/Command.h"
#include "platform/KvError.h"

namespace kv::cli {
namespace {

constexpr const char* kUsage = "check [--repair]";

int RunCheck(CommandContext& context) {
  const bool repair = context.args.size() == 1 && context.args[0] == "--repair";
  if (!context.args.empty() && !repair) {
    return UsageError(context, std::string("usage: kelvane-cli ") + kUsage);
  }
  ProgramContext program;
  if (!UseStore(context, program)) return 1;
  if (repair) {
    try {
      for (const std::string& line : RepairStore(context.home, context.lockWait).done) {
        context.out << line << "\n";
      }
    } catch (const KvError& e) {
      context.err << e.what() << "\n";
      return 1;
    }
  }
  const StoreCheck check = CheckStore(context.home);
  if (!check.writer.empty()) {
    context.out << "the store is in use by " << check.writer
                << ": the files it is writing are not counted\n";
  }
  for (const StoreProblem& problem : check.problems) {
    context.out << problem.file.string();
    if (problem.line != 0) context.out << ":" << problem.line;
    context.out << ": " << problem.what << " (" << MendText(problem) << ")\n";
  }
  context.out << check.filesChecked << " files checked, " << check.problems.size() << " problems\n";
  return check.problems.empty() ? 0 : 1;
}

const CommandRegistration kCheck{"check", kUsage, RunCheck};

}  // namespace
}  // namespace kv::cli
