// Full rebuild of the track variant table over 18 years of JRA racing.
//
// A child process writes a synthetic store with the store's own writers: per year 36 meetings of
// 8 days (three courses each weekend), 12 races a day of 10-16 runners over the layouts of the
// default standard table, with results, calendar, record times and a position file. The parent,
// whose peak memory is then that of the work measured alone, runs the start-up loads and times
// RebuildTrackVariants("0"), a BuildTrackVariants from an empty table, a build with every day
// present, a rebuild of one course, and a build from an empty table by a program that holds no
// PositionIndex (the desktop after its start), which reads the races from position.dat.
//
// Run: bench_TrackVariantRebuild [YEARS]   (default 18)

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "BenchSelf.h"
#include "position/PositionFile.h"
#include "position/PositionLine.h"
#include "reftimes/DefaultFurlongTable.h"
#include "reftimes/RecordTimes.h"
#include "reftimes/ReferenceLists.h"
#include "reftimes/TrackVariantTable.h"
#include "reftimes/VariantStore.h"

namespace {

namespace fs = std::filesystem;
using kv::testing::Digits;

using bench::PeakRssKb;

double Seconds(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

struct Layout {
  int distance;
  int trackCode;
};

// Picks a course's layouts out of the standard table by fixed digit positions: two for the course,
// four for the distance, two for the track code. An entry beginning 05160011 gives course 5, 1600
// m, track 11. WriteStore takes a remainder by the size of the result, so each course it races on
// needs at least one entry.
std::vector<Layout> LayoutsOf(int course) {
  std::vector<Layout> layouts;
  for (const std::string& entry : kv::DefaultFurlongTable()) {
    if (std::stoi(entry.substr(0, 2)) != course) continue;
    layouts.push_back({std::stoi(entry.substr(2, 4)), std::stoi(entry.substr(6, 2))});
  }
  return layouts;
}

// The record of a layout in tenths: a little faster per metre on turf than on dirt.
int RecordOf(const Layout& layout) {
  // Multiplying before dividing keeps the precision in integers: 1600 m gives 920 tenths (1:32.0)
  // on turf and 976 (1:37.6) on dirt.
  return layout.distance * (layout.trackCode < 23 ? 575 : 610) / 1000;
}

// Race types and classes through the card: maidens first, open races last.
void SetClass(kv::testing::VariantRace& race, int number) {
  // Both tables hold one entry per race of the card, so number must lie in 1 to 12. Race 11, for
  // example, gets type 13 and condition 999.
  static const int kTypes[] = {11, 12, 12, 12, 13, 13, 13, 13, 13, 14, 13, 14};
  static const int kConditions[] = {701, 703, 703, 5, 5, 5, 10, 10, 16, 16, 999, 5};
  race.raceType = kTypes[number - 1];
  race.condition = kConditions[number - 1];
}

// Makes one block per runner: "01", then an order and a lane of two digits each for every point of
// the distance's layout. Orders are drawn independently, so two runners may share one. The
// separate appends keep the sequence of draws fixed for a given seed.
std::vector<std::string> Blocks(std::mt19937& random, int distance, int runners) {
  const int points = kv::PositionLayoutFor(distance).points;
  std::vector<std::string> blocks;
  for (int h = 1; h <= runners; ++h) {
    std::string block = "01";
    for (int p = points; p >= 1; --p) {
      block += Digits(1 + static_cast<int>(random() % runners), 2);
      block += Digits(1 + static_cast<int>(random() % 6), 2);
    }
    blocks.push_back(block);
  }
  return blocks;
}

void WriteStore(kv::ProgramContext& context, int years) {
  std::mt19937 random(43666);
  std::vector<std::vector<Layout>> layouts(11);
  for (int course = 1; course <= 10; ++course) layouts[course] = LayoutsOf(course);
  kv::RecordTimes recTime(context);
  const fs::path recordFile = context.StorePath() / "record.dat";
  for (int course = 1; course <= 10; ++course) {
    for (const Layout& layout : layouts[course]) {
      std::string rc(501, ' ');
      const int record = RecordOf(layout);
      kv::testing::PutField(rc, 1, "RC1");
      kv::testing::PutField(rc, 21, Digits(course, 2));
      kv::testing::PutField(rc, 96, Digits(layout.distance, 4) + Digits(layout.trackCode, 2));
      kv::testing::PutField(rc, 103, Digits(record / 600, 1) + Digits(record % 600, 3));
      recTime.MergeRecordTime(rc, recordFile, "");
    }
  }

  static const int kThirdCourses[] = {3, 4, 7, 10, 1, 2};
  kv::testing::VariantStore store(context);
  for (int year = 2026 - years + 1; year <= 2026; ++year) {
    std::vector<int> meetings(11, 0);
    using namespace std::chrono;
    sys_days saturday = sys_days{std::chrono::year{year} / January / Saturday[1]};
    for (int block = 0; block < 12; ++block) {
      const int courses[3] = {5 + block % 2, 8 + block % 2, kThirdCourses[block % 6]};
      for (int course : courses) ++meetings[course];
      for (int weekend = 0; weekend < 4; ++weekend, saturday += days{7}) {
        for (int d = 0; d < 2; ++d) {
          const year_month_day date{saturday + days{d}};
          char text[16];
          std::snprintf(text, sizeof text, "%04d%02u%02u", static_cast<int>(date.year()),
                        static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()));
          for (int course : courses) {
            for (int number = 1; number <= 12; ++number) {
              kv::testing::VariantRace race;
              race.date = text;
              race.course = course;
              race.meeting = meetings[course];
              race.day = weekend * 2 + d + 1;
              race.race = number;
              SetClass(race, number);
              const Layout& layout = layouts[course][random() % layouts[course].size()];
              race.distance = layout.distance;
              race.trackCode = layout.trackCode;
              const int record = RecordOf(layout);
              const int pace = 930 + static_cast<int>(random() % 60);  // the winner, per mille
              const int runners = 10 + static_cast<int>(random() % 7);
              for (int h = 1; h <= runners; ++h) {
                race.runners.push_back({h, record * 1000 / pace + static_cast<int>(random() % 30)});
              }
              race.blocks = Blocks(random, race.distance, runners);
              store.Add(race);
            }
          }
        }
      }
      store.Flush();  // one meeting per course ends with each block of four weekends
    }
  }
  kv::NoProgress quiet;
  kv::PositionFile().SavePositions(context.PositionIndex, context.StorePath() / "position.dat",
                                   quiet);
}

}  // namespace

int main(int argc, char** argv) {
  const int years = argc > 1 ? std::atoi(argv[1]) : 18;
  kv::ProgramContext context;
  context.DataDir =
      fs::temp_directory_path() / ("kelvane-bench-variants-" + std::to_string(getpid()));
  fs::create_directories(context.StorePath() / "S_DATA");

  const auto generation = std::chrono::steady_clock::now();
  const pid_t child = fork();
  if (child == 0) {
    WriteStore(context, years);
    _exit(0);
  }
  int status = 0;
  waitpid(child, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return 1;
  std::uintmax_t storeBytes = 0;
  for (const auto& entry : fs::recursive_directory_iterator(context.StorePath())) {
    if (entry.is_regular_file()) storeBytes += entry.file_size();
  }
  std::printf("store: %d years written in %.1f s, %.0f MB\n", years, Seconds(generation),
              static_cast<double>(storeBytes) / 1e6);

  auto start = std::chrono::steady_clock::now();
  kv::LoadReferenceLists(context);
  std::printf("start-up loads: %.3f s (%zu races with positions, %zu record times)\n",
              Seconds(start), context.PositionIndex.Count(), context.RecordTimeList.Count());

  const kv::TrackVariantTable kijun(context);
  kv::NoProgress quiet;
  const fs::path dornet = context.StorePath() / "Dornet.dat";
  for (int run = 1; run <= 3; ++run) {
    start = std::chrono::steady_clock::now();
    kijun.RebuildTrackVariants(context.TrackVariantList, "0", quiet);
    std::printf("RebuildTrackVariants(\"0\") run %d: %.3f s\n", run, Seconds(start));
  }
  kv::NameValueList rebuilt;
  kijun.LoadTrackVariants(rebuilt, dornet);

  kv::NameValueList built;
  start = std::chrono::steady_clock::now();
  kijun.BuildTrackVariants(built, quiet);
  std::printf("BuildTrackVariants from empty: %.3f s, %zu days and courses\n", Seconds(start),
              built.Count());
  start = std::chrono::steady_clock::now();
  kijun.BuildTrackVariants(built, quiet);
  std::printf("BuildTrackVariants with every day present: %.3f s\n", Seconds(start));
  start = std::chrono::steady_clock::now();
  kijun.RebuildTrackVariants(built, "5", quiet);
  std::printf("RebuildTrackVariants(\"5\"): %.3f s\n", Seconds(start));
  // The desktop holds no PositionIndex after its start: an import's build there looks its races
  // up in position.dat.
  kv::ProgramContext desktop;
  desktop.DataDir = context.DataDir;
  desktop.RecordTimeList = context.RecordTimeList;
  kv::NameValueList fromFile;
  start = std::chrono::steady_clock::now();
  kv::TrackVariantTable(desktop).BuildTrackVariants(fromFile, quiet);
  std::printf("BuildTrackVariants from empty, races from position.dat: %.3f s\n", Seconds(start));
  std::printf("peak memory: %.1f MB\n", PeakRssKb() / 1024.0);

  const bool same = built.Lines() == rebuilt.Lines();
  if (!same) std::printf("MISMATCH: build and full rebuild differ\n");
  const bool sameFromFile = fromFile.Lines() == rebuilt.Lines();
  if (!sameFromFile) std::printf("MISMATCH: the build from position.dat differs\n");
  fs::remove_all(context.DataDir);
  return same && sameFromFile ? 0 : 1;
}
