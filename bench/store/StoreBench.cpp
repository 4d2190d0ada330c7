// Files a season-sized stream of final results (about 3,500 races and 48,000 runners) three
// ways and prints the times: batched (one StoreBatch per delivered file, as the import does),
// record by record (the single-record writers, on the first days of the season only, then
// extrapolated), and a plain copy of the delivered bytes into files (each replaced atomically, as
// the store does). Copy and batched run three times, alternating, and the fastest run of each
// counts. Each line also gives the processor time (in the program and in the kernel) and the
// bytes written: delivered one file per race day, every day rewrites its meetings' files whole,
// about five times the delivered bytes, each file waited for on disk. Peak memory from getrusage.
//
// Goals: batched within 4 x the copy, and at least 100 x faster than record by record.
//
//   bench_StoreBench [days filed record by record, default 8: the first block of three meetings]

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>
#include <unordered_set>
#include <vector>

#include "platform/FileIo.h"
#include "store/Calendar.h"
#include "store/HorseIndex.h"
#include "store/JvRecord.h"
#include "store/ResultsFiles.h"
#include "store/StoreBatch.h"
#include "store/StoreEncoding.h"
#include "store/StorePaths.h"

namespace kv {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kRounds = 3;

// A blank record of `length` bytes ending in CR LF, with fields set by 1-based position.
class Record {
 public:
  Record(const char* type, size_t length) : m_bytes(length, ' ') {
    m_bytes.replace(0, 2, type);
    m_bytes.replace(length - 2, 2, "\r\n");
  }
  Record& Set(size_t pos, std::string_view value) {
    m_bytes.replace(pos - 1, value.size(), value);
    return *this;
  }
  Record& SetNumber(size_t pos, int value, int width) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%0*d", width, value);
    return Set(pos, buffer);
  }
  const std::string& bytes() const { return m_bytes; }

 private:
  std::string m_bytes;
};

// A fresh folder under the temp folder, removed at the end.
class ScratchDir {
 public:
  explicit ScratchDir(const char* name)
      : m_path(fs::temp_directory_path() / (std::string("kelvane-bench-") + name + "-" +
                                            std::to_string(std::random_device{}()))) {
    fs::create_directories(m_path);
  }
  ~ScratchDir() {
    std::error_code error;
    fs::remove_all(m_path, error);
  }
  const fs::path& path() const { return m_path; }

 private:
  fs::path m_path;
};

// One delivered file: all records of one type for one race day.
struct Delivered {
  std::string content;
  size_t recordLength;
};

struct Season {
  std::vector<Delivered> files;   // RA file then SE file of each race day
  std::vector<Delivered> blocks;  // RA file then SE file of each four-week block of meetings
  size_t races = 0;
  size_t runners = 0;
  size_t bytes = 0;
};

// 12 blocks of 4 weekends, three meetings of 8 days each per block, 12 races a day, 8-18
// runners a race drawn from 10,000 horses of ten birth years.
Season MakeSeason() {
  const char* triples[6][3] = {{"06", "09", "07"}, {"05", "08", "03"}, {"06", "09", "10"},
                               {"05", "08", "04"}, {"01", "07", "04"}, {"02", "10", "03"}};
  std::mt19937 random(2019);
  std::vector<int> meetingOf(11, 0);
  Season season;
  auto first = std::chrono::sys_days{ParseYmd("20190105").value()};
  for (int block = 0; block < 12; ++block) {
    const auto& courses = triples[block % 6];
    int meetings[3];
    for (int c = 0; c < 3; ++c) meetings[c] = ++meetingOf[std::atoi(courses[c])];
    for (int day = 1; day <= 8; ++day) {
      int weekend = (day - 1) / 2;
      std::string date =
          FormatYmd(first + std::chrono::days{(block * 4 + weekend) * 7 + (day - 1) % 2});
      Delivered races{{}, 1272};
      Delivered runners{{}, 555};
      for (int c = 0; c < 3; ++c) {
        for (int race = 1; race <= 12; ++race) {
          Record ra("RA", 1272);
          ra.Set(3, "7").Set(4, date).Set(12, date).Set(20, courses[c]);
          ra.SetNumber(22, meetings[c], 2).SetNumber(24, day, 2).SetNumber(26, race, 2);
          ra.Set(28, (day - 1) % 2 == 0 ? "6" : "7").Set(600, "RACE DETAILS");
          races.content += ra.bytes();
          ++season.races;
          int field = std::uniform_int_distribution<>(8, 18)(random);
          for (int horse = 1; horse <= field; ++horse) {
            int id = std::uniform_int_distribution<>(0, 9999)(random);
            char registration[16];
            std::snprintf(registration, sizeof registration, "%04d10%04d", 2009 + id / 1000, id);
            Record se("SE", 555);
            se.Set(3, "7").Set(4, date).Set(12, date).Set(20, courses[c]);
            se.SetNumber(22, meetings[c], 2).SetNumber(24, day, 2).SetNumber(26, race, 2);
            se.SetNumber(28, (horse + 1) / 2, 1).SetNumber(29, horse, 2).Set(31, registration);
            se.Set(300, "RUNNER RESULT");
            runners.content += se.bytes();
            ++season.runners;
          }
        }
      }
      season.bytes += races.content.size() + runners.content.size();
      season.files.push_back(std::move(races));
      season.files.push_back(std::move(runners));
    }
    Delivered races{{}, 1272};
    Delivered runners{{}, 555};
    for (size_t f = season.files.size() - 16; f < season.files.size(); f += 2) {
      races.content += season.files[f].content;
      runners.content += season.files[f + 1].content;
    }
    season.blocks.push_back(std::move(races));
    season.blocks.push_back(std::move(runners));
  }
  return season;
}

// Folders made so far, told apart by their text as the import's routing does.
using MadeFolders = std::unordered_set<std::string>;

// The final-results routing of the import: calendar + SR for races, horse index + SU for runners.
template <class Writers>
void Route(const fs::path& home, std::string_view record, Writers& w, MadeFolders& made) {
  auto makeFolderOf = [&](const fs::path& name) {
    const std::string& text = name.native();
    std::string folder = text.substr(0, text.find_last_of('/'));
    if (made.count(folder) == 0 && MakeFolders(folder)) made.insert(std::move(folder));
  };
  if (record.compare(0, 2, "RA") == 0) {
    auto sr = StoreFileName(home, StoreFile::ResultRaces, record);
    makeFolderOf(*sr);
    w.AddCalendarRace(record, CalendarFile(home));
    w.WriteResultRace(record, *sr);
  } else {
    auto pair = HorseIndexName(home, RegistrationNumber(record));
    makeFolderOf(*pair);
    w.AddHorseRun(record, *pair);
    auto su = StoreFileName(home, StoreFile::ResultRunners, record);
    makeFolderOf(*su);
    w.WriteResultRunner(record, *su);
  }
}

struct SingleWriters {
  explicit SingleWriters(const fs::path& home) : sei(home), cal(home), uma(home) {}
  void WriteResultRace(std::string_view r, const fs::path& n) { sei.WriteResultRace(r, n); }
  void WriteResultRunner(std::string_view r, const fs::path& n) { sei.WriteResultRunner(r, n); }
  void AddCalendarRace(std::string_view r, const fs::path& n) { cal.AddCalendarRace(r, n); }
  void AddHorseRun(std::string_view r, const fs::path& n) { uma.AddHorseRun(r, n); }
  ResultsFiles sei;
  Calendar cal;
  HorseIndex uma;
};

size_t Records(const std::vector<Delivered>& files) {
  size_t count = 0;
  for (const auto& f : files) count += f.content.size() / f.recordLength;
  return count;
}

// Processor time used so far: in the program and in the kernel (file system work).
struct Cpu {
  double user = 0;
  double system = 0;
};

Cpu CpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  auto seconds = [](const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; };
  return Cpu{seconds(usage.ru_utime), seconds(usage.ru_stime)};
}

// Bytes this process has handed to write calls so far (Linux: /proc/self/io); 0 elsewhere.
double WrittenBytes() {
  std::ifstream io("/proc/self/io");
  std::string name;
  double value = 0;
  while (io >> name >> value) {
    if (name == "wchar:") return value;
  }
  return 0;
}

struct Timing {
  double wall = 0;  // 0: not measured yet
  Cpu cpu;
  double written = 0;  // bytes written
};

template <class Body>
Timing Timed(Body body) {
  Cpu before = CpuSeconds();
  double writtenBefore = WrittenBytes();
  auto start = Clock::now();
  body();
  Timing timing{std::chrono::duration<double>(Clock::now() - start).count(), CpuSeconds(),
                WrittenBytes() - writtenBefore};
  timing.cpu.user -= before.user;
  timing.cpu.system -= before.system;
  return timing;
}

Timing Faster(const Timing& best, const Timing& next) {
  return best.wall == 0 || next.wall < best.wall ? next : best;
}

// "cpu 0.123 s = 0.100 user + 0.023 system"
std::string CpuText(const Cpu& cpu) {
  char text[96];
  std::snprintf(text, sizeof text, "cpu %.3f s = %.3f user + %.3f system", cpu.user + cpu.system,
                cpu.user, cpu.system);
  return text;
}

// The batched filing rewrites whole store files, so it writes several times the delivered bytes;
// the last column says how many.
void PrintWays(const Timing& copy, const Timing& batched, size_t records) {
  std::printf("  plain copy        %7.3f s %9.0f records/s  (%s; wrote %.0f MB)\n", copy.wall,
              records / copy.wall, CpuText(copy.cpu).c_str(), copy.written / 1e6);
  std::printf(
      "  batched           %7.3f s %9.0f records/s  %.2f x the copy  (%s; wrote %.0f MB, %.1f x)\n",
      batched.wall, records / batched.wall, batched.wall / copy.wall, CpuText(batched.cpu).c_str(),
      batched.written / 1e6, copy.written > 0 ? batched.written / copy.written : 0.0);
}

long PeakKilobytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

int Main(int argc, char** argv) {
  int singleDays = argc > 1 ? std::atoi(argv[1]) : 8;
  Season season = MakeSeason();
  size_t records = Records(season.files);
  long baseline = PeakKilobytes();
  std::printf("season: %zu races, %zu runners, %.1f MB delivered\n", season.races, season.runners,
              season.bytes / 1e6);

  // Each way is run `kRounds` times, alternating, and its fastest run counts: the disk is shared
  // with whatever else the machine does, and a slow run says more about that than about us.
  auto copy = [&](const std::vector<Delivered>& delivered, const char* name) {
    ScratchDir home(name);
    return Timed([&] {
      for (size_t i = 0; i < delivered.size(); ++i) {
        WriteFileAtomically(home.path() / ("delivered" + std::to_string(i) + ".jvd"),
                            delivered[i].content);
      }
    });
  };
  size_t storeBytes = 0;
  auto batched = [&](const std::vector<Delivered>& delivered, const char* name) {
    ScratchDir home(name);
    Timing timing = Timed([&] {
      MadeFolders made;
      for (const auto& file : delivered) {
        StoreBatch batch(home.path());
        for (size_t at = 0; at + file.recordLength <= file.content.size();
             at += file.recordLength) {
          Route(home.path(), std::string_view(file.content).substr(at, file.recordLength), batch,
                made);
        }
        batch.Flush();
      }
    });
    storeBytes = 0;
    for (auto& item : fs::recursive_directory_iterator(home.path())) {
      if (item.is_regular_file()) storeBytes += item.file_size();
    }
    return timing;
  };
  Timing dayCopy, dayBatched, blockCopy, blockBatched;
  for (int round = 0; round < kRounds; ++round) {
    dayCopy = Faster(dayCopy, copy(season.files, "copy-days"));
    dayBatched = Faster(dayBatched, batched(season.files, "batched-days"));
    blockCopy = Faster(blockCopy, copy(season.blocks, "copy-blocks"));
    blockBatched = Faster(blockBatched, batched(season.blocks, "batched-blocks"));
  }
  long batchedPeak = PeakKilobytes();

  // Record by record on the first days only: each record reads and rewrites its files whole, so
  // the cost per record grows with the meeting files; the extrapolation is a lower bound.
  std::vector<Delivered> subset(
      season.files.begin(),
      season.files.begin() +
          std::min<size_t>(2 * static_cast<size_t>(singleDays), season.files.size()));
  size_t subsetRecords = Records(subset);
  ScratchDir singleHome("single");
  double single =
      Timed([&] {
        SingleWriters writers(singleHome.path());
        MadeFolders made;
        for (const auto& file : subset) {
          for (size_t at = 0; at + file.recordLength <= file.content.size();
               at += file.recordLength) {
            Route(singleHome.path(), std::string_view(file.content).substr(at, file.recordLength),
                  writers, made);
          }
        }
      }).wall;
  double singleSeason = single / static_cast<double>(subsetRecords) * static_cast<double>(records);

  std::printf("delivered as one file per race day and record type (%zu files), best of %d:\n",
              season.files.size(), kRounds);
  PrintWays(dayCopy, dayBatched, records);
  std::printf(
      "delivered as one file per four-week block and record type (%zu files), best of %d:\n",
      season.blocks.size(), kRounds);
  PrintWays(blockCopy, blockBatched, records);
  std::printf("  store after the season: %.1f MB\n", storeBytes / 1e6);
  std::printf("record by record    %7.3f s for the first %d days (%zu records) %9.0f records/s\n",
              single, singleDays, subsetRecords, subsetRecords / single);
  std::printf("  extrapolated to the season >= %.0f s: %.0f x the batched day files\n",
              singleSeason, singleSeason / dayBatched.wall);
  std::printf("peak memory: %ld MB with the season in memory, %ld MB after batched filing\n",
              baseline / 1024, batchedPeak / 1024);
  return 0;
}

}  // namespace
}  // namespace kv

int main(int argc, char** argv) { return kv::Main(argc, argv); }
