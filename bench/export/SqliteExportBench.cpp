// The SQLite export of a whole store: wall and CPU time of a first export into a new database and
// of a second run over the same file (nothing changed, nothing written), and the database size
// against the store's; each against a plain pass over the store's results files measured in the
// same run (PlainPass.h). The figures come from the figure cache as it stands (remove
// HOME/Data/Cache first for a cold run).
//
// Run: bench_SqliteExportBench HOME [DATABASE]
// HOME is a folder holding Data/, for example a sample made with
//   kelvane-cli sample --out S --years 18 && kelvane-cli --home H link source S/source &&
//   kelvane-cli --home H import --setup && kelvane-cli --home H positions replace S/Position.dat &&
//   kelvane-cli --home H variants build

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "BenchSelf.h"
#include "PlainPass.h"
#include "base/Progress.h"
#include "export/SqliteExport.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

using bench::CpuSeconds;

uintmax_t FolderBytes(const fs::path& root) {
  uintmax_t bytes = 0;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    if (entry.is_regular_file()) bytes += entry.file_size();
  }
  return bytes;
}

double g_plain = 0;

void Run(const char* what, const kv::SqliteExportOptions& options) {
  kv::NoProgress quiet;
  const double cpu = CpuSeconds();
  const auto begin = Clock::now();
  const kv::SqliteExportSummary summary = kv::ExportToSqlite(options, quiet);
  const double wall = std::chrono::duration<double>(Clock::now() - begin).count();
  int64_t rows = 0;
  for (const auto& table : summary.ChangedRows) rows += table.second;
  std::printf(
      "%s: %d days of %d years, %lld rows written%s, %.2f s wall, %.1f s CPU, %.2f x the plain "
      "pass\n",
      what, summary.Days, summary.Years, static_cast<long long>(rows),
      summary.Unchanged ? " (nothing changed)" : "", wall, CpuSeconds() - cpu, wall / g_plain);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s HOME [DATABASE]\n", argv[0]);
    return 2;
  }
  kv::SqliteExportOptions options;
  options.DataDir = argv[1];
  options.Database = argc > 2 ? fs::path(argv[2]) : fs::temp_directory_path() / "kelvane-bench.db";
  const bench::PlainPass plain = bench::RunPlainPass(options.DataDir);
  bench::PrintPlainPass(plain);
  g_plain = plain.seconds;
  fs::remove(options.Database);
  Run("first export", options);
  Run("second export", options);
  const double store = static_cast<double>(FolderBytes(options.DataDir / "Data")) / 1048576.0;
  const double database = static_cast<double>(fs::file_size(options.Database)) / 1048576.0;
  std::printf("store %.1f MiB, database %.1f MiB (%.2f x)\n", store, database, database / store);
  return 0;
}
