// The meeting window's batch ("一括") over the newest day of a generated many-season store (see
// bench/card/CardBenchStore.h): the day loaded as the meeting window loads it, then BatchDay with
// a fresh read cache (cold: every runner's runs gathered from the store) and again over the same
// loaded day (warm: runs reused, every run completed again as the batch always does). Checks that
// both runs write the same bytes and reports the peak memory.
//
// Run: bench_CsvBatchBench [YEARS [FOLDER]]   (default 18 years in /tmp/kelvane-card-bench-YEARS,
// shared with bench_CardBench; written on first use)

#include <chrono>
#include <cstdio>
#include <string>

#include "BenchSelf.h"
#include "card/CardBenchStore.h"
#include "meetings/CsvBatch.h"
#include "meetings/MeetingDay.h"
#include "meetings/MeetingLoad.h"

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

using bench::PeakRssKb;

}  // namespace

int main(int argc, char** argv) {
  const int years = argc > 1 ? std::atoi(argv[1]) : 18;
  const std::string folder =
      argc > 2 ? argv[2] : "/tmp/kelvane-card-bench-" + std::to_string(years);
  kv::ProgramContext context;
  const kv::cardbench::BenchDay day = kv::cardbench::OpenBenchStore(folder, years, context);
  kv::MeetingDay& shown = context.CurrentMeetingDay;
  shown.Line = day.date + "03" + day.slot[0] + day.slot[1] + day.slot[2];
  kv::ParseMeetingDay(shown);
  auto begin = Clock::now();
  kv::LoadMeetingDay(context.DataDir, shown);
  std::printf("day %s loaded in %.1f ms\n", day.date.c_str(), Ms(Clock::now() - begin));

  kv::NoProgress quiet;
  kv::CardReadCache cache;
  begin = Clock::now();
  const kv::BatchResult first = kv::BatchDay(context, true, quiet, cache);
  const double cold = Ms(Clock::now() - begin);
  const auto firstBytes = kv::ReadFileBytes(first.File);
  std::printf("cold batch: %zu runner lines in %.1f ms (read cache %.1f MB)\n", first.RunnerLines,
              cold, cache.BytesHeld() / 1048576.0);

  begin = Clock::now();
  const kv::BatchResult second = kv::BatchDay(context, true, quiet, cache);
  const double warm = Ms(Clock::now() - begin);
  const bool same = firstBytes && kv::ReadFileBytes(second.File) == firstBytes;
  std::printf("warm batch: %zu runner lines in %.1f ms, same bytes: %s\n", second.RunnerLines, warm,
              same ? "yes" : "NO");
  std::printf("peak memory %.1f MB\n", PeakRssKb() / 1024.0);
  return same ? 0 : 1;
}
