// The figures engine over a whole store, against a plain pass over the store's results measured
// in the same run: the figures of every meeting day computed on one thread and on every worker
// (no cache), then written to the figure cache and read back from it.
//
// Run: bench_FiguresEngineBench HOME [THREADS]
// HOME is a folder holding Data/ (a sample imported with its positions registered and its track
// variants built, as for bench_SqliteExportBench). THREADS: the workers of the parallel runs
// (default: one per core, at most 8). The cache under HOME/Data/Cache is replaced.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "BenchSelf.h"
#include "PlainPass.h"
#include "base/Progress.h"
#include "figures/FiguresEngine.h"
#include "reftimes/ReferenceLists.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

double Run(const char* what, const kv::ProgramContext& context, const kv::FiguresOptions& options,
           const std::vector<std::string>& days, double plain) {
  kv::FiguresEngine engine(context, options);
  kv::NoProgress quiet;
  size_t lines = 0;
  const double cpu = bench::CpuSeconds();
  bench::ResidentPeaks peaks;
  const auto begin = Clock::now();
  engine.Run(
      days,
      [&](const kv::FiguredDay& day) {
        for (const kv::FiguredRace& race : day.Races) lines += race.Runners.size();
      },
      quiet);
  const double wall = std::chrono::duration<double>(Clock::now() - begin).count();
  const bench::Resident peak = peaks.Stop();
  const kv::FiguresRunStats& stats = engine.Stats();
  std::printf(
      "%s: %zu days, %zu runners, %d years computed, %d read, %u threads: %.2f s wall, %.2f s "
      "CPU, %.2f x the plain pass; peak %.0f MiB heap, %.0f MiB mapped files\n",
      what, stats.Days, lines, stats.ComputedYears, stats.CachedYears, stats.Threads, wall,
      bench::CpuSeconds() - cpu, wall / plain, peak.anonKb / 1024.0, peak.fileKb / 1024.0);
  return wall;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s HOME [THREADS]\n", argv[0]);
    return 2;
  }
  kv::ProgramContext context;
  context.DataDir = argv[1];
  const unsigned threads = argc > 2 ? static_cast<unsigned>(std::atoi(argv[2])) : 0;

  const bench::PlainPass plain = bench::RunPlainPass(context.DataDir);
  bench::PrintPlainPass(plain);

  const auto loadBegin = Clock::now();
  // As the whole-store commands load them: the engine reads the position lines from the file.
  kv::LoadCardReferenceLists(context);
  std::printf("reference lists loaded in %.3f s; peak %.0f MiB\n",
              std::chrono::duration<double>(Clock::now() - loadBegin).count(),
              bench::PeakRssKb() / 1024.0);
  const std::vector<std::string> days = kv::MeetingDayLines(context.DataDir, 1900, 2100);

  kv::FiguresOptions cold;
  cold.UseCache = false;
  cold.WriteCache = false;
  cold.Threads = 1;
  Run("one thread, no cache", context, cold, days, plain.seconds);
  cold.Threads = threads;
  Run("all threads, no cache", context, cold, days, plain.seconds);
  fs::remove_all(context.DataDir / "Data" / "Cache");
  kv::FiguresOptions cached;
  cached.Threads = threads;
  Run("all threads, cache written", context, cached, days, plain.seconds);
  Run("all threads, cache read", context, cached, days, plain.seconds);
  cached.Threads = 1;
  Run("one thread, cache read", context, cached, days, plain.seconds);
  return 0;
}
