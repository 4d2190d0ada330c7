// The SQLite export of a whole store: wall and CPU time of a first export into a new database and
// of a second run over the same file (nothing changed, nothing written), and the database size
// against the store's; each against a plain pass over the store's results files measured in the
// same run (PlainPass.h). Then the database's own floor: its rows inserted into a new file by
// SQLite alone (INSERT ... SELECT, one table after the other, no transfer optimisation, with the
// export's pragmas for a new file) and indexed, which is what any export of these rows costs at
// the least on one thread. The figures come from the figure cache as it stands (remove
// HOME/Data/Cache first for a cold run).
//
// Run: bench_SqliteExportBench HOME [DATABASE] [--threads N]
// HOME is a folder holding Data/, for example a sample made with
//   kelvane-cli sample --out S --years 18 && kelvane-cli --home H link source S/source &&
//   kelvane-cli --home H import --setup && kelvane-cli --home H positions replace S/Position.dat &&
//   kelvane-cli --home H variants build

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "BenchSelf.h"
#include "PlainPass.h"
#include "base/Progress.h"
#include "export/ExportSchema.h"
#include "export/SqliteDb.h"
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

// The rows of `database` inserted into a new file beside it by SQLite alone, and indexed.
void RunFloor(const fs::path& database) {
  const fs::path copy = database.string() + ".floor";
  fs::remove(copy);
  const double cpu = CpuSeconds();
  const auto begin = Clock::now();
  {
    kv::SqliteDb db(copy);
    db.Execute(
        "PRAGMA journal_mode = MEMORY; PRAGMA synchronous = OFF; PRAGMA locking_mode = "
        "EXCLUSIVE; PRAGMA cache_size = -65536;");
    kv::SqliteStatement attach(db, "ATTACH DATABASE ? AS source");
    attach.Bind(1, std::string_view(database.string()));
    attach.Step();
    db.Execute("BEGIN");
    for (const kv::ExportTable& table : kv::ExportTables()) {
      db.Execute(kv::CreateTableSql(table, false));
      // The WHERE keeps SQLite from copying the records as they are.
      db.Execute(std::string("INSERT INTO main.") + table.Name + " SELECT * FROM source." +
                 table.Name + " WHERE 1");
    }
    for (const kv::ExportTable& table : kv::ExportTables()) db.Execute(kv::CreateIndexSql(table));
    db.Execute("COMMIT");
  }
  const double wall = std::chrono::duration<double>(Clock::now() - begin).count();
  std::printf(
      "the database's floor (its rows inserted and indexed by SQLite alone, one thread): %.2f s "
      "wall, %.1f s CPU, %.2f x the plain pass\n",
      wall, CpuSeconds() - cpu, wall / g_plain);
  fs::remove(copy);
}

}  // namespace

int main(int argc, char** argv) {
  kv::SqliteExportOptions options;
  std::vector<std::string> files;
  for (int i = 1; i < argc; ++i) {
    if (std::string(argv[i]) == "--threads" && i + 1 < argc) {
      options.Threads = static_cast<unsigned>(std::atoi(argv[++i]));
    } else {
      files.push_back(argv[i]);
    }
  }
  if (files.empty() || files.size() > 2) {
    std::fprintf(stderr, "usage: %s HOME [DATABASE] [--threads N]\n", argv[0]);
    return 2;
  }
  options.DataDir = files[0];
  options.Database =
      files.size() > 1 ? fs::path(files[1]) : fs::temp_directory_path() / "kelvane-bench.db";
  const bench::PlainPass plain = bench::RunPlainPass(options.DataDir);
  bench::PrintPlainPass(plain);
  g_plain = plain.seconds;
  fs::remove(options.Database);
  Run("first export", options);
  Run("second export", options);
  const double store = static_cast<double>(FolderBytes(options.DataDir / "Data")) / 1048576.0;
  const double database = static_cast<double>(fs::file_size(options.Database)) / 1048576.0;
  std::printf("store %.1f MiB, database %.1f MiB (%.2f x)\n", store, database, database / store);
  RunFloor(options.Database);
  return 0;
}
