// Times the reading commands as a user runs them, one process each, on a many-season store:
// `kelvane-cli card` for a race of every course of the store's newest results day with three
// courses, and `kelvane-cli csv` of that day. Each is run once and then --runs times (default 5);
// the first run's wall time, and min / median wall time and peak memory of the others are printed.
//
//   bench_ReaderBench [--cli PATH] [--sample DIR] [--work DIR] [--runs N]
//
// The store is filed once from the sample (default /tmp/kelvane-import-bench/sample-18, made with
// `kelvane-cli sample --years 18` when missing) under the work folder (default
// /tmp/kelvane-reader-bench): import --setup, positions add, variants build; later runs reuse it.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "BenchProcess.h"

namespace {

namespace fs = std::filesystem;
using bench::MinMedian;
using bench::Spawn;

size_t Count(const std::string& text, const std::string& part) {
  size_t count = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

// The newest results day (not an entries day) on which three courses race in one year's `days`
// listing; "" when there is none.
std::string NewestThreeCourseDay(const fs::path& daysOutput) {
  std::ifstream in(daysOutput);
  std::string line;
  while (std::getline(in, line)) {
    if (line.find("(entries)") == std::string::npos && Count(line, "回") == 3) {
      return line.substr(0, 8);
    }
  }
  return {};
}

// The same day picked from the store, whatever today is: the year of its newest day
// (`days --newest`), else the years before it.
std::string NewestThreeCourseDay(const fs::path& cli, const std::string& home,
                                 const fs::path& work) {
  const fs::path output = work / "days.txt";
  Spawn({cli.string(), "--home", home, "days", "--newest"}, {}, output.string());
  std::ifstream in(output);
  std::string newest;
  std::getline(in, newest);
  const int newestYear = newest.size() >= 4 ? std::atoi(newest.substr(0, 4).c_str()) : 0;
  for (int year = newestYear; year >= 2008; --year) {
    Spawn({cli.string(), "--home", home, "days", std::to_string(year)}, {}, output.string());
    const std::string day = NewestThreeCourseDay(output);
    if (!day.empty()) return day;
  }
  return {};
}

bool Step(const std::vector<std::string>& args, const fs::path& log) {
  const bench::Run run = Spawn(args, {}, log.string());
  if (run.status == 0) return true;
  std::fprintf(stderr, "%s %s failed (see %s)\n", args[0].c_str(), args[3].c_str(), log.c_str());
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  fs::path cli = fs::canonical("/proc/self/exe").parent_path().parent_path() / "kelvane-cli";
  fs::path sample = "/tmp/kelvane-import-bench/sample-18";
  fs::path work = "/tmp/kelvane-reader-bench";
  int runs = 5;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string flag = argv[i];
    if (flag == "--cli") cli = argv[i + 1];
    if (flag == "--sample") sample = argv[i + 1];
    if (flag == "--work") work = argv[i + 1];
    if (flag == "--runs") runs = std::max(1, std::atoi(argv[i + 1]));
  }
  fs::create_directories(work);
  setenv("XDG_CONFIG_HOME", (work / "config").c_str(), 1);
  const std::string home = (work / "home").string();
  if (!fs::exists(sample / "source") &&
      !Step({cli.string(), "sample", "--out", sample.string(), "--years", "18"},
            work / "sample.log")) {
    return 1;
  }
  if (!fs::exists(work / "home" / "Data" / "position.dat")) {
    fs::remove_all(work / "home");
    // Registration takes the file away from where it was given.
    fs::copy_file(sample / "Position.dat", work / "Position.dat",
                  fs::copy_options::overwrite_existing);
    if (!Step({cli.string(), "--home", home, "import", "--setup", "--source",
               (sample / "source").string()},
              work / "import.log") ||
        !Step(
            {cli.string(), "--home", home, "positions", "add", (sample / "Position.dat").string()},
            work / "positions.log") ||
        !Step({cli.string(), "--home", home, "variants", "build"}, work / "variants.log")) {
      return 1;
    }
  }
  const std::string day = NewestThreeCourseDay(cli, home, work);
  if (day.empty()) {
    std::fprintf(stderr, "no three-course results day in the store\n");
    return 1;
  }

  std::printf("store %s, day %s, %d runs each\n\n", home.c_str(), day.c_str(), runs);
  // The first run of each command is shown on its own: it may walk meeting files whose line spans
  // no reader has kept yet (Cache/Lines yyyy.kvl), as the first reader after an import does.
  std::printf(
      "| command | first run s | wall s min / median | peak MiB min / median |\n"
      "|---|---|---|---|\n");
  struct Command {
    std::string name;
    std::vector<std::string> args;
  };
  std::vector<Command> commands;
  for (const char* slot : {"1", "2", "3"}) {
    commands.push_back({std::string("card ") + day + " " + slot + " 11",
                        {cli.string(), "--home", home, "card", day, slot, "11"}});
  }
  commands.push_back(
      {"csv " + day,
       {cli.string(), "--home", home, "csv", day, "--out", (work / "day.csv").string()}});
  for (const Command& command : commands) {
    std::vector<double> seconds, peaks;
    double first = 0;
    for (int run = 0; run <= runs; ++run) {
      const bench::Run result = Spawn(command.args);
      if (result.status != 0) {
        std::fprintf(stderr, "%s ended with status %d\n", command.name.c_str(), result.status);
        return 1;
      }
      if (run == 0) {
        first = result.seconds;
        continue;
      }
      seconds.push_back(result.seconds);
      peaks.push_back(result.peakMiB);
    }
    std::printf("| %s | %.3f | %s | %s |\n", command.name.c_str(), first,
                MinMedian(seconds, "%.3f / %.3f").c_str(), MinMedian(peaks, "%.0f / %.0f").c_str());
  }
  return 0;
}
