#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "base/Progress.h"

namespace kv {

// What `kelvane-cli sample` makes: a JV-Link source folder, Position.dat and LastPos.dat, all
// following from these options alone.
struct SampleOptions {
  std::filesystem::path out;
  int firstYear = 2024;  // 2008 starts on 20 July, when the program's calendar starts
  int years = 2;
  uint64_t seed = 1;
  int weeks = 0;         // only this many race weekends (0: every weekend of the years)
  int warmupWeeks = 52;  // weekends run before the first written one, so that the first written
                         // week already has horses with careers and standing records
};

struct SampleSummary {
  std::string firstDay;    // first race day with results, yyyymmdd
  std::string lastDay;     // last race day with results
  std::string drawnDay;    // the coming race day with the final field (entries of kind 2)
  std::string undrawnDay;  // the day after it (kind 1, horse numbers not drawn)
  int raceDays = 0;
  int races = 0;
  int runners = 0;
  int newRecords = 0;
  int positionRaces = 0;
  int files = 0;
  long long bytes = 0;
};

// The first year of a sample of `years` seasons that ends with the last complete year before
// `currentYear`, so that a selection made today finds its days in last year; never before 2008
// (then the seasons run on from 2008).
int DefaultFirstYear(int years, int currentYear);

// Writes the sample into options.out (see SampleOutput for how an existing folder is treated).
// Throws KvError for options it cannot honour ("first year ... 2008") and for write failures.
SampleSummary GenerateSample(const SampleOptions& options, Progress& progress);

}  // namespace kv
