#pragma once

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "base/Records.h"
#include "card/IndexMath.h"

namespace kv {

// A runner's figures from its past runs (newest first), each as newest, best and average, stored
// in the runner as fixed-width texts of zero-padded numbers so that mode switches and the CSV
// export only cut substrings. A number too wide for its slot is written in full. A runner
// without runs gets all-zero texts from every function here.
//
// Turf is track codes 10-22, dirt 23-26 and 29. The pace functions aggregate runs with UsePace,
// the loss, level and finishing functions runs with UseRating; only values above 0 count.
//
// Each figure is a template over the runs (the ...Of functions) so that the race card's runners
// (PastRun) and the figures engine's compact rows share one formula: a run type needs the
// PastRun members the figure reads (TrackCode, UsePace, UseRating, Ten3F, Last3FAdj, TenIndex,
// LastIndex, DistanceRatio, Waku, Level, ClassRank, SpeedRatio).

// TenText (18 characters) from Ten3F: newest turf, newest dirt, best (smallest) turf, best dirt,
// average turf, average dirt, three digits each. The newest values look at the newest run only,
// whatever its flags.
std::string TenCalc(const RaceRunner& horse);
// LastText (18 characters), the same from Last3FAdj.
std::string LastCalc(const RaceRunner& horse);

// TenIndexText (12 characters) from TenIndex: the newest run's value, the largest, the average.
std::string pfmTenCalc(const RaceRunner& horse);
// LastIndexText (12 characters), the same from LastIndex.
std::string pfmLastCalc(const RaceRunner& horse);

// LossText (16 characters) from DistanceRatio: averages over all runs, brackets 1-3, 4-6, 7-8.
std::string LossCalc(const RaceRunner& horse);

// LevelText (12 characters) from Level: the first non-zero level from the newest run (whatever
// the flags), the largest, the average. Also stores LevelNew, LevelMax and LevelAve.
std::string Capasities(RaceRunner& horse);

// PerfText (13 characters) from SpeedRatio, against `raceClass` (the ClassRank of the card's
// race): the class-move mark ("U" when the newest run was in a lower class, "D" in a higher one,
// else a blank), then the newest run's value, the largest and the average over runs in the same
// class. Also stores PerfNew, PerfMax and PerfAve.
std::string Performance(RaceRunner& horse, int32_t raceClass);

// The correction divisor for the runner's bracket in the card's race (RaceRunner::Waku): the loss
// of its bracket group read from `lossText` (bracket 0 takes the all-bracket loss), or the
// all-bracket loss when the group has none; 0 when neither is above 0, when the bracket is not
// 0-8, or when the text is not 16 characters long.
int32_t HoseiCalc(const RaceRunner& horse, std::string_view lossText);
int32_t HoseiOf(int32_t waku, std::string_view lossText);

// Runs every aggregation in the race card's order (TenCalc, pfmTenCalc, LastCalc, pfmLastCalc,
// LossCalc, Capasities, Performance, HoseiCalc) and stores the texts and Hosei in the runner.
void ComputeRunnerIndexes(RaceRunner& horse, int32_t raceClass);

namespace figures_detail {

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

// Appends ZeroPad(value, width): the figure texts are written for every runner of a whole-store
// job, a few dozen numbers each.
inline void AppendPadded(std::string& text, int64_t value, int width) {
  if (value >= 0 && value < 100000000 && width >= 1) {
    char digits[8];
    int count = 0;
    do {
      digits[count++] = static_cast<char>('0' + value % 10);
      value /= 10;
    } while (value > 0);
    for (int i = count; i < width; ++i) text += '0';
    while (count > 0) text += digits[--count];
    return;
  }
  text += ZeroPad(value, width);
}

// Numbers of four digits each, in order.
inline std::string Padded4(std::initializer_list<int32_t> values) {
  std::string text;
  // No more than asked for: three numbers then fit in the string itself, without an allocation.
  text.reserve(4 * values.size());
  for (int32_t value : values) AppendPadded(text, value, 4);
  return text;
}

inline bool Smaller(int32_t a, int32_t b) { return a < b; }
inline bool Larger(int32_t a, int32_t b) { return a > b; }

template <typename Runs, typename Value>
std::string SurfaceTimes(const Runs& runs, Value value) {
  int32_t newestTurf = 0;
  int32_t newestDirt = 0;
  if (std::begin(runs) != std::end(runs)) {
    const auto& newest = *std::begin(runs);
    int32_t v = value(newest);
    if (v > 0 && IsTurfTrack(newest.TrackCode)) newestTurf = v;
    if (v > 0 && IsDirtTrack(newest.TrackCode)) newestDirt = v;
  }
  Tally turf;
  Tally dirt;
  for (const auto& run : runs) {
    if (!run.UsePace) continue;
    if (IsTurfTrack(run.TrackCode)) turf.Add(value(run), Smaller);
    if (IsDirtTrack(run.TrackCode)) dirt.Add(value(run), Smaller);
  }
  std::string text;
  text.reserve(18);
  for (int64_t value : {int64_t{newestTurf}, int64_t{newestDirt}, int64_t{turf.best},
                        int64_t{dirt.best}, int64_t{turf.Mean()}, int64_t{dirt.Mean()}}) {
    AppendPadded(text, value, 3);
  }
  return text;
}

template <typename Runs, typename Value>
std::string PaceIndexes(const Runs& runs, Value value) {
  const bool any = std::begin(runs) != std::end(runs);
  int32_t newest = any ? std::max(value(*std::begin(runs)), 0) : 0;
  Tally tally;
  for (const auto& run : runs) {
    if (run.UsePace) tally.Add(value(run), Larger);
  }
  return Padded4({newest, tally.best, tally.Mean()});
}

}  // namespace figures_detail

// Newest, best and average of a figure with the text they make.
struct FigureTriple {
  int32_t New = 0;
  int32_t Max = 0;
  int32_t Ave = 0;
  std::string Text;
};

template <typename Runs>
std::string TenCalcOf(const Runs& runs) {
  return figures_detail::SurfaceTimes(runs, [](const auto& run) { return run.Ten3F; });
}

template <typename Runs>
std::string LastCalcOf(const Runs& runs) {
  return figures_detail::SurfaceTimes(runs, [](const auto& run) { return run.Last3FAdj; });
}

template <typename Runs>
std::string pfmTenCalcOf(const Runs& runs) {
  return figures_detail::PaceIndexes(runs, [](const auto& run) { return run.TenIndex; });
}

template <typename Runs>
std::string pfmLastCalcOf(const Runs& runs) {
  return figures_detail::PaceIndexes(runs, [](const auto& run) { return run.LastIndex; });
}

template <typename Runs>
std::string LossCalcOf(const Runs& runs) {
  using figures_detail::Larger;
  figures_detail::Tally all;
  figures_detail::Tally inside;
  figures_detail::Tally middle;
  figures_detail::Tally outside;
  for (const auto& run : runs) {
    if (!run.UseRating || run.DistanceRatio <= 0) continue;
    all.Add(run.DistanceRatio, Larger);
    if (run.Waku >= 1 && run.Waku <= 3) inside.Add(run.DistanceRatio, Larger);
    if (run.Waku >= 4 && run.Waku <= 6) middle.Add(run.DistanceRatio, Larger);
    if (run.Waku >= 7 && run.Waku <= 8) outside.Add(run.DistanceRatio, Larger);
  }
  return figures_detail::Padded4({all.Mean(), inside.Mean(), middle.Mean(), outside.Mean()});
}

template <typename Runs>
FigureTriple CapasitiesOf(const Runs& runs) {
  FigureTriple level;
  for (const auto& run : runs) {
    if (run.Level != 0) {
      level.New = run.Level;
      break;
    }
  }
  figures_detail::Tally tally;
  for (const auto& run : runs) {
    if (run.UseRating) tally.Add(run.Level, figures_detail::Larger);
  }
  level.Max = tally.best;
  level.Ave = tally.Mean();
  level.Text = figures_detail::Padded4({level.New, level.Max, level.Ave});
  return level;
}

template <typename Runs>
FigureTriple PerformanceOf(const Runs& runs, int32_t raceClass) {
  FigureTriple perf;
  char mark = ' ';
  if (std::begin(runs) != std::end(runs)) {
    const auto& first = *std::begin(runs);
    if (first.ClassRank < raceClass) mark = 'U';
    if (first.ClassRank > raceClass) mark = 'D';
    perf.New = first.SpeedRatio;
  }
  figures_detail::Tally tally;
  for (const auto& run : runs) {
    if (run.UseRating && run.ClassRank == raceClass) {
      tally.Add(run.SpeedRatio, figures_detail::Larger);
    }
  }
  perf.Max = tally.best;
  perf.Ave = tally.Mean();
  perf.Text = mark + figures_detail::Padded4({perf.New, perf.Max, perf.Ave});
  return perf;
}

// ComputeRunnerIndexes over `runs` instead of the runner's own Runs (which stay as they are).
template <typename Runs>
void ComputeRunnerIndexesOf(RaceRunner& horse, const Runs& runs, int32_t raceClass) {
  horse.TenText = TenCalcOf(runs);
  horse.TenIndexText = pfmTenCalcOf(runs);
  horse.LastText = LastCalcOf(runs);
  horse.LastIndexText = pfmLastCalcOf(runs);
  horse.LossText = LossCalcOf(runs);
  FigureTriple level = CapasitiesOf(runs);
  horse.LevelNew = level.New;
  horse.LevelMax = level.Max;
  horse.LevelAve = level.Ave;
  horse.LevelText = std::move(level.Text);
  FigureTriple perf = PerformanceOf(runs, raceClass);
  horse.PerfNew = perf.New;
  horse.PerfMax = perf.Max;
  horse.PerfAve = perf.Ave;
  horse.PerfText = std::move(perf.Text);
  horse.Hosei = HoseiCalc(horse, horse.LossText);
}

}  // namespace kv
