// kelvane-cli csv YYYYMMDD [--out FILE]: the meeting window's batch ("一括") for one meeting day:
// every runner of every race is built as its race card would be and written as one CSV line,
// by default to UserDir/CSV/yyyymmdd.csv; "--out -" writes to the standard output.

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "card/CardReadCache.h"
#include "cli/Command.h"
#include "cli/CommandDay.h"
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

constexpr const char* kUsage = "csv YYYYMMDD [--out FILE|-]";

int RunCsv(CommandContext& context) {
  const auto& args = context.args;
  const bool withOut = args.size() == 3 && args[1] == "--out";
  if (args.size() != 1 && !withOut) {
    return UsageError(context, std::string("usage: kelvane-cli ") + kUsage);
  }
  ProgramContext program;
  if (!LoadCommandDay(context, program, args[0])) return 1;
  CardReadCache cache;
  NoProgress quiet;

  if (!withOut) {
    // The desktop skips the batch without the folder; the command line asked for the file, so it
    // makes the folder first.
    if (!MakeFolders(program.CsvDir)) {
      context.err << "Cannot create Directory " << program.CsvDir.string() << "\n";
      return 1;
    }
    const BatchResult result = BatchDay(program, true, quiet, cache);
    context.out << result.RunnerLines << " runners written to " << result.File.string() << "\n";
    return 0;
  }

  BatchLines batch = RunDayBatch(program, true, quiet, cache);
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
