// kelvane-cli export sqlite OUT.db [--from-year Y] [--to-year Y] [--threads N]: the store as an
// SQLite database for pandas, R or any SQL tool; a second run into the same file updates changed
// rows only, and one that finds nothing changed writes nothing.

#include <ostream>
#include <string>

#include "base/Progress.h"
#include "cli/Command.h"
#include "export/SqliteExport.h"

namespace kv::cli {

namespace {

constexpr const char* kUsage = "export sqlite OUT.db [--from-year Y] [--to-year Y] [--threads N]";

int RunExport(CommandContext& context) {
  const auto& args = context.args;
  if (args.size() < 2 || args[0] != "sqlite" || args.size() % 2 != 0) {
    return UsageError(context, std::string("usage: kelvane-cli ") + kUsage);
  }
  ProgramContext program;
  if (!UseStore(context, program)) return 1;
  SqliteExportOptions options;
  options.DataDir = program.DataDir;
  options.Database = args[1];
  for (size_t i = 2; i + 1 < args.size(); i += 2) {
    if (args[i] == "--threads") {
      if (!ParseThreads(args[i + 1], options.Threads)) {
        return UsageError(context, std::string("usage: kelvane-cli ") + kUsage);
      }
      continue;
    }
    int* year = args[i] == "--from-year" ? &options.FromYear
                : args[i] == "--to-year" ? &options.ToYear
                                         : nullptr;
    if (!year || !ParseYear(args[i + 1], *year)) {
      return UsageError(context, std::string("usage: kelvane-cli ") + kUsage);
    }
  }
  StatusLines progress(context.err, "exporting");
  const SqliteExportSummary summary = ExportToSqlite(options, progress);
  if (summary.Unchanged) {
    context.out << "nothing changed since the last export to " << options.Database.string() << "\n";
    return 0;
  }
  context.out << summary.Days << " meeting days of " << summary.Years << " years exported to "
              << options.Database.string() << "\n";
  for (const auto& [table, rows] : summary.ChangedRows) {
    context.out << "  " << table << ": " << rows << " rows added or changed\n";
  }
  return 0;
}

const CommandRegistration kExport{"export", kUsage, RunExport};

}  // namespace
}  // namespace kv::cli
