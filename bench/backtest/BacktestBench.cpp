// The backtest over a whole store: wall and CPU time of one index and one rule, with the figure
// cache cold (every year's figures computed by the figures engine and written) and warm (read
// back), and of ten rules at once against one rule over the warm cache; each against a plain pass
// over the store's results files measured in the same run (PlainPass.h).
//
// Run: bench_BacktestBench HOME [FROM TO]
// HOME is a folder holding Data/ (a sample imported as for bench_SqliteExportBench). The cold
// run removes HOME/Data/Cache first; pass --warm-only as last argument to keep it.

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "BenchSelf.h"
#include "PlainPass.h"
#include "backtest/Backtest.h"
#include "backtest/BacktestView.h"
#include "base/Progress.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

using bench::CpuSeconds;

double g_plain = 0;

double Run(const char* what, const kv::BacktestOptions& options) {
  kv::NoProgress quiet;
  const double cpu = CpuSeconds();
  const auto begin = Clock::now();
  const kv::BacktestReport report = kv::RunBacktest(options, quiet);
  const double wall = std::chrono::duration<double>(Clock::now() - begin).count();
  long long bets = 0;
  for (const kv::RuleReport& rule : report.Rules) bets += rule.Total.Bets;
  std::printf(
      "%s: %d races, %zu rules, %lld tickets, %d years computed, %.2f s wall, %.2f s CPU, %.2f x "
      "the plain pass\n",
      what, report.Races, report.Rules.size(), bets, report.ComputedYears, wall, CpuSeconds() - cpu,
      wall / g_plain);
  return wall;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s HOME [FROM TO] [--warm-only]\n", argv[0]);
    return 2;
  }
  const bool warmOnly = std::strcmp(argv[argc - 1], "--warm-only") == 0;
  kv::BacktestOptions options;
  options.DataDir = argv[1];
  const std::vector<int> years = kv::StoredResultYears(options.DataDir);
  if (years.empty()) {
    std::fprintf(stderr, "no results in %s\n", argv[1]);
    return 1;
  }
  options.FromYear = argc > 3 && !warmOnly ? std::stoi(argv[2]) : years.front();
  options.ToYear = argc > 3 && !warmOnly ? std::stoi(argv[3]) : years.back();
  const bench::PlainPass plain = bench::RunPlainPass(options.DataDir);
  bench::PrintPlainPass(plain);
  g_plain = plain.seconds;
  options.Score = *kv::ParseScoreSpec("レベル:Max");
  options.Rules = {kv::BetRule::WinTop};
  if (!warmOnly) {
    fs::remove_all(options.DataDir / "Data" / "Cache");
    Run("cold, one rule", options);
  }
  const double one = Run("warm, one rule", options);
  options.Rules.clear();
  for (const kv::BetRuleInfo& info : kv::BetRules()) {
    if (info.Rule != kv::BetRule::WinEveryRunner) options.Rules.push_back(info.Rule);
  }
  const double ten = Run("warm, ten rules", options);
  std::printf("ten rules / one rule: %.2f x\n", ten / one);
  return 0;
}
