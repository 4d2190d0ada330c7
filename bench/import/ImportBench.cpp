// Imports samples of N years (default 1, 4 and 18) through `kelvane-cli import --setup` into a
// fresh store and prints wall time and peak memory against copying the same source bytes with
// `cp -r` (and `cp -r` followed by `sync`, since the store writes every file durably). A second
// import of the same delivery into the filled store (nothing new to file) is timed as well. Each
// measure is taken --runs times (default 3), copy and import in turn, and given as min / median.
//
//   bench_ImportBench [--cli PATH] [--work DIR] [--years 1,4,18] [--runs N]
//
// The samples are made once with `kelvane-cli sample` under the work folder (default
// /tmp/kelvane-import-bench) and kept for later runs; each is read once before it is timed, so
// that copy and import both start from the page cache.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "BenchProcess.h"

namespace {

namespace fs = std::filesystem;
using bench::MinMedian;
using bench::Run;
using bench::Spawn;

double FolderMiB(const fs::path& folder) {
  double bytes = 0;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    if (entry.is_regular_file()) bytes += static_cast<double>(entry.file_size());
  }
  return bytes / (1024.0 * 1024.0);
}

// Reads every file once so that the timed runs find the bytes in the page cache.
void Warm(const fs::path& folder) {
  std::vector<char> buffer(1 << 20);
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    if (!entry.is_regular_file()) continue;
    std::ifstream in(entry.path(), std::ios::binary);
    while (in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()))) {
    }
  }
}

std::vector<int> ParseYears(const std::string& text) {
  std::vector<int> years;
  std::stringstream in(text);
  std::string item;
  while (std::getline(in, item, ',')) years.push_back(std::atoi(item.c_str()));
  return years;
}

}  // namespace

int main(int argc, char** argv) {
  fs::path cli = fs::canonical("/proc/self/exe").parent_path().parent_path() / "kelvane-cli";
  fs::path work = "/tmp/kelvane-import-bench";
  std::vector<int> yearCounts{1, 4, 18};
  int runs = 3;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string flag = argv[i];
    if (flag == "--cli") cli = argv[i + 1];
    if (flag == "--work") work = argv[i + 1];
    if (flag == "--years") yearCounts = ParseYears(argv[i + 1]);
    if (flag == "--runs") runs = std::max(1, std::atoi(argv[i + 1]));
  }
  if (!fs::exists(cli)) {
    std::fprintf(stderr, "kelvane-cli not found at %s (--cli PATH)\n", cli.c_str());
    return 1;
  }
  fs::create_directories(work);

  std::printf(
      "| years | source MiB | cp -r s | cp -r + sync s | import s | import / cp | "
      "import / cp+sync | import peak MiB | re-import s | re-import peak MiB |\n");
  std::printf("|---|---|---|---|---|---|---|---|---|---|\n");
  for (int years : yearCounts) {
    const fs::path sample = work / ("sample-" + std::to_string(years));
    if (!fs::exists(sample / "source")) {
      fs::remove_all(sample);
      const Run made = Spawn(
          {cli.string(), "sample", "--out", sample.string(), "--years", std::to_string(years)});
      if (made.status != 0) {
        std::fprintf(stderr, "kelvane-cli sample failed for %d years\n", years);
        return 1;
      }
    }
    const fs::path source = sample / "source";
    const fs::path copy = work / "copy";
    const fs::path home = work / "home";
    const fs::path config = work / "config";
    Warm(source);

    std::vector<double> cp, cpSync, first, again, ratio, ratioSync, firstPeak, againPeak;
    for (int run = 0; run < runs; ++run) {
      fs::remove_all(copy);
      Spawn({"/bin/sync"});
      cp.push_back(Spawn({"/bin/cp", "-r", source.string(), copy.string()}).seconds);
      fs::remove_all(copy);
      Spawn({"/bin/sync"});
      cpSync.push_back(Spawn({"/bin/sh", "-c",
                              "cp -r '" + source.string() + "' '" + copy.string() + "' && sync"})
                           .seconds);
      fs::remove_all(copy);

      fs::remove_all(home);
      fs::remove_all(config);
      Spawn({"/bin/sync"});
      const std::vector<std::string> env{"XDG_CONFIG_HOME=" + config.string()};
      const std::vector<std::string> import{cli.string(), "--home",   home.string(),  "import",
                                            "--setup",    "--source", source.string()};
      const Run filled = Spawn(import, env, (work / "import.log").string());
      const Run repeated = Spawn(import, env, (work / "reimport.log").string());
      if (filled.status != 0 || repeated.status != 0) {
        std::fprintf(stderr, "import of %d years ended with status %d / %d (see %s)\n", years,
                     filled.status, repeated.status, (work / "import.log").c_str());
      }
      first.push_back(filled.seconds);
      again.push_back(repeated.seconds);
      ratio.push_back(filled.seconds / cp.back());
      ratioSync.push_back(filled.seconds / cpSync.back());
      firstPeak.push_back(filled.peakMiB);
      againPeak.push_back(repeated.peakMiB);
    }
    std::printf(
        "| %d | %.0f | %s | %s | %s | %s | %s | %s | %s | %s |\n", years, FolderMiB(source),
        MinMedian(cp, "%.2f / %.2f").c_str(), MinMedian(cpSync, "%.2f / %.2f").c_str(),
        MinMedian(first, "%.2f / %.2f").c_str(), MinMedian(ratio, "%.1f / %.1f").c_str(),
        MinMedian(ratioSync, "%.1f / %.1f").c_str(), MinMedian(firstPeak, "%.0f / %.0f").c_str(),
        MinMedian(again, "%.2f / %.2f").c_str(), MinMedian(againPeak, "%.0f / %.0f").c_str());
    std::fflush(stdout);
  }
  return 0;
}
