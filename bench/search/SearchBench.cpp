// The search on a store of many seasons: the index built from the results files (no cache yet),
// loaded again from its cache files, and answers on the loaded index for names of every kind
// (median and maximum of repeated runs), with the peak memory.
//
// Run: bench_SearchBench HOME   (HOME holds Data/, e.g. an import of
//   kelvane-cli sample --out D --years 18 --first-year 2008; the cache files under Data/Cache
//   are removed first and written again)

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "BenchSelf.h"
#include "search/Search.h"
#include "search/SearchIndex.h"

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: bench_SearchBench HOME\n");
    return 2;
  }
  const std::filesystem::path home = argv[1];
  std::error_code ignored;
  for (const int year : kv::ResultYears(home)) {
    std::filesystem::remove(kv::SearchCacheFile(home, year), ignored);
  }
  std::filesystem::remove(home / "Data" / "Cache" / "Search.txt", ignored);
  auto start = Clock::now();
  kv::SearchIndex built = kv::LoadSearchIndex(home);
  const double buildMs = Ms(Clock::now() - start);
  start = Clock::now();
  const kv::SearchIndex index = kv::LoadSearchIndex(home);
  const double loadMs = Ms(Clock::now() - start);
  std::printf(
      "%zu horses, %zu named races, %zu jockeys; %d years built in %.0f ms, %d years "
      "loaded from the cache in %.0f ms\n",
      index.Horses.size(), index.Races.size(), index.Jockeys.size(), built.BuiltYears, buildMs,
      index.CachedYears, loadMs);

  // Names of every kind and typed forms: a whole horse name, a part, half-width kana, hiragana,
  // a race name, a common word of race names, a jockey's name and one character.
  std::vector<std::string> queries = {"有馬記念", "ステークス", "ｽﾃｰｸｽ", "特別",
                                      "記念",     "ア",         "武"};
  if (!index.Horses.empty()) {
    const std::string& name = index.Horses[index.Horses.size() / 2].Name;
    queries.push_back(name);
    queries.push_back(name.substr(0, std::min<size_t>(name.size(), 6)));
  }
  if (!index.Jockeys.empty()) queries.push_back(index.Jockeys.front().Name);
  std::vector<double> times;
  size_t hits = 0;
  for (int round = 0; round < 20; ++round) {
    for (const std::string& query : queries) {
      start = Clock::now();
      const kv::SearchResult found = kv::FindInIndex(index, query);
      times.push_back(Ms(Clock::now() - start));
      hits += found.Horses.Total + found.Races.Total + found.Jockeys.Total;
    }
  }
  std::sort(times.begin(), times.end());
  std::printf("answers: %zu, median %.2f ms, max %.2f ms (%zu hits)\n", times.size(),
              times[times.size() / 2], times.back(), hits);
  std::printf("peak memory %ld MiB\n", bench::PeakRssKb() / 1024);
  return 0;
}
