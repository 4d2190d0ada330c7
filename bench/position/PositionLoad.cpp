// Start-up load of the position index from a position file of 18 years of JRA races.
//
// A child process writes a synthetic Data/position.dat (about 3,450 races a year, 10-18 runners,
// sprint, mile and staying layouts), so that the peak memory reported is that of the load alone.
// The parent then times PositionFile::LoadPositionIndex a few times and looks a few races up.
//
// Run: bench_PositionLoad [YEARS]   (default 18)

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "BenchSelf.h"
#include "position/PackedDigits.h"
#include "position/PositionFile.h"
#include "position/PositionLine.h"

namespace {

namespace fs = std::filesystem;

using bench::PeakRssKb;

std::string Two(int value) {
  char text[8];
  std::snprintf(text, sizeof text, "%02d", value);
  return text;
}

// One race line with runner blocks whose orders and corner lanes look like a real field.
std::string RaceLine(std::mt19937& random, const std::string& key) {
  static const int kDistances[] = {1000, 1200, 1400, 1600, 1800, 2000, 2200, 2400, 3000};
  const int distance = kDistances[random() % std::size(kDistances)];
  const int track =
      random() % 2 ? 11 + static_cast<int>(random() % 8) : 23 + static_cast<int>(random() % 2);
  const int runners = 10 + static_cast<int>(random() % 9);
  char head[16];
  std::snprintf(head, sizeof head, "%04d%02d%02d", distance, track, runners);
  std::string line = key + head;
  const int points = kv::PositionLayoutFor(distance).points;
  for (int h = 1; h <= runners; ++h) {
    line += "01";
    for (int p = points; p >= 1; --p)
      line +=
          Two(1 + static_cast<int>(random() % runners)) + Two(1 + static_cast<int>(random() % 6));
  }
  return line;
}

void WritePositionFile(const fs::path& file, int years) {
  std::mt19937 random(20190720);
  std::ofstream out(file, std::ios::binary);
  std::string record;
  for (int year = 2008; year < 2008 + years; ++year) {
    for (int meeting = 0; meeting < 36; ++meeting) {
      const int course = 1 + meeting % 10;
      for (int day = 1; day <= 8; ++day) {
        for (int race = 1; race <= 12; ++race) {
          const int month = 1 + meeting / 3;
          const std::string key = std::to_string(year) + Two(month) + Two(1 + day * 3) +
                                  Two(course) + Two(1 + meeting / 10) + Two(day) + Two(race);
          const std::string line = RaceLine(random, key);
          record.assign(4, '\0');
          for (int i = 0; i < 4; ++i)
            record[static_cast<size_t>(i)] = static_cast<char>((line.size() >> (8 * i)) & 0xFF);
          kv::AppendPackedDigits(record, line);
          out.write(record.data(), static_cast<std::streamsize>(record.size()));
        }
      }
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  const int years = argc > 1 ? std::atoi(argv[1]) : 18;
  const fs::path folder =
      fs::temp_directory_path() / ("kelvane-bench-position-" + std::to_string(getpid()));
  fs::create_directories(folder);
  const fs::path file = folder / "position.dat";

  const pid_t child = fork();
  if (child == 0) {
    WritePositionFile(file, years);
    _exit(0);
  }
  int status = 0;
  waitpid(child, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return 1;

  const long baseKb = PeakRssKb();
  std::vector<double> seconds;
  size_t races = 0;
  kv::PositionFile byn;
  for (int run = 0; run < 5; ++run) {
    kv::NameValueList index;
    const auto start = std::chrono::steady_clock::now();
    races = byn.LoadPositionIndex(index, file);
    const bool found = index.Contains(index[races / 2].substr(0, 16));  // builds the lookup index
    seconds.push_back(
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    if (!found) return 1;
  }
  std::sort(seconds.begin(), seconds.end());
  std::printf("position file: %d years, %zu races, %.1f MB\n", years, races,
              static_cast<double>(fs::file_size(file)) / 1e6);
  std::printf("load + index + first lookup: best %.3f s, median %.3f s, worst %.3f s\n",
              seconds.front(), seconds[seconds.size() / 2], seconds.back());
  std::printf("peak memory: %.1f MB (process before the load: %.1f MB)\n", PeakRssKb() / 1024.0,
              baseKb / 1024.0);
  fs::remove_all(folder);
  return 0;
}
