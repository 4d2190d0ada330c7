// Race cards of the newest day of a generated many-season store (see CardBenchStore.h): every
// card built cold (a fresh read cache, runs not yet gathered) and warm (the same card again with
// the cache kept, as moving back to a race of the loaded day does), per-card median and maximum,
// a sanity look at the figures, and the peak memory.
//
// Run: bench_CardBench [YEARS [FOLDER]]   (default 18 years in /tmp/kelvane-card-bench-YEARS;
// the store is written on the first run and reused afterwards)

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "BenchSelf.h"
#include "card/CardBenchStore.h"
#include "card/CardBuild.h"
#include "card/CardSources.h"

namespace {

using Clock = std::chrono::steady_clock;

using bench::PeakRssKb;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

void Report(const char* what, std::vector<double> times) {
  std::sort(times.begin(), times.end());
  std::printf("%s cards: %zu, median %.2f ms, max %.2f ms\n", what, times.size(),
              times[times.size() / 2], times.back());
}

// A copy of a race whose runners have not been built yet (its own Horses list).
kv::MeetingRace Unbuilt(const kv::MeetingRace& race) {
  kv::MeetingRace copy = race;
  copy.Horses = std::make_shared<std::vector<kv::RaceRunner>>(*race.Horses);
  return copy;
}

}  // namespace

int main(int argc, char** argv) {
  const int years = argc > 1 ? std::atoi(argv[1]) : 18;
  const std::string folder =
      argc > 2 ? argv[2] : "/tmp/kelvane-card-bench-" + std::to_string(years);
  kv::ProgramContext context;
  const auto start = Clock::now();
  const kv::cardbench::BenchDay day = kv::cardbench::OpenBenchStore(folder, years, context);
  kv::cardbench::FillBenchDay(context, day);
  std::printf(
      "store of %d years at %s, newest day %s, %zu races in the position index "
      "(opened in %.0f ms)\n",
      years, folder.c_str(), day.date.c_str(), context.PositionIndex.Count(),
      Ms(Clock::now() - start));

  std::vector<kv::MeetingRace> races;
  for (const auto& course : context.CurrentMeetingDay.Courses) {
    for (const auto& race : course.Races) races.push_back(Unbuilt(race));
  }

  kv::NoProgress quiet;
  std::vector<double> cold, warm, rederived;
  size_t runs = 0, rated = 0, levelsInRange = 0, levels = 0, bytes = 0;
  for (kv::MeetingRace& race : races) {
    kv::CardReadCache cache;  // one card's cache, dropped after its warm build
    auto begin = Clock::now();
    {
      kv::CardSources sources(context, cache);
      kv::BuildRaceCard(race, sources, quiet);
    }
    cold.push_back(Ms(Clock::now() - begin));
    begin = Clock::now();
    cache.BeginBuild();
    {
      kv::CardSources sources(context, cache);
      kv::BuildRaceCard(race, sources, quiet);
    }
    warm.push_back(Ms(Clock::now() - begin));
    // A runner whose oldest run had no position data keeps Built 0, and every later build
    // completes all its runs again: the warm card's worst case.
    for (kv::RaceRunner& horse : *race.Horses) horse.Built = 0;
    begin = Clock::now();
    cache.BeginBuild();
    {
      kv::CardSources sources(context, cache);
      kv::BuildRaceCard(race, sources, quiet);
    }
    rederived.push_back(Ms(Clock::now() - begin));
    bytes = std::max(bytes, cache.BytesHeld());
    for (const kv::RaceRunner& horse : *race.Horses) {
      runs += horse.Runs.size();
      for (const kv::PastRun& run : horse.Runs) {
        if (run.Level == 0) continue;
        ++levels;
        if (run.Level >= 900 && run.Level <= 1100) ++levelsInRange;
      }
      if (horse.LevelMax > 0) ++rated;
    }
  }
  Report("cold", cold);
  Report("warm", warm);
  Report("warm, every run completed again", rederived);
  std::printf("past runs %zu, runners with a level %zu, run levels in 900-1100: %zu of %zu\n", runs,
              rated, levelsInRange, levels);
  std::printf("largest read cache of a card %.1f MB, peak memory %.1f MB\n", bytes / 1048576.0,
              PeakRssKb() / 1024.0);
  return 0;
}
