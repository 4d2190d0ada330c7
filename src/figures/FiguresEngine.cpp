#include "figures/FiguresEngine.h"

#include <unistd.h>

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
#include "figures/HorseCareers.h"
#include "figures/InputFingerprint.h"
#include "figures/RunTable.h"
#include "meetings/CsvBatch.h"
#include "meetings/MeetingDay.h"
#include "meetings/MeetingLoad.h"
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
constexpr size_t kOpenMeetingFiles = 8;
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

// Decodes into `day`, the one day the consumer's thread reads into again and again.
const FiguredDay& DecodeOrThrow(std::string_view encoded, const fs::path& file, FiguredDay& day) {
  if (!DecodeFiguredDayInto(encoded, day)) {
    throw KvError("the figure cache " + file.string() + " holds a damaged day");
  }
  return day;
}

// The store folder and the reference lists a run reads, from the caller's context. The position
// lines are left out, so that every run reads them from the position file, as the fingerprint does
// (a program's loaded copy may be older than the file), and nothing else of a program's context
// is copied.
ProgramContext ReadContextOf(const ProgramContext& context) {
  ProgramContext read;
  read.DataDir = context.DataDir;
  read.RecordTimeList = context.RecordTimeList;
  read.FurlongStdList = context.FurlongStdList;
  read.TrackVariantList = context.TrackVariantList;
  return read;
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
  // The horses' careers as this worker sees them (made once the shared careers are read).
  std::unique_ptr<Careers> careers;

  Careers& CareersOf(const HorseCareers& shared) {
    if (!careers) careers = std::make_unique<Careers>(shared, sources);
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

// What a worker hands over of a computed year: the encodings (one after the other) of the
// requested days that the year's new cache file does not hold, or of every requested day when no
// file was written; the consumer reads the others from the file.
struct YearOutput {
  std::string handed;
  bool fileWritten = false;
  std::string header;       // of the file written
  bool fileFailed = false;  // the results days it should have taken from the file are not there
  bool done = false;
  std::exception_ptr error;  // the worker stopped on it; `handed` holds days before it
};

class EngineRun {
 public:
  EngineRun(const ProgramContext& context, const FiguresOptions& options, FiguresRunStats& stats)
      : m_context(ReadContextOf(context)),
        m_options(options),
        m_stats(stats),
        m_fingerprints(m_context) {}

  bool Go(std::vector<std::string> lines, const FiguresEngine::DayTaker& take, Progress& progress,
          const std::function<bool()>& cancelled);

 private:
  // The figures of a day the CSV batch's way (m_byBatch).
  FiguredDay BatchFigures(const std::string& line, WorkerState& state);
  void Plan(std::vector<std::string> lines, unsigned threads);
  void CheckCache(YearPlan& plan);
  void CompleteRows(int year, WorkerState& state);
  void ReadCareers(const std::string& yearPart);
  // What every computed year needs first: the runs of every year completed and the careers of
  // every horse read and looked up in them.
  void PrepareInline(WorkerState& state);
  // Computes a year's days and writes its cache file when the plan says so. With `handOut` each
  // requested day goes to it as it is made; without, `out` collects them (see YearOutput).
  using HandOut = std::function<void(FiguredDay&)>;
  void Produce(const YearPlan& plan, WorkerState& state, const HandOut* handOut, YearOutput& out);
  void StartWorkers(unsigned threads);
  void Work();
  void Stop();
  // Hands a worker's year over; waits while the years handed and not yet taken hold too much.
  void HandOver(int year, YearOutput out);
  // Hands out a year's days, computed by the workers or, with `inline_`, on this thread.
  bool TakeYear(YearPlan& plan, const FiguresEngine::DayTaker& take, Progress& progress,
                const std::function<bool()>& cancelled, WorkerState* inline_ = nullptr);
  bool TakeYearFrom(const YearPlan& plan, const FiguresEngine::DayTaker& take, Progress& progress,
                    const std::function<bool()>& cancelled, WorkerState* inline_);
  bool Deliver(const FiguredDay& day, const FiguresEngine::DayTaker& take, Progress& progress,
               const std::function<bool()>& cancelled);

  const ProgramContext m_context;  // what the workers read (ReadContextOf)
  const FiguresOptions& m_options;
  FiguresRunStats& m_stats;
  InputFingerprints m_fingerprints;
  std::vector<YearPlan> m_plans;
  // A few days to compute and no file to write: they are built the batch's way, on the calling
  // thread, rather than completing every run of the store for them (FiguresOptions::BatchDays).
  bool m_byBatch = false;
  std::vector<int> m_rowYears;  // years whose runs are completed, ascending
  std::unique_ptr<RunTable> m_table;
  HorseCareers m_horseCareers;
  // The days last read from a cache file and from a worker's hand-over (the two are merged, so
  // one of each is alive at a time).
  FiguredDay m_decoded;
  FiguredDay m_handed;

  // Shared with the workers.
  std::mutex m_mutex;
  std::condition_variable m_changed;
  std::vector<std::function<void(WorkerState&)>> m_tasks;
  size_t m_nextTask = 0;
  size_t m_preparing = 0;  // tasks of the preparation still to finish
  bool m_prepared = false;
  std::exception_ptr m_prepareError;
  std::map<int, YearOutput> m_outputs;
  int m_currentYear = 0;
  size_t m_buffered = 0;
  bool m_stop = false;
  std::vector<std::thread> m_workers;
};

void EngineRun::Plan(std::vector<std::string> lines, unsigned threads) {
  std::sort(lines.begin(), lines.end());
  lines.erase(std::unique(lines.begin(), lines.end()), lines.end());
  for (std::string& line : lines) {
    const int year = YearOfLine(line);
    if (m_plans.empty() || m_plans.back().year != year) m_plans.emplace_back().year = year;
    m_plans.back().lines.push_back(std::move(line));
  }
  for (YearPlan& plan : m_plans) plan.fingerprint = m_fingerprints.Of(plan.year);
  // Checking a file reads it whole (its checksum): the years' files are checked side by side.
  if (m_options.UseCache) {
    std::atomic<size_t> next = 0;
    auto checkYears = [&] {
      for (size_t at = next++; at < m_plans.size(); at = next++) CheckCache(m_plans[at]);
    };
    std::vector<std::thread> helpers;
    for (unsigned i = 1; i < std::min<size_t>(threads, m_plans.size()); ++i) {
      helpers.emplace_back(checkYears);
    }
    checkYears();
    for (std::thread& helper : helpers) helper.join();
  }
  int lastComputed = 0;
  size_t computeDays = 0;
  bool anyFile = false;
  for (YearPlan& plan : m_plans) {
    for (const std::string& line : plan.lines) {
      if (!plan.cachedDays.count(line)) plan.compute.push_back(line);
    }
    plan.writeFile = m_options.WriteCache && !plan.cached;
    if (plan.Computes()) lastComputed = std::max(lastComputed, plan.year);
    computeDays += plan.compute.size();
    anyFile = anyFile || plan.writeFile;
  }
  m_byBatch = !anyFile && computeDays > 0 && computeDays <= m_options.BatchDays;
  if (lastComputed == 0 || m_byBatch) return;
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
  // Checked, its pages go back to the page cache until the year's days are read.
  plan.cacheFile->ReleasePages(0, plan.cacheFile->Bytes().size());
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

void EngineRun::ReadCareers(const std::string& yearPart) {
  HorseCareers pair;
  pair.AddPair(m_context.DataDir, yearPart);
  std::lock_guard<std::mutex> lock(m_mutex);
  m_horseCareers.Take(std::move(pair));
}

void EngineRun::PrepareInline(WorkerState& state) {
  if (!m_table) return;
  for (int year : m_rowYears) CompleteRows(year, state);
  for (const std::string& part : HorseIndexYearParts(m_context.DataDir)) ReadCareers(part);
  m_horseCareers.Resolve(*m_table);
  m_table.reset();  // the careers hold copies of the rows they need
}

FiguredDay EngineRun::BatchFigures(const std::string& line, WorkerState& state) {
  ProgramContext batch = m_context;
  MeetingDay& day = batch.CurrentMeetingDay;
  day.Line = line;
  ParseMeetingDay(day);
  LoadMeetingDay(batch.DataDir, day);
  NoProgress quiet;
  const BatchLines built = RunDayBatch(batch, false, quiet, state.cache);
  if (built.Error) std::rethrow_exception(built.Error);
  ++m_stats.BatchDays;  // on the calling thread only
  return TakeFiguredDay(day, {});
}

void EngineRun::Produce(const YearPlan& plan, WorkerState& state, const HandOut* handOut,
                        YearOutput& out) {
  // The file only saves time: a store that cannot take it (read-only, full) still gets its
  // figures. It is written as the days come, its header last; no sync: a file cut short by a
  // crash fails its checksum and is computed again.
  const fs::path target = FiguresEngine::CacheFileOf(m_context.DataDir, plan.year);
  std::optional<TempFile> temp;
  if (plan.writeFile) {
    std::error_code error;
    fs::create_directories(target.parent_path(), error);
    temp.emplace(target.parent_path(), target.filename().string() + ".tmp");
    if (!temp->Opened() || !temp->Write(std::string(kFigureFileHeaderBytes, '\0'))) temp.reset();
  }
  std::vector<std::string> calendar;
  if (temp) calendar = m_fingerprints.ResultsDays(plan.year);
  std::vector<std::string> lines = plan.compute;
  lines.insert(lines.end(), calendar.begin(), calendar.end());
  std::sort(lines.begin(), lines.end());
  lines.erase(std::unique(lines.begin(), lines.end()), lines.end());
  const std::set<std::string> requested(plan.compute.begin(), plan.compute.end());
  const std::set<std::string> results(calendar.begin(), calendar.end());

  Careers& careers = state.CareersOf(m_horseCareers);
  const size_t slowBefore = careers.SlowRuns();
  bool fileGoing = temp.has_value();
  FigureFileWriter file([&](std::string_view bytes) { return temp->Write(bytes); });
  for (const std::string& line : lines) {
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      if (m_stop) return;
    }
    FiguredDay figured = m_byBatch ? BatchFigures(line, state) : [&] {
      MeetingDay day;
      day.Line = line;
      ParseMeetingDay(day);
      LoadDayFromFiles(m_context.DataDir, day, state.files);
      return FigureDay(day, careers, state.files);
    }();
    const bool result = results.count(line) > 0;
    const bool wanted = requested.count(line) > 0;
    if (!result && !wanted) continue;
    std::string encoded = result || !handOut ? EncodeFiguredDay(figured) : "";
    if (result && fileGoing) fileGoing = file.Add(encoded);
    if (handOut) {
      if (wanted) (*handOut)(figured);
    } else if (wanted && !result) {
      out.handed += encoded;
    } else if (wanted && !fileGoing) {
      // The file broke off: the worker computes the year again without it (see StartWorkers).
      out.fileFailed = true;
      return;
    }
  }
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_stats.SlowRuns += careers.SlowRuns() - slowBefore;
  }
  if (!temp) return;
  const std::string header = file.Header(plan.fingerprint);
  if (fileGoing && file.Days() == calendar.size() &&
      ::pwrite(temp->Descriptor(), header.data(), header.size(), 0) ==
          static_cast<ssize_t>(header.size()) &&
      temp->Close() && RenameFile(temp->Path(), target)) {
    temp->Keep();
    out.fileWritten = true;
    out.header = header;
    // The text files of the backtest's former cache are replaced by these.
    std::error_code error;
    fs::remove(target.parent_path() / ("Figures" + std::to_string(plan.year) + ".txt"), error);
  } else if (!handOut) {
    out.fileFailed = true;
  }
}

void EngineRun::HandOver(int year, YearOutput out) {
  std::unique_lock<std::mutex> lock(m_mutex);
  m_changed.wait(lock, [&] {
    return m_stop || year == m_currentYear || m_buffered + out.handed.size() <= kBufferedBytes;
  });
  m_buffered += out.handed.size();
  out.done = true;
  m_outputs[year] = std::move(out);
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
  std::vector<std::function<void(WorkerState&)>> preparation;
  if (m_table) {
    for (int year : m_rowYears) {
      preparation.push_back([this, year](WorkerState& state) { CompleteRows(year, state); });
    }
    for (const std::string& part : HorseIndexYearParts(m_context.DataDir)) {
      preparation.push_back([this, part](WorkerState&) { ReadCareers(part); });
    }
  }
  m_preparing = preparation.size();
  m_prepared = preparation.empty();
  for (auto& step : preparation) {
    m_tasks.push_back([this, threads, step = std::move(step)](WorkerState& state) {
      std::exception_ptr error;
      try {
        step(state);
      } catch (...) {
        error = std::current_exception();
      }
      std::unique_lock<std::mutex> lock(m_mutex);
      if (error && !m_prepareError) m_prepareError = error;
      if (--m_preparing > 0) return;
      // The last step done: every row is there to look the careers up in.
      lock.unlock();
      // The other workers wait for this step: it takes their threads' share.
      m_horseCareers.Resolve(*m_table, threads);
      m_table.reset();  // the careers hold copies of the rows they need
      lock.lock();
      m_prepared = true;
      m_changed.notify_all();
    });
  }
  for (const YearPlan& plan : m_plans) {
    if (!plan.Computes()) continue;
    m_tasks.push_back([this, &plan](WorkerState& state) {
      YearOutput out;
      try {
        {
          std::unique_lock<std::mutex> lock(m_mutex);
          m_changed.wait(lock, [&] { return m_stop || m_prepared; });
          if (m_prepareError) std::rethrow_exception(m_prepareError);
        }
        Produce(plan, state, nullptr, out);
        if (out.fileFailed) {
          // A store that cannot take the file: the requested days go over in memory instead.
          YearPlan withoutFile;
          withoutFile.year = plan.year;
          withoutFile.lines = plan.lines;
          withoutFile.compute = plan.compute;
          out = {};
          Produce(withoutFile, state, nullptr, out);
        }
      } catch (...) {
        out.error = std::current_exception();
      }
      HandOver(plan.year, std::move(out));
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

bool EngineRun::TakeYear(YearPlan& plan, const FiguresEngine::DayTaker& take, Progress& progress,
                         const std::function<bool()>& cancelled, WorkerState* inline_) {
  const bool going = TakeYearFrom(plan, take, progress, cancelled, inline_);
  // A year handed out keeps nothing mapped.
  plan.cachedDays.clear();
  plan.cached.reset();
  plan.cacheFile.reset();
  return going;
}

bool EngineRun::TakeYearFrom(const YearPlan& plan, const FiguresEngine::DayTaker& take,
                             Progress& progress, const std::function<bool()>& cancelled,
                             WorkerState* inline_) {
  progress.SetStatusText(std::to_string(plan.year));
  const fs::path file = FiguresEngine::CacheFileOf(m_context.DataDir, plan.year);
  if (plan.cached) ++m_stats.CachedYears;
  if (plan.Computes()) ++m_stats.ComputedYears;
  // The days read from a file and the days computed both come in line order: they are merged.
  std::map<std::string_view, std::string_view> fileDays = plan.cachedDays;
  auto next = fileDays.begin();
  bool going = true;
  auto fileDaysBefore = [&](std::optional<std::string_view> line) {
    for (; going && next != fileDays.end() && (!line || next->first < *line); ++next) {
      going = Deliver(DecodeOrThrow(next->second, file, m_decoded), take, progress, cancelled);
    }
    return going;
  };
  auto computed = [&](const FiguredDay& day) {
    if (!fileDaysBefore(day.Line)) return false;
    going = Deliver(day, take, progress, cancelled);
    return going;
  };

  if (inline_) {
    if (plan.Computes()) {
      YearOutput unused;
      const HandOut handOut = [&](FiguredDay& day) {
        if (going && !computed(day)) {
          std::lock_guard<std::mutex> lock(m_mutex);
          m_stop = true;  // Produce stops at the next day
        }
      };
      Produce(plan, *inline_, &handOut, unused);
    }
    return going && fileDaysBefore(std::nullopt);
  }
  if (!plan.Computes()) return fileDaysBefore(std::nullopt);

  // A computed year is taken whole once its worker is done: from the cache file it has written,
  // and from what it hands over.
  YearOutput out;
  {
    std::unique_lock<std::mutex> lock(m_mutex);
    m_currentYear = plan.year;
    m_changed.notify_all();
    m_changed.wait(lock, [&] { return m_outputs[plan.year].done; });
    out = std::move(m_outputs[plan.year]);
    m_outputs.erase(plan.year);
    m_buffered -= out.handed.size();
    m_changed.notify_all();
  }
  std::optional<MappedFile> written;
  std::optional<FigureFileContents> contents;
  if (out.fileWritten) {
    written = MappedFile::Open(file);
    if (written) contents = OpenWrittenFigureFile(written->Bytes(), out.header);
    if (!contents) throw KvError("the figure cache " + file.string() + " changed while in use");
    const std::set<std::string_view> requested(plan.lines.begin(), plan.lines.end());
    for (std::string_view day : contents->Days) {
      if (requested.count(LineOfEncoded(day))) fileDays.emplace(LineOfEncoded(day), day);
    }
    next = fileDays.begin();
  }
  // The handed days, in the order the worker made them.
  std::vector<std::pair<std::string_view, std::string_view>> handed;
  for (size_t at = 0; at + 4 <= out.handed.size();) {
    size_t size = 0;
    for (size_t i = 0; i < 4; ++i) {
      size |= static_cast<size_t>(static_cast<unsigned char>(out.handed[at + i])) << (8 * i);
    }
    if (size < 4 || size > out.handed.size() - at) break;
    const std::string_view day = std::string_view(out.handed).substr(at, size);
    handed.emplace_back(LineOfEncoded(day), day);
    at += size;
  }
  std::stable_sort(handed.begin(), handed.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  for (const auto& [line, day] : handed) {
    if (!computed(DecodeOrThrow(day, file, m_handed))) return false;
  }
  if (!fileDaysBefore(std::nullopt)) return false;
  if (out.error) std::rethrow_exception(out.error);
  return true;
}

bool EngineRun::Go(std::vector<std::string> lines, const FiguresEngine::DayTaker& take,
                   Progress& progress, const std::function<bool()>& cancelled) {
  // The workers read the program's lists at the same time: their lookup indexes are built now.
  for (const NameValueList* list :
       {&m_context.TrackVariantList, &m_context.RecordTimeList, &m_context.FurlongStdList}) {
    list->IndexOfName("");
  }
  unsigned threads = m_options.Threads;
  if (threads == 0) {
    threads = std::clamp(std::thread::hardware_concurrency(), 1u, FiguresOptions::kMaxThreads);
  }
  m_stats.Threads = threads;
  Plan(std::move(lines), threads);
  size_t dayCount = 0;
  for (const YearPlan& plan : m_plans) dayCount += plan.lines.size();
  progress.SetMax(static_cast<int>(dayCount));

  if (threads == 1 || m_byBatch) {
    WorkerState state(m_context);
    PrepareInline(state);
    for (YearPlan& plan : m_plans) {
      if (!TakeYear(plan, take, progress, cancelled, &state)) return false;
    }
    return true;
  }

  StartWorkers(threads);
  struct Joiner {
    EngineRun& run;
    ~Joiner() { run.Stop(); }
  } joiner{*this};
  for (YearPlan& plan : m_plans) {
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
