// kelvane-cli backtest --from-year Y --to-year Y (--index COLUMN:MODE | --logic N | --filter A|B|C
// [--filters FILE]) [--bet RULE]... [--csv FILE] [--threads N]: how betting by an index of the race
// card, a prediction logic of Ratio.txt or the picks of the user's filters would have done, from
// the stored payouts.

#include <ostream>
#include <string>

#include "backtest/Backtest.h"
#include "backtest/BacktestTable.h"
#include "base/Progress.h"
#include "cli/Command.h"
#include "platform/FileIo.h"

namespace kv::cli {

namespace {

// One text serves both the usage error and the registration below, so the two can't drift apart.
constexpr const char* kUsage =
    "backtest --from-year Y --to-year Y (--index COLUMN:MODE | --logic N | --filter A|B|C "
    "[--filters FILE]) [--bet RULE]... [--csv FILE] [--threads N]";

// Built from BetRules() at run time, so a rule added there shows up in the usage text by itself.
// The list is empty only before the first id, which is why no comma leads it.
std::string RuleList() {
  std::string list;
  for (const BetRuleInfo& info : BetRules())
    list += (list.empty() ? "" : ", ") + std::string(info.Id);
  return list;
}

int Usage(CommandContext& context, const std::string& why) {
  return UsageError(context,
                    why + "\nusage: kelvane-cli " + kUsage +
                        "\n  COLUMN: テン 上がり レベル 補正値 着指 着補 ロス (or ten last "
                        "level hosei perf perf-hosei loss), MODE: New Max Ave"
                        "\n  RULE: " +
                        RuleList());
}

int RunBacktestCommand(CommandContext& context) {
  const auto& args = context.args;
  BacktestOptions options;
  std::string csv;
  bool scored = false;
  // Options are read as name and value pairs. With three arguments, i = 2 finds no args[3] and
  // ends in the usage error instead of reading past the end.
  for (size_t i = 0; i < args.size(); i += 2) {
    if (i + 1 >= args.size()) return Usage(context, "missing value after " + args[i]);
    const std::string& value = args[i + 1];
    if (args[i] == "--from-year" || args[i] == "--to-year") {
      if (!ParseYear(value, args[i] == "--from-year" ? options.FromYear : options.ToYear)) {
        return Usage(context, "not a year: " + value);
      }
    } else if (args[i] == "--index") {
      const std::optional<ScoreSpec> spec = ParseScoreSpec(value);
      if (!spec) return Usage(context, "not an index column and mode: " + value);
      // Sets the whole Score, whereas --logic and --filter each set one field of it.
      options.Score = *spec;
      scored = true;
    } else if (args[i] == "--logic") {
      // The length and digit tests come before std::stoi, so it can neither throw nor overflow;
      // what passes is 1 to 999, and "0" or "000" is refused.
      if (value.empty() || value.size() > 3 ||
          value.find_first_not_of("0123456789") != std::string::npos || std::stoi(value) < 1) {
        return Usage(context, "not a logic number: " + value);
      }
      options.Score.Logic = std::stoi(value);
      scored = true;
    } else if (args[i] == "--filter") {
      const std::optional<int> category = ParseFilterCategory(value);
      if (!category) return Usage(context, "not a filter category: " + value);
      options.Score.Filter = *category;
      scored = true;
    } else if (args[i] == "--filters") {
      if (value.empty()) return Usage(context, "missing value after --filters");
      options.FilterFile = value;
    } else if (args[i] == "--bet") {
      const std::optional<BetRule> rule = BetRuleById(value);
      if (!rule) return Usage(context, "not a bet rule: " + value);
      options.Rules.push_back(*rule);
    } else if (args[i] == "--csv") {
      csv = value;
    } else if (args[i] == "--threads") {
      if (!ParseThreads(value, options.Threads))
        return Usage(context, "not a thread count: " + value);
    } else {
      return Usage(context, "unknown option " + args[i]);
    }
  }
  // A year of 0 stands for an option not given, since ParseYear takes nothing below 1900. Equal
  // years pass and test a single year.
  if (options.FromYear == 0 || options.ToYear == 0 || options.FromYear > options.ToYear) {
    return Usage(context, "give --from-year and --to-year, the first not after the second");
  }
  if (!scored) return Usage(context, "give --index, --logic or --filter");
  if (!options.FilterFile.empty() && options.Score.Filter == 0) {
    return Usage(context, "--filters goes with --filter");
  }
  // Defaults are chosen after the loop, so the order of --bet and --filter on the command line
  // doesn't matter. Filters get two rules here, which keeps the next line from adding WinTop to
  // them.
  if (options.Rules.empty() && options.Score.Filter > 0) {
    options.Rules = {BetRule::WinEveryPick, BetRule::PlaceEveryPick};
  }
  if (options.Rules.empty()) options.Rules.push_back(BetRule::WinTop);
  ProgramContext program;
  // The store is opened only once all arguments have passed, so a usage error (exit 2) wins over a
  // missing store (exit 1).
  if (!UseStore(context, program)) return 1;
  options.DataDir = program.DataDir;
  // Progress goes to err, so the report on out can be redirected without status lines in it.
  StatusLines progress(context.err, "backtest");
  const BacktestReport report = RunBacktest(options, progress);
  if (csv.empty()) {
    context.out << ReportText(report);
  } else {
    WriteFileAtomically(csv, ReportCsv(report));
    context.out << ReportRows(report).size() << " rows written to " << csv << "\n";
  }
  return 0;
}

const CommandRegistration kBacktest{"backtest", kUsage, RunBacktestCommand};

}  // namespace
}  // namespace kv::cli
