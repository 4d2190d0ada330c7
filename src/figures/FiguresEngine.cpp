#include "figures/FiguresEngine.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <system_error>
#include <thread>

#include "card/CardReadCache.h"
#include "card/CardSources.h"
#include "figures/Careers.h"
#include "figures/DayFigures.h"
#include "figures/DayLoad.h"
#include "figures/FigureFile.h"
#include "figures/InputFingerprint.h"
#include "figures/RunTable.h"
#include "meetings/MeetingDay.h"
#include "platform/FileIo.h"
#include "platform/KvError.h"
#include "platform/MappedFile.h"
#include "store/EntriesFiles.h"
#include "store/JvRecord.h"
#include "store/StorePaths.h"

namespace kv {
namespace {

namespace fs = std::filesystem;

// Meeting files a worker keeps open: the two files of the two or three meetings of a race day,
// and those of the meetings whose days lie between.
constexpr size_t kOpenMeetingFiles = 24;
// Encoded days the workers may hold ahead of the days being handed out (a year is about 11 MB).
constexpr size_t kBufferedBytes = 160u << 20;

int YearOfLine(std::string_view line) { return FieldInt(line, 1, 4, 0); }

// The line of a day's encoding, without decoding the rest.
std::string_view LineOfEncoded(std::string_view encoded) {
  if (encoded.size() < 12) return {};
  const size_t length = static_cast<unsigned char>(encoded[10]) |
                        (static_cast<size_t>(static_cast<unsigned char>(encoded[11])) << 8);
  return encoded.substr(12, length);
}

FiguredDay DecodeOrThrow(std::string_view encoded, const fs::path& file) {
  std::optional<FiguredDay> day = DecodeFiguredDay(encoded);
  if (!day) throw KvError("the figure cache " + file.string() + " holds a damaged day");
  return std::move(*day);
}

// What one worker keeps between its tasks: its own open files and horse index.
struct WorkerState {
  explicit WorkerState(const ProgramContext& context)
      : cache(CardReadCache::kBatchResidentBytes),
        sources(context, cache),
        files(context.DataDir, kOpenMeetingFiles) {}
  CardReadCache cache;
  CardSources sources;
  MeetingFiles files;
  // The careers met so far, kept while the worker goes from one year to the next (a horse runs
  // in a few years in a row) and dropped when it jumps.
  std::unique_ptr<Careers> careers;
  int careersYear = 0;

  Careers& CareersFor(int year, const RunTable& table) {
    if (!careers || year != careersYear + 1) careers = std::make_unique<Careers>(table, sources);
    careersYear = year;
    return *careers;
  }
};

// One requested year: its days read from the cache file where it holds them, the others
// computed (a year without a valid file is computed whole, so that the file can be written).
struct YearPlan {
  int year = 0;
  std::vector<std::string> lines;  // requested, ascending
  std::string fingerprint;
  std::optional<MappedFile> cacheFile;
  std::optional<FigureFileContents> cached;
  std::map<std::string_view, std::string_view> cachedDays;  // line -> encoded, of requested days
  std::vector<std::string> compute;  // requested days the file does not hold, ascending
  bool writeFile = false;            // compute every results day too, and write the file

  bool Computes() const { return !compute.empty() || writeFile; }
};

// The days a computed year hands out, as its worker makes them.
struct YearQueue {
  std::deque<std::string> days;  // encoded
  bool done = false;
  std::exception_ptr error;
};

class EngineRun {
 public:
  EngineRun(const ProgramContext& context, const FiguresOptions& options, FiguresRunStats& stats)
      : m_context(context), m_options(options), m_stats(stats), m_fingerprints(context) {}

  bool Go(std::vector<std::string> lines, const FiguresEngine::DayTaker& take, Progress& progress,
          const std::function<bool()>& cancelled);

 private:
  void Plan(std::vector<std::string> lines);
  void CheckCache(YearPlan& plan);
  void CompleteRows(int year, WorkerState& state);
  // Computes a year's days; `handOut` gets each requested one, with its encoding when
  // `encodeAll` (else the encoding is empty unless the day goes into the cache file).
  using HandOut = std::function<void(FiguredDay&, std::string&)>;
  void Produce(const YearPlan& plan, WorkerState& state, bool encodeAll, const HandOut& handOut);
  void StartWorkers(unsigned threads);
  void Work();
  void Stop();
  void Push(int year, std::string encoded);
  void Finish(int year, std::exception_ptr error);
  // Hands out a year's days, computed by the workers or, with `inline_`, on this thread.
  bool TakeYear(const YearPlan& plan, const FiguresEngine::DayTaker& take, Progress& progress,
                const std::function<bool()>& cancelled, WorkerState* inline_ = nullptr);
  bool Deliver(const FiguredDay& day, const FiguresEngine::DayTaker& take, Progress& progress,
               const std::function<bool()>& cancelled);

  const ProgramContext& m_context;
  const FiguresOptions& m_options;
  FiguresRunStats& m_stats;
  InputFingerprints m_fingerprints;
  std::vector<YearPlan> m_plans;
  std::vector<int> m_rowYears;  // years whose runs are completed, ascending
  std::unique_ptr<RunTable> m_table;

  // Shared with the workers.
  std::mutex m_mutex;
  std::condition_variable m_changed;
  std::vector<std::function<void(WorkerState&)>> m_tasks;
  size_t m_nextTask = 0;
  std::set<int> m_rowsDone;
  std::exception_ptr m_rowsError;
  std::map<int, YearQueue> m_queues;
  int m_currentYear = 0;
  size_t m_buffered = 0;
  bool m_stop = false;
  std::vector<std::thread> m_workers;
};

void EngineRun::Plan(std::vector<std::string> lines) {
  std::sort(lines.begin(), lines.end());
  lines.erase(std::unique(lines.begin(), lines.end()), lines.end());
  for (std::string& line : lines) {
    const int year = YearOfLine(line);
    if (m_plans.empty() || m_plans.back().year != year) m_plans.emplace_back().year = year;
    m_plans.back().lines.push_back(std::move(line));
  }
  int lastComputed = 0;
  for (YearPlan& plan : m_plans) {
    plan.fingerprint = m_fingerprints.Of(plan.year);
    if (m_options.UseCache) CheckCache(plan);
    for (const std::string& line : plan.lines) {
      if (!plan.cachedDays.count(line)) plan.compute.push_back(line);
    }
    plan.writeFile = m_options.WriteCache && !plan.cached;
    if (plan.Computes()) lastComputed = std::max(lastComputed, plan.year);
  }
  if (lastComputed == 0) return;
  const int first = std::min(m_fingerprints.FirstYear(), lastComputed);
  m_table = std::make_unique<RunTable>(first, lastComputed);
  for (int year = first; year <= lastComputed; ++year) m_rowYears.push_back(year);
}

void EngineRun::CheckCache(YearPlan& plan) {
  plan.cacheFile = MappedFile::Open(FiguresEngine::CacheFileOf(m_context.DataDir, plan.year));
  if (!plan.cacheFile) return;
  plan.cached = OpenFigureFile(plan.cacheFile->Bytes(), plan.fingerprint);
  if (!plan.cached) {
    plan.cacheFile.reset();
    return;
  }
  const std::set<std::string_view> requested(plan.lines.begin(), plan.lines.end());
  for (std::string_view day : plan.cached->Days) {
    const std::string_view line = LineOfEncoded(day);
    if (requested.count(line)) plan.cachedDays.emplace(line, day);
  }
}

void EngineRun::CompleteRows(int year, WorkerState& state) {
  YearRuns runs = CompleteYearRuns(m_context.DataDir, year, state.sources);
  m_table->Set(year, std::move(runs));
}

void EngineRun::Produce(const YearPlan& plan, WorkerState& state, bool encodeAll,
                        const HandOut& handOut) {
  std::vector<std::string> calendar;
  if (plan.writeFile) calendar = m_fingerprints.ResultsDays(plan.year);
  std::vector<std::string> lines = plan.compute;
  lines.insert(lines.end(), calendar.begin(), calendar.end());
  std::sort(lines.begin(), lines.end());
  lines.erase(std::unique(lines.begin(), lines.end()), lines.end());
  const std::set<std::string> requested(plan.compute.begin(), plan.compute.end());
  const std::set<std::string> results(calendar.begin(), calendar.end());

  Careers& careers = state.CareersFor(plan.year, *m_table);
  const size_t slowBefore = careers.SlowRuns();
  FigureFileWriter file;
  for (const std::string& line : lines) {
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      if (m_stop) return;
    }
    MeetingDay day;
    day.Line = line;
    ParseMeetingDay(day);
    LoadDayFromFiles(m_context.DataDir, day, state.files);
    FiguredDay figured = FigureDay(day, careers, state.files);
    const bool result = results.count(line) > 0;
    const bool wanted = requested.count(line) > 0;
    std::string encoded = result || (wanted && encodeAll) ? EncodeFiguredDay(figured) : "";
    if (result) file.Add(encoded);
    if (wanted) handOut(figured, encoded);
  }
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_stats.SlowRuns += careers.SlowRuns() - slowBefore;
  }
  if (!plan.writeFile || file.Days() != calendar.size()) return;
  // The file only saves time: a store that cannot take it (read-only, full) still gets its
  // figures. No sync: a file cut short by a crash fails its checksum and is computed again.
  const fs::path target = FiguresEngine::CacheFileOf(m_context.DataDir, plan.year);
  std::error_code error;
  fs::create_directories(target.parent_path(), error);
  TempFile temp(target.parent_path(), target.filename().string() + ".tmp");
  if (temp.Opened() && temp.Write(file.Bytes(plan.fingerprint)) && temp.Close() &&
      RenameFile(temp.Path(), target)) {
    temp.Keep();
    // The text files of the backtest's former cache are replaced by these.
    fs::remove(target.parent_path() / ("Figures" + std::to_string(plan.year) + ".txt"), error);
  }
}

void EngineRun::Push(int year, std::string encoded) {
  std::unique_lock<std::mutex> lock(m_mutex);
  m_changed.wait(lock, [&] {
    return m_stop || year == m_currentYear || m_buffered + encoded.size() <= kBufferedBytes;
  });
  if (m_stop) return;
  m_buffered += encoded.size();
  m_queues[year].days.push_back(std::move(encoded));
  m_changed.notify_all();
}

void EngineRun::Finish(int year, std::exception_ptr error) {
  std::lock_guard<std::mutex> lock(m_mutex);
  YearQueue& queue = m_queues[year];
  queue.done = true;
  queue.error = error;
  m_changed.notify_all();
}

void EngineRun::Work() {
  WorkerState state(m_context);
  while (true) {
    std::function<void(WorkerState&)> task;
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      if (m_stop || m_nextTask >= m_tasks.size()) return;
      task = m_tasks[m_nextTask++];
    }
    task(state);
  }
}

void EngineRun::StartWorkers(unsigned threads) {
  for (int year : m_rowYears) {
    m_tasks.push_back([this, year](WorkerState& state) {
      std::exception_ptr error;
      try {
        CompleteRows(year, state);
      } catch (...) {
        error = std::current_exception();
      }
      std::lock_guard<std::mutex> lock(m_mutex);
      if (error && !m_rowsError) m_rowsError = error;
      m_rowsDone.insert(year);
      m_changed.notify_all();
    });
  }
  for (const YearPlan& plan : m_plans) {
    if (!plan.Computes()) continue;
    m_tasks.push_back([this, &plan](WorkerState& state) {
      std::exception_ptr error;
      try {
        {
          // The runs of this year and every earlier one are complete before its days are built.
          std::unique_lock<std::mutex> lock(m_mutex);
          m_changed.wait(lock, [&] {
            if (m_stop || m_rowsError) return true;
            for (int year : m_rowYears) {
              if (year <= plan.year && !m_rowsDone.count(year)) return false;
            }
            return true;
          });
          if (m_rowsError) std::rethrow_exception(m_rowsError);
        }
        Produce(plan, state, true,
                [&](FiguredDay&, std::string& encoded) { Push(plan.year, std::move(encoded)); });
      } catch (...) {
        error = std::current_exception();
      }
      Finish(plan.year, error);
    });
  }
  const size_t count = std::min<size_t>(threads, m_tasks.size());
  for (size_t i = 0; i < count; ++i) m_workers.emplace_back([this] { Work(); });
}

void EngineRun::Stop() {
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_stop = true;
    m_changed.notify_all();
  }
  for (std::thread& worker : m_workers) worker.join();
  m_workers.clear();
}

bool EngineRun::Deliver(const FiguredDay& day, const FiguresEngine::DayTaker& take,
                        Progress& progress, const std::function<bool()>& cancelled) {
  progress.Yield();
  if (cancelled && cancelled()) return false;
  for (const FiguredRace& race : day.Races) m_stats.Runners += race.Runners.size();
  ++m_stats.Days;
  take(day);
  progress.Step();
  return true;
}

bool EngineRun::TakeYear(const YearPlan& plan, const FiguresEngine::DayTaker& take,
                         Progress& progress, const std::function<bool()>& cancelled,
                         WorkerState* inline_) {
  progress.SetStatusText(std::to_string(plan.year));
  const fs::path file = FiguresEngine::CacheFileOf(m_context.DataDir, plan.year);
  if (plan.cached) ++m_stats.CachedYears;
  if (plan.Computes()) ++m_stats.ComputedYears;
  // Both the days read from the file and the days computed come in line order: the two are
  // merged.
  auto cached = plan.cachedDays.begin();
  bool going = true;
  auto cachedBefore = [&](std::optional<std::string_view> line) {
    for (; going && cached != plan.cachedDays.end() && (!line || cached->first < *line); ++cached) {
      going = Deliver(DecodeOrThrow(cached->second, file), take, progress, cancelled);
    }
    return going;
  };
  auto computed = [&](const FiguredDay& day) {
    if (!cachedBefore(day.Line)) return false;
    going = Deliver(day, take, progress, cancelled);
    return going;
  };
  if (plan.compute.empty() && !inline_) return cachedBefore(std::nullopt);

  if (inline_) {
    if (plan.Computes()) {
      Produce(plan, *inline_, false, [&](FiguredDay& day, std::string&) {
        if (going && !computed(day)) {
          std::lock_guard<std::mutex> lock(m_mutex);
          m_stop = true;  // Produce stops at the next day
        }
      });
    }
    return going && cachedBefore(std::nullopt);
  }

  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_currentYear = plan.year;
    m_changed.notify_all();
  }
  while (true) {
    std::string encoded;
    {
      std::unique_lock<std::mutex> lock(m_mutex);
      YearQueue& queue = m_queues[plan.year];
      m_changed.wait(lock, [&] { return !queue.days.empty() || queue.done; });
      if (queue.days.empty()) {
        if (queue.error) std::rethrow_exception(queue.error);
        break;
      }
      encoded = std::move(queue.days.front());
      queue.days.pop_front();
      m_buffered -= encoded.size();
      m_changed.notify_all();
    }
    if (!computed(DecodeOrThrow(encoded, file))) return false;
  }
  return cachedBefore(std::nullopt);
}

bool EngineRun::Go(std::vector<std::string> lines, const FiguresEngine::DayTaker& take,
                   Progress& progress, const std::function<bool()>& cancelled) {
  // The workers read the program's lists at the same time: their lookup indexes are built now.
  for (const NameValueList* list : {&m_context.PositionIndex, &m_context.TrackVariantList,
                                    &m_context.RecordTimeList, &m_context.FurlongStdList}) {
    list->IndexOfName("");
  }
  Plan(std::move(lines));
  size_t dayCount = 0;
  for (const YearPlan& plan : m_plans) dayCount += plan.lines.size();
  progress.SetMax(static_cast<int>(dayCount));

  unsigned threads = m_options.Threads;
  if (threads == 0) {
    threads = std::clamp(std::thread::hardware_concurrency(), 1u, FiguresOptions::kMaxThreads);
  }
  m_stats.Threads = threads;
  if (threads == 1) {
    WorkerState state(m_context);
    for (int year : m_rowYears) CompleteRows(year, state);
    for (const YearPlan& plan : m_plans) {
      if (!TakeYear(plan, take, progress, cancelled, &state)) return false;
    }
    return true;
  }

  StartWorkers(threads);
  struct Joiner {
    EngineRun& run;
    ~Joiner() { run.Stop(); }
  } joiner{*this};
  for (const YearPlan& plan : m_plans) {
    if (!TakeYear(plan, take, progress, cancelled)) return false;
  }
  return true;
}

}  // namespace

FiguresEngine::FiguresEngine(const ProgramContext& context, FiguresOptions options)
    : m_context(context), m_options(options) {}

bool FiguresEngine::Run(std::vector<std::string> dayLines, const DayTaker& take, Progress& progress,
                        const std::function<bool()>& cancelled) {
  m_stats = {};
  EngineRun run(m_context, m_options, m_stats);
  const bool finished = run.Go(std::move(dayLines), take, progress, cancelled);
  progress.SetMax(0);
  return finished;
}

fs::path FiguresEngine::CacheFileOf(const fs::path& dataDir, int year) {
  return StoreRoot(dataDir) / "Cache" / ("Figures" + std::to_string(year) + ".kvf");
}

std::vector<std::string> ResultsDayLines(const fs::path& dataDir, int fromYear, int toYear) {
  ProgramContext context;
  context.DataDir = dataDir;
  const InputFingerprints store(context);
  std::vector<std::string> lines;
  for (int year = fromYear; year <= toYear; ++year) {
    std::vector<std::string> days = store.ResultsDays(year);
    lines.insert(lines.end(), days.begin(), days.end());
  }
  return lines;
}

std::vector<std::string> MeetingDayLines(const fs::path& dataDir, int fromYear, int toYear) {
  std::vector<std::string> lines;
  const EntriesFiles entries(dataDir);
  for (int year = fromYear; year <= toYear; ++year) {
    std::vector<std::string> days;
    entries.ListMeetingDays(days, std::to_string(year));
    lines.insert(lines.end(), days.begin(), days.end());
  }
  return lines;
}

}  // namespace kv
