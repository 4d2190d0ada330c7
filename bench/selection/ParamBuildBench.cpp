// Param.txt built from a store of many seasons (`kelvane-cli params build`): every placed runner of
// every results day with the figures the CSV batch gives it, from the figures engine called as the
// command calls it (its cache, one worker per core up to 8). Runs it with the figure cache cold
// (removed first) and warm, and prints the days, lines, wall time, its ratio to a plain pass over
// the store's results files measured in the same run (PlainPass.h) and peak memory.
//
// Run: bench_ParamBuildBench [YEARS [CLI [FOLDER]]]   (default 18 years, the kelvane-cli beside
// the bench folder, /tmp/kelvane-params-bench-YEARS). The store is made once with the CLI — a
// sample of YEARS seasons imported, its positions registered, the track variants built — under
// FOLDER with its own settings folder, and reused by later runs.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "BenchSelf.h"
#include "PlainPass.h"
#include "reftimes/ReferenceLists.h"
#include "selection/ParamBuild.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

std::string Quote(const fs::path& path) { return "'" + path.string() + "'"; }

bool Run(const std::string& command) {
  std::fprintf(stderr, "%s\n", command.c_str());
  return std::system(command.c_str()) == 0;
}

// Makes the store under folder/home once; a marker file says it is complete.
bool PrepareStore(const fs::path& folder, int years, const fs::path& cli) {
  const fs::path marker = folder / "complete.txt";
  if (fs::exists(marker)) return true;
  fs::remove_all(folder);
  fs::create_directories(folder / "config");
  fs::create_directories(folder / "incoming");
  const std::string env = "XDG_CONFIG_HOME=" + Quote(folder / "config") + " ";
  const std::string home = " --home " + Quote(folder / "home");
  if (!Run(Quote(cli) + " sample --out " + Quote(folder / "sample") + " --years " +
           std::to_string(years) + " >/dev/null")) {
    return false;
  }
  fs::create_directories(folder / "home" / "Data");
  fs::copy_file(folder / "sample" / "Position.dat", folder / "incoming" / "Position.dat");
  if (!Run(env + Quote(cli) + home + " import --source " + Quote(folder / "sample" / "source") +
           " --setup >/dev/null") ||
      !Run(env + Quote(cli) + home + " positions replace " +
           Quote(folder / "incoming" / "Position.dat") + " >/dev/null") ||
      !Run(env + Quote(cli) + home + " variants build >/dev/null")) {
    return false;
  }
  fs::remove_all(folder / "sample");
  return std::system(("touch " + Quote(marker)).c_str()) == 0;
}

// The first and last year of the store's results folders.
std::pair<int, int> StoreYears(const fs::path& dataDir) {
  int first = 9999;
  int last = 0;
  for (const auto& entry : fs::directory_iterator(dataDir / "Data" / "S_DATA")) {
    const int year = std::atoi(entry.path().filename().c_str());
    if (year < 1900) continue;
    first = std::min(first, year);
    last = std::max(last, year);
  }
  return {first, last};
}

}  // namespace

int main(int argc, char** argv) {
  const int years = argc > 1 ? std::atoi(argv[1]) : 18;
  const fs::path cli = argc > 2 ? fs::path(argv[2])
                                : fs::absolute(argv[0]).parent_path().parent_path() / "kelvane-cli";
  const fs::path folder =
      argc > 3 ? fs::path(argv[3]) : fs::path("/tmp/kelvane-params-bench-" + std::to_string(years));
  if (!PrepareStore(folder, years, cli)) {
    std::fprintf(stderr, "could not make the store under %s\n", folder.c_str());
    return 1;
  }
  kv::ProgramContext context;
  context.DataDir = folder / "home";
  const bench::PlainPass plain = bench::RunPlainPass(context.DataDir);
  bench::PrintPlainPass(plain);
  kv::LoadCardReferenceLists(context);  // as the command loads them
  const auto [first, last] = StoreYears(context.DataDir);
  for (const char* run : {"cold", "warm"}) {
    if (std::string(run) == "cold") fs::remove_all(context.DataDir / "Data" / "Cache");
    kv::NoProgress quiet;
    bench::ResidentPeaks peaks;
    const auto begin = Clock::now();
    const kv::ParamBuildResult result = kv::BuildParamLines(context, first, last, quiet);
    const double seconds = std::chrono::duration<double>(Clock::now() - begin).count();
    const bench::Resident peak = peaks.Stop();
    std::printf(
        "%s, %d-%d: %zu days, %zu lines (%.1f MB) in %.2f s, %.2f x the plain pass; peak %.0f MiB "
        "heap, %.0f MiB mapped files\n",
        run, first, last, result.Days, result.Lines, result.Bytes.size() / 1048576.0, seconds,
        seconds / plain.seconds, peak.anonKb / 1024.0, peak.fileKb / 1024.0);
  }
  return 0;
}
