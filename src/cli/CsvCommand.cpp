// kelvane-cli csv YYYYMMDD [--out FILE]: the meeting window's batch ("一括") for one meeting day:
// every runner of every race is built as its race card would be and written as one CSV line,
// by default to UserDir/CSV/yyyymmdd.csv; "--out -" writes to the standard output.
// kelvane-cli csv --from YYYYMMDD --to YYYYMMDD --out DIR [--threads N]: the same file for every
// meeting day of the range, into DIR, from the figures engine.

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "card/CardReadCache.h"
#include "cli/Command.h"
#include "cli/CommandDay.h"
#include "figures/CsvRange.h"
#include "meetings/CsvBatch.h"
#include "meetings/MeetingDay.h"
#include "meetings/MeetingLoad.h"
#include "meetings/MeetingSelection.h"
#include "platform/FileIo.h"
#include "platform/Folders.h"
#include "reftimes/ReferenceLists.h"
#include "store/EntriesFiles.h"
#include "store/JvRecord.h"
#include "store/StoreEncoding.h"

namespace kv::cli {

namespace {

constexpr const char* kUsage =
    "csv YYYYMMDD [--out FILE|-] | csv --from YYYYMMDD --to YYYYMMDD --out DIR [--threads N]";

bool IsDate(const std::string& text) { return text.size() == 8 && ParseYmd(text).has_value(); }

// The range form: one file per meeting day, from the figures engine.
int RunRange(CommandContext& context) {
  const auto& args = context.args;
  std::string from;
  std::string to;
  std::string out;
  unsigned threads = 0;
  const std::string usage = std::string("usage: kelvane-cli ") + kUsage;
  if (args.size() % 2 != 0) return UsageError(context, usage);
  for (size_t i = 0; i < args.size(); i += 2) {
    const std::string& value = args[i + 1];
    if (args[i] == "--from" && IsDate(value)) {
      from = value;
    } else if (args[i] == "--to" && IsDate(value)) {
      to = value;
    } else if (args[i] == "--out" && !value.empty()) {
      out = value;
    } else if (args[i] != "--threads" || !ParseThreads(value, threads)) {
      return UsageError(context, usage);
    }
  }
  if (from.empty() || to.empty() || out.empty() || to < from) return UsageError(context, usage);
  ProgramContext program;
  if (!UseStore(context, program)) return 1;
  LoadCardReferenceLists(program);
  if (!MakeFolders(out)) {
    context.err << "Cannot create Directory " << out << "\n";
    return 1;
  }
  StatusLines progress(context.err, "csv");
  const CsvRangeResult result = WriteCsvRange(program, from, to, out, progress, threads);
  context.out << result.Days << " days, " << result.Runners << " runners written to " << out
              << "\n";
  return 0;
}

int RunCsv(CommandContext& context) {
  const auto& args = context.args;
  if (!args.empty() && args[0].rfind("--", 0) == 0) return RunRange(context);
  const bool withOut = args.size() == 3 && args[1] == "--out";
  if (args.size() != 1 && !withOut) {
    return UsageError(context, std::string("usage: kelvane-cli ") + kUsage);
  }
  ProgramContext program;
  if (!LoadCommandDay(context, program, args[0])) return 1;
  // The day's runners look into some hundreds of meeting files, each page many times over: giving
  // pages back makes them mapped again and again, and the process ends with the day anyway.
  CardReadCache cache(CardReadCache::kBatchResidentBytes);
  NoProgress quiet;

  if (!withOut) {
    // The desktop skips the batch without the folder; the command line asked for the file, so it
    // makes the folder first.
    if (!MakeFolders(program.CsvDir)) {
      context.err << "Cannot create Directory " << program.CsvDir.string() << "\n";
      return 1;
    }
    const BatchResult result = BatchDay(program, true, quiet, cache);
    cache.KeepLineSpans();
    context.out << result.RunnerLines << " runners written to " << result.File.string() << "\n";
    return 0;
  }

  BatchLines batch = RunDayBatch(program, true, quiet, cache);
  cache.KeepLineSpans();
  const std::string bytes = CsvFileBytes(batch.Lines);
  if (args[2] == "-") {
    context.out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    context.out.flush();
  } else {
    WriteFileAtomically(args[2], bytes);
    context.out << batch.Lines.size() - 1 << " runners written to " << args[2] << "\n";
  }
  if (batch.Error) std::rethrow_exception(batch.Error);
  return 0;
}

const CommandRegistration kCsv{"csv", kUsage, RunCsv};

}  // namespace
}  // namespace kv::cli
