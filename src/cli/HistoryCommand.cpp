// kelvane-cli history REGNO [--before YYYYMMDD] [--index] [--json]: the past runs of a horse (its
// 10-digit registration number) as the horse history's grid shows them, newest first. --before
// leaves out runs on or after that day and judges the form age against it, as a race card of
// that day would; --index shows the pace columns as indexes instead of times.

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <ostream>
#include <string>
#include <vector>

#include "card/CardBuild.h"
#include "card/CardReadCache.h"
#include "card/CardSources.h"
#include "card/PastRuns.h"
#include "cli/Command.h"
#include "meetings/MeetingText.h"
#include "platform/Folders.h"
#include "reftimes/ReferenceLists.h"
#include "review/HistoryRows.h"
#include "store/JvRecord.h"
#include "store/StoreEncoding.h"

namespace kv::cli {
namespace {

// Turns one registration number into a text table or a JSON document of that horse's runs.
// RunHistory parses the arguments, opens the store, loads the reference lists, then has
// SetUmaSeiseki and CompleteRuns work on one RaceRunner, from which HistoryGridTexts makes the row
// texts. Both outputs pass these rows through ShownRow, so ticks and hidden texts come out alike
// in either. Column 0 of a row is not shown as a cell; the JSON reads it as a flag.
constexpr const char* kUsage = "history REGNO [--before YYYYMMDD] [--index] [--json]";

struct HistoryOptions {
  std::string horse;
  std::string before;
  bool indexes = false;
  bool json = false;
};

// The number must come first; the flags may follow in any order, and of two --before days the
// later one wins. On false, options may be partly filled and must not be used.
bool ParseOptions(const std::vector<std::string>& args, HistoryOptions& options) {
  if (args.empty() || args[0].size() != 10 || !AllDigits(args[0])) return false;
  options.horse = args[0];
  for (size_t i = 1; i < args.size(); ++i) {
    if (args[i] == "--index") {
      options.indexes = true;
    } else if (args[i] == "--json") {
      options.json = true;
    } else if (args[i] == "--before" && i + 1 < args.size()) {
      // Stepping i here keeps the day from being read as a flag: with --before at 1, the day is
      // taken at 2 and the loop goes on at 3.
      options.before = args[++i];
      if (options.before.size() != 8 || !ParseYmd(options.before)) return false;
    } else {
      return false;
    }
  }
  return true;
}

// The shown texts of one grid row, the tick as "[x]" or "[ ]".
std::vector<std::string> ShownRow(const RaceRunner& horse, const std::vector<HistoryRowTexts>& rows,
                                  int row, bool indexes) {
  const HistorySummary none;
  std::vector<std::string> cells;
  // Starting at column 1 puts column c at index c - 1 of the result.
  for (int col = 1; col < kHistoryColumns; ++col) {
    HistoryCellView cell = HistoryCell(horse, rows, row, col, none, 0, indexes);
    if (cell.checkBox) cell.text = cell.text == "-1" ? "[x]" : "[ ]";
    // Comes after the tick is written, so a hidden check box is blank too instead of showing "[
    // ]".
    if (cell.style.textHidden) cell.text.clear();
    cells.push_back(cell.text);
  }
  return cells;
}

void PrintJson(std::ostream& out, const RaceRunner& horse, const std::vector<HistoryRowTexts>& rows,
               bool indexes) {
  QJsonArray runs;
  const HistoryRowTexts& headers = HistoryHeaders();
  for (size_t r = 0; r < rows.size(); ++r) {
    // ShownRow counts grid rows from 1, while rows and horse.Runs count from 0.
    const std::vector<std::string> shown = ShownRow(horse, rows, static_cast<int>(r) + 1, indexes);
    QJsonObject run;
    run.insert(QStringLiteral("jraFlat"), rows[r][0] == "-1");
    run.insert(QStringLiteral("ticked"), rows[r][1] == "-1");
    // A row without a run behind it is still written, just without the two keys.
    if (r < horse.Runs.size()) {
      run.insert(QStringLiteral("runKey"), QString::fromStdString(horse.Runs[r].RunKey));
      run.insert(QStringLiteral("courseKey"), QString::fromStdString(horse.Runs[r].CourseKey));
    }
    QJsonObject cells;
    // Column 1 is already given as "ticked", so the cells start at column 2, which is shown[1].
    // They are keyed by heading, so equal headings would leave only the last value.
    for (int col = 2; col < kHistoryColumns; ++col) {
      cells.insert(QString::fromStdString(headers[col]),
                   QString::fromStdString(shown[static_cast<size_t>(col) - 1]));
    }
    run.insert(QStringLiteral("cells"), cells);
    runs.append(run);
  }
  QJsonObject root;
  root.insert(QStringLiteral("horse"), QString::fromStdString(horse.HorseId));
  root.insert(QStringLiteral("values"), indexes ? QStringLiteral("index") : QStringLiteral("time"));
  root.insert(QStringLiteral("runs"), runs);
  out << QJsonDocument(root).toJson(QJsonDocument::Indented).toStdString();
}

int RunHistory(CommandContext& context) {
  HistoryOptions options;
  if (!ParseOptions(context.args, options)) {
    return UsageError(context, std::string("usage: kelvane-cli ") + kUsage);
  }
  ProgramContext program;
  program.UserDir = UserDirPath();
  if (!UseStore(context, program)) return 1;
  LoadCardReferenceLists(program);
  // Stays empty without --before; it is set before the sources are made from program.
  program.CurrentMeetingDay.Date = options.before;

  RaceRunner horse;
  horse.HorseId = options.horse;
  CardReadCache cache;
  CardSources sources(program, cache);
  NoProgress quiet;
  SetUmaSeiseki(horse, sources);
  CompleteRuns(horse, options.before, sources, quiet);

  const std::vector<HistoryRowTexts> rows = HistoryGridTexts(horse, options.indexes);
  if (options.json) {
    PrintJson(context.out, horse, rows, options.indexes);
    return 0;
  }
  std::vector<std::vector<std::string>> table;
  const HistoryRowTexts& headers = HistoryHeaders();
  // Drops the heading of column 0 to keep the headings in line with the cells of ShownRow. Without
  // runs, this heading line is the whole table and the status is still 0.
  table.emplace_back(headers.begin() + 1, headers.end());
  for (size_t r = 0; r < rows.size(); ++r) {
    table.push_back(ShownRow(horse, rows, static_cast<int>(r) + 1, options.indexes));
  }
  PrintAlignedTable(context.out, table, {2, 3});
  return 0;
}

const CommandRegistration kHistory{"history", kUsage, RunHistory};

}  // namespace
}  // namespace kv::cli
