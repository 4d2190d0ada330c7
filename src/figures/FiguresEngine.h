#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "base/ProgramContext.h"
#include "base/Progress.h"
#include "figures/FiguredDay.h"

namespace kv {

// The figures engine: the CSV batch's figures of many meeting days at once, for every job that
// needs the figures of the whole store (backtest, Param.txt, SQLite export, CSV of a range of
// days). Instead of rebuilding every runner's career from raw lines for each race day, as the
// batch does, it completes every run of the store once into a compact row (year by year, the
// race lines, position line and finishers' speeds of each race read once), reads each horse's
// career from the horse index once, and computes each runner's figures from the rows of its
// earlier runs with the race card's own formulas. The result of every day is byte for byte what
// RunDayBatch gives for it.
//
// Years run on worker threads, each with its own read state (open files, horse index, careers);
// what a day gets does not depend on the threads, so the results are the same bytes whatever
// their number. The figures of each year's results days are kept in the figure cache (Data/Cache,
// FigureFile.h) under the fingerprint of their inputs (InputFingerprint.h), shared by every job:
// a year whose file is valid is read instead of computed.

struct FiguresOptions {
  unsigned Threads = 0;    // 0: one per core, at most kMaxThreads; 1: all on the calling thread
  bool UseCache = true;    // take the years whose cache file is valid
  bool WriteCache = true;  // write the file of each year computed (all its results days)
  // At most this many days to compute and no cache file to write (days known only from entries,
  // a range whose years the cache holds): they are built the CSV batch's way, which costs a
  // fraction of a second a day instead of completing every run of the store first.
  size_t BatchDays = 4;
  static constexpr unsigned kMaxThreads = 8;
};

// What a run did.
struct FiguresRunStats {
  int CachedYears = 0;    // years read from the cache
  int ComputedYears = 0;  // years computed
  size_t Days = 0;        // days handed out
  size_t Runners = 0;     // runners handed out
  size_t SlowRuns = 0;    // runs completed the race card's way (local, overseas, misplaced lines)
  size_t BatchDays = 0;   // days built the CSV batch's way (FiguresOptions::BatchDays)
  unsigned Threads = 0;   // workers used
};

class FiguresEngine {
 public:
  // `context`: DataDir and the reference lists as LoadCardReferenceLists leaves them (a run copies
  // them; the position lines it reads from the position file, whether or not `context` holds them).
  FiguresEngine(const ProgramContext& context, FiguresOptions options = {});

  using DayTaker = std::function<void(const FiguredDay&)>;
  // Hands the figures of every meeting-day line of `dayLines` to `take`, on the calling thread, in
  // date order (each line taken as the meeting selection gives it: a day known only from entries is
  // loaded from the entries files). `progress` gets one step per day; `cancelled` is asked between
  // days. Returns false when cancelled. Throws what the batch throws (KvError for a broken horse
  // index, a damaged position file), after handing out the days before the one that failed.
  bool Run(std::vector<std::string> dayLines, const DayTaker& take, Progress& progress,
           const std::function<bool()>& cancelled = {});

  const FiguresRunStats& Stats() const { return m_stats; }

  // The cache file of a year: Data/Cache/Figures yyyy.kvf.
  static std::filesystem::path CacheFileOf(const std::filesystem::path& dataDir, int year);

 private:
  const ProgramContext& m_context;
  FiguresOptions m_options;
  FiguresRunStats m_stats;
};

// The meeting-day lines of the years `fromYear`..`toYear` as the meeting selection lists them
// (calendar days and days known from entries, ascending).
std::vector<std::string> MeetingDayLines(const std::filesystem::path& dataDir, int fromYear,
                                         int toYear);
// The meeting-day lines of the days with final results of those years, from the calendar
// (ascending): the days the figure cache keeps.
std::vector<std::string> ResultsDayLines(const std::filesystem::path& dataDir, int fromYear,
                                         int toYear);

}  // namespace kv
