/*
 * Turns the options into a run over race weekends: checks them, lists the weekends to write and
 * those to warm up on, then plays them in date order through one SampleWorld. That world carries
 * its state from the warm-up into the written weekends, so the order of the calls matters. The
 * last written weekend gets entries instead of results, and Finish comes after it.
 */
#include "sample/SampleGenerator.h"

#include <algorithm>
#include <sstream>

#include "platform/KvError.h"
#include "sample/SampleWorld.h"

namespace kv {
namespace {

using namespace kv::sample;
using std::chrono::sys_days;

// Race days grouped by weekend, from `from` through `to`.
std::vector<Weekend> Weekends(int firstYear, int lastYear, sys_days from, sys_days to) {
  std::vector<Weekend> weekends;
  for (int year = firstYear; year <= lastYear; ++year) {
    // Weekend numbers restart at 0 each year, so the marker is reset here; otherwise a new year
    // could join the previous year's last group.
    int current = -1;
    for (const RaceDay& day : RaceDaysOfYear(year)) {
      if (day.date < from || day.date > to) continue;
      if (day.weekend != current) {
        weekends.push_back({});
        current = day.weekend;
      }
      weekends.back().days.push_back(day);
    }
  }
  return weekends;
}

std::string Description(const SampleOptions& options, const SampleSummary& summary) {
  std::ostringstream text;
  text << "Kelvane sample data (synthetic, not real racing results)\r\n"
       << "first-year=" << options.firstYear << " years=" << options.years
       << " seed=" << options.seed << " weeks=" << options.weeks << "\r\n"
       << "results " << summary.firstDay << "-" << summary.lastDay << ": " << summary.raceDays
       << " race days, " << summary.races << " races, " << summary.runners << " runners, "
       << summary.newRecords << " new course records\r\n"
       << "entries: drawn " << summary.drawnDay << ", undrawn " << summary.undrawnDay << "\r\n";
  return text.str();
}

}  // namespace

int DefaultFirstYear(int years, int currentYear) { return std::max(2008, currentYear - years); }

SampleSummary GenerateSample(const SampleOptions& options, Progress& progress) {
  if (options.firstYear < 2008 || options.firstYear > 2090) {
    throw KvError("The first year must lie between 2008 and 2090");
  }
  // Negative counts must stop here, since warmupWeeks is later subtracted from an iterator.
  if (options.years < 1 || options.years > 50 || options.weeks < 0 || options.warmupWeeks < 0) {
    throw KvError("The number of years or weeks is out of range");
  }
  const int lastYear = options.firstYear + options.years - 1;
  // The program's calendar begins on 20 July 2008; earlier days are never recorded.
  const sys_days start =
      options.firstYear == 2008 ? MakeDate(2008, 7, 20) : MakeDate(options.firstYear, 1, 1);
  std::vector<Weekend> written =
      Weekends(options.firstYear, lastYear, start, MakeDate(lastYear, 12, 31));
  // Keeps the earliest weekends. With weeks = 1 a single one remains and the next check throws.
  if (options.weeks > 0 && static_cast<int>(written.size()) > options.weeks) {
    written.resize(static_cast<size_t>(options.weeks));
  }
  if (written.size() < 2) {
    throw KvError("The sample needs at least two race weekends: one of results, one coming");
  }
  // The first year itself matters only for 2008, whose days up to 19 July serve as warm-up; for
  // other years the range ends on 31 December of the year before.
  std::vector<Weekend> warmup =
      Weekends(options.firstYear - 2, options.firstYear, MakeDate(options.firstYear - 2, 1, 1),
               start - std::chrono::days{1});
  // Drops the oldest, so the warm-up runs right up to the first written weekend.
  if (static_cast<int>(warmup.size()) > options.warmupWeeks) {
    warmup.erase(warmup.begin(), warmup.end() - options.warmupWeeks);
  }
  const sys_days seedDay =
      warmup.empty() ? written.front().days.front().date : warmup.front().days.front().date;

  SampleWorld world(options, seedDay);
  progress.SetMax(static_cast<int>(warmup.size() + written.size()));
  progress.SetStatusText("warming up");
  for (const Weekend& weekend : warmup) {
    world.RunResultsWeekend(weekend, false, false);
    progress.Step();
  }
  progress.SetStatusText("writing");
  // Stops one short: with 10 written weekends, 9 get results and the tenth is left for the
  // entries.
  for (size_t i = 0; i + 1 < written.size(); ++i) {
    world.RunResultsWeekend(written[i], true, i == 0);
    progress.Step();
  }
  world.RunEntriesWeekend(written.back());
  progress.Step();
  world.Finish(Description(options, world.Summary()));
  return world.Summary();
}

}  // namespace kv
