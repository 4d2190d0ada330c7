#include "card/RunnerIndexes.h"

#include <algorithm>

#include "card/IndexMath.h"

namespace kv {
namespace {

// Best (by `better`) and rounded mean of the values above 0 that a filter admits.
struct Tally {
  int64_t sum = 0;
  int64_t count = 0;
  int32_t best = 0;

  template <typename Better>
  void Add(int32_t value, Better better) {
    if (value <= 0) return;
    best = count == 0 ? value : (better(value, best) ? value : best);
    sum += value;
    ++count;
  }
  int32_t Mean() const { return NearestMean(sum, count); }
};

bool Smaller(int32_t a, int32_t b) { return a < b; }
bool Larger(int32_t a, int32_t b) { return a > b; }

template <typename Value>
std::string SurfaceTimes(const RaceRunner& horse, Value value) {
  int32_t newestTurf = 0;
  int32_t newestDirt = 0;
  if (!horse.Runs.empty()) {
    const PastRun& newest = horse.Runs.front();
    int32_t v = value(newest);
    if (v > 0 && IsTurfTrack(newest.TrackCode)) newestTurf = v;
    if (v > 0 && IsDirtTrack(newest.TrackCode)) newestDirt = v;
  }
  Tally turf;
  Tally dirt;
  for (const PastRun& run : horse.Runs) {
    if (!run.UsePace) continue;
    if (IsTurfTrack(run.TrackCode)) turf.Add(value(run), Smaller);
    if (IsDirtTrack(run.TrackCode)) dirt.Add(value(run), Smaller);
  }
  return ZeroPad(newestTurf, 3) + ZeroPad(newestDirt, 3) + ZeroPad(turf.best, 3) +
         ZeroPad(dirt.best, 3) + ZeroPad(turf.Mean(), 3) + ZeroPad(dirt.Mean(), 3);
}

template <typename Value>
std::string PaceIndexes(const RaceRunner& horse, Value value) {
  int32_t newest = horse.Runs.empty() ? 0 : std::max(value(horse.Runs.front()), 0);
  Tally tally;
  for (const PastRun& run : horse.Runs) {
    if (run.UsePace) tally.Add(value(run), Larger);
  }
  return ZeroPad(newest, 4) + ZeroPad(tally.best, 4) + ZeroPad(tally.Mean(), 4);
}

}  // namespace

std::string TenCalc(const RaceRunner& horse) {
  return SurfaceTimes(horse, [](const PastRun& run) { return run.Ten3F; });
}

std::string LastCalc(const RaceRunner& horse) {
  return SurfaceTimes(horse, [](const PastRun& run) { return run.Last3FAdj; });
}

std::string pfmTenCalc(const RaceRunner& horse) {
  return PaceIndexes(horse, [](const PastRun& run) { return run.TenIndex; });
}

std::string pfmLastCalc(const RaceRunner& horse) {
  return PaceIndexes(horse, [](const PastRun& run) { return run.LastIndex; });
}

std::string LossCalc(const RaceRunner& horse) {
  Tally all;
  Tally inside;
  Tally middle;
  Tally outside;
  for (const PastRun& run : horse.Runs) {
    if (!run.UseRating || run.DistanceRatio <= 0) continue;
    all.Add(run.DistanceRatio, Larger);
    if (run.Waku >= 1 && run.Waku <= 3) inside.Add(run.DistanceRatio, Larger);
    if (run.Waku >= 4 && run.Waku <= 6) middle.Add(run.DistanceRatio, Larger);
    if (run.Waku >= 7 && run.Waku <= 8) outside.Add(run.DistanceRatio, Larger);
  }
  return ZeroPad(all.Mean(), 4) + ZeroPad(inside.Mean(), 4) + ZeroPad(middle.Mean(), 4) +
         ZeroPad(outside.Mean(), 4);
}

std::string Capasities(RaceRunner& horse) {
  int32_t newest = 0;
  for (const PastRun& run : horse.Runs) {
    if (run.Level != 0) {
      newest = run.Level;
      break;
    }
  }
  Tally tally;
  for (const PastRun& run : horse.Runs) {
    if (run.UseRating) tally.Add(run.Level, Larger);
  }
  horse.LevelNew = newest;
  horse.LevelMax = tally.best;
  horse.LevelAve = tally.Mean();
  return ZeroPad(horse.LevelNew, 4) + ZeroPad(horse.LevelMax, 4) + ZeroPad(horse.LevelAve, 4);
}

std::string Performance(RaceRunner& horse, int32_t raceClass) {
  std::string mark = " ";
  int32_t newest = 0;
  if (!horse.Runs.empty()) {
    const PastRun& first = horse.Runs.front();
    if (first.ClassRank < raceClass) mark = "U";
    if (first.ClassRank > raceClass) mark = "D";
    newest = first.SpeedRatio;
  }
  Tally tally;
  for (const PastRun& run : horse.Runs) {
    if (run.UseRating && run.ClassRank == raceClass) tally.Add(run.SpeedRatio, Larger);
  }
  horse.PerfNew = newest;
  horse.PerfMax = tally.best;
  horse.PerfAve = tally.Mean();
  return mark + ZeroPad(horse.PerfNew, 4) + ZeroPad(horse.PerfMax, 4) + ZeroPad(horse.PerfAve, 4);
}

int32_t HoseiCalc(const RaceRunner& horse, std::string_view lossText) {
  if (lossText.size() != 16) return 0;
  const int32_t all = FieldNumber(lossText.substr(0, 4));
  int32_t group = 0;
  switch (horse.Waku) {
    case 0:
      group = all;
      break;
    case 1:
    case 2:
    case 3:
      group = FieldNumber(lossText.substr(4, 4));
      break;
    case 4:
    case 5:
    case 6:
      group = FieldNumber(lossText.substr(8, 4));
      break;
    case 7:
    case 8:
      group = FieldNumber(lossText.substr(12, 4));
      break;
    default:
      return 0;
  }
  if (group > 0) return group;
  return all > 0 ? all : 0;
}

void ComputeRunnerIndexes(RaceRunner& horse, int32_t raceClass) {
  horse.TenText = TenCalc(horse);
  horse.TenIndexText = pfmTenCalc(horse);
  horse.LastText = LastCalc(horse);
  horse.LastIndexText = pfmLastCalc(horse);
  horse.LossText = LossCalc(horse);
  horse.LevelText = Capasities(horse);
  horse.PerfText = Performance(horse, raceClass);
  horse.Hosei = HoseiCalc(horse, horse.LossText);
}

}  // namespace kv
