// Times every whole-store command as a user runs it, one process each, on a many-season store,
// against a plain pass over the store's results files (PlainPass.h) measured in the same run:
// backtest, params build, export sqlite (a first export into a new database and a second one
// that finds nothing changed) and csv --from --to, each with the figure cache cold (Data/Cache
// removed first) on one thread and on every worker, and warm. Prints wall time, its ratio to the
// plain pass and the process's peak resident memory, min / median of --runs runs.
//
//   bench_WholeStoreBench --home HOME [--cli PATH] [--runs N] [--threads N]
//
// HOME holds Data/ (a sample imported with its positions registered and its track variants
// built, for example the store of bench_ReaderBench). Its figure cache is removed and rebuilt;
// the outputs go to HOME/bench-out. --threads: the workers of the "all" runs (default: the
// commands' own choice, one per core up to 8).

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "BenchProcess.h"
#include "PlainPass.h"

namespace {

namespace fs = std::filesystem;

struct Job {
  std::string name;
  std::vector<std::string> args;  // after --home HOME
  bool cold = false;              // the figure cache removed before each run
  std::string removeFirst;        // a file removed before each run (the export's database)
};

std::pair<int, int> StoreYears(const fs::path& home) {
  int first = 9999;
  int last = 0;
  for (const auto& entry : fs::directory_iterator(home / "Data" / "S_DATA")) {
    const std::string name = entry.path().filename().string();
    if (name.size() != 4 || name.find_first_not_of("0123456789") != std::string::npos) continue;
    first = std::min(first, std::stoi(name));
    last = std::max(last, std::stoi(name));
  }
  return {first, last};
}

}  // namespace

int main(int argc, char** argv) {
  fs::path cli = fs::canonical("/proc/self/exe").parent_path().parent_path() / "kelvane-cli";
  fs::path home;
  int runs = 3;
  std::string threads;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string flag = argv[i];
    if (flag == "--cli") cli = argv[i + 1];
    if (flag == "--home") home = argv[i + 1];
    if (flag == "--runs") runs = std::max(1, std::atoi(argv[i + 1]));
    if (flag == "--threads") threads = argv[i + 1];
  }
  if (home.empty() || !fs::exists(home / "Data" / "S_DATA")) {
    std::fprintf(stderr, "usage: %s --home HOME [--cli PATH] [--runs N] [--threads N]\n", argv[0]);
    return 2;
  }
  const auto [first, last] = StoreYears(home);
  const std::string from = std::to_string(first);
  const std::string to = std::to_string(last);
  const fs::path out = home / "bench-out";
  fs::create_directories(out);
  const std::string db = (out / "bench.db").string();

  std::vector<double> plainRuns;
  for (int run = 0; run < 3; ++run) plainRuns.push_back(bench::RunPlainPass(home).seconds);
  std::sort(plainRuns.begin(), plainRuns.end());
  const double plain = plainRuns[1];
  const bench::PlainPass pass = bench::RunPlainPass(home);
  bench::PrintPlainPass(pass);
  std::printf("plain pass median of three: %.3f s; store %s, %s-%s, %d runs each\n\n", plain,
              home.c_str(), from.c_str(), to.c_str(), runs);

  const std::vector<std::string> backtest = {"backtest", "--from-year", from,       "--to-year",
                                             to,         "--index",     "level:max"};
  const std::vector<std::string> params = {
      "params",    "build", "--from-year", from,
      "--to-year", to,      "--out",       (out / "Param.txt").string()};
  const std::vector<std::string> exportDb = {"export", "sqlite", db};
  const std::vector<std::string> csv = {"csv",       "--from", from + "0101",         "--to",
                                        to + "1231", "--out",  (out / "csv").string()};
  auto with = [](std::vector<std::string> args, const std::string& threadCount) {
    if (!threadCount.empty()) {
      args.push_back("--threads");
      args.push_back(threadCount);
    }
    return args;
  };
  std::vector<Job> jobs;
  for (const auto& [name, args] : std::vector<std::pair<std::string, std::vector<std::string>>>{
           {"backtest", backtest}, {"params build", params}, {"csv --from --to", csv}}) {
    jobs.push_back({name + ", cold, 1 thread", with(args, "1"), true, ""});
    jobs.push_back({name + ", cold, all threads", with(args, threads), true, ""});
    jobs.push_back({name + ", warm", with(args, threads), false, ""});
  }
  jobs.push_back({"export sqlite, first, cold, 1 thread", with(exportDb, "1"), true, db});
  jobs.push_back({"export sqlite, first, cold, all threads", with(exportDb, threads), true, db});
  jobs.push_back({"export sqlite, first, warm", with(exportDb, threads), false, db});
  jobs.push_back({"export sqlite, second (nothing changed)", with(exportDb, threads), false, ""});

  std::printf("| job | wall s min / median | x plain pass (median) | peak MiB min / median |\n");
  std::printf("|---|---|---|---|\n");
  for (const Job& job : jobs) {
    std::vector<double> seconds, peaks;
    for (int run = 0; run < runs; ++run) {
      if (job.cold) fs::remove_all(home / "Data" / "Cache");
      if (!job.removeFirst.empty()) fs::remove(job.removeFirst);
      std::vector<std::string> args = {cli.string(), "--home", home.string()};
      args.insert(args.end(), job.args.begin(), job.args.end());
      const bench::Run result = bench::Spawn(args);
      if (result.status != 0) {
        std::fprintf(stderr, "%s ended with status %d\n", job.name.c_str(), result.status);
        return 1;
      }
      seconds.push_back(result.seconds);
      peaks.push_back(result.peakMiB);
    }
    std::vector<double> sorted = seconds;
    std::sort(sorted.begin(), sorted.end());
    std::printf("| %s | %s | %.2f | %s |\n", job.name.c_str(),
                bench::MinMedian(seconds, "%.2f / %.2f").c_str(), sorted[sorted.size() / 2] / plain,
                bench::MinMedian(peaks, "%.0f / %.0f").c_str());
  }
  return 0;
}
