#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <iterator>
#include <random>

#include "platform/FileIo.h"
#include "platform/KvError.h"
#include "store/Calendar.h"
#include "store/EntriesFiles.h"
#include "store/FlushBehind.h"
#include "store/HorseIndex.h"
#include "store/JvRecord.h"
#include "store/ResultsFiles.h"
#include "store/StoreBatch.h"
#include "store/StoreEncoding.h"
#include "store/StoreFixtures.h"
#include "store/StorePaths.h"
#include "support/ReplacedFiles.h"
#include "support/TempDir.h"

namespace kv {
namespace {

namespace fs = std::filesystem;

// A random stream of race and runner records of every data kind the store files: corrections
// with older, equal and newer creation dates, exact duplicates, days out of order, several
// meetings and courses sharing days, horses drawn after their entries.
std::vector<std::string> RandomStream(unsigned seed, int count) {
  std::mt19937 random(seed);
  auto pick = [&](int low, int high) { return std::uniform_int_distribution<>(low, high)(random); };
  // A JRA day has at most three courses, one per slot group; 福島/新潟 arriving before the main
  // eastern course are moved to the third slot.
  const char* courses[2][5] = {{"05", "08", "03", "44", "A6"}, {"06", "09", "04", "44", "A6"}};
  const char* created[] = {"20190601", "20190602", "20190603"};
  auto first = std::chrono::sys_days{ParseYmd("20190406").value()};
  std::vector<std::string> stream;
  while (static_cast<int>(stream.size()) < count) {
    if (!stream.empty() && pick(0, 9) == 0) {  // an exact duplicate of an earlier record
      stream.push_back(stream[static_cast<size_t>(pick(0, static_cast<int>(stream.size()) - 1))]);
      continue;
    }
    int meeting = pick(1, 2);
    std::string course = courses[meeting - 1][pick(0, 4)];
    int day = pick(1, 4);
    std::string date = FormatYmd(first + std::chrono::days{meeting * 14 + day});
    bool jra = course != "44" && course != "A6";
    char kinds[] = {'7', '1', '2'};
    char kind = jra ? kinds[pick(0, 2)] : (course == "44" ? 'A' : 'B');
    std::string tag(1, 'T');
    tag += std::to_string(pick(0, 3));
    const char* made = created[pick(0, 2)];
    int race = pick(1, 12);
    if (pick(0, 2) == 0) {
      stream.push_back(test::Race({.date = date,
                                   .course = course,
                                   .meeting = meeting,
                                   .day = day,
                                   .race = race,
                                   .created = made,
                                   .kind = kind,
                                   .tag = tag}));
    } else {
      int horse = kind == '1' && pick(0, 1) == 0 ? 0 : pick(1, 8);
      std::string registration = (pick(0, 1) == 0 ? "2016" : "2017") + std::string("1000") +
                                 std::to_string(10 + pick(0, 20));
      std::string name{'\x83', static_cast<char>(0x41 + pick(0, 9))};
      stream.push_back(test::Runner({.date = date,
                                     .course = course,
                                     .meeting = meeting,
                                     .day = day,
                                     .race = race,
                                     .horse = horse,
                                     .registration = registration,
                                     .created = made,
                                     .kind = kind,
                                     .name = name,
                                     .tag = tag}));
    }
  }
  return stream;
}

// The import's routing, for either the single-record writers or a batch.
template <class Writers>
void Route(const fs::path& home, const std::string& record, Writers& w) {
  char kind = DataKind(record)[0];
  bool race = record.compare(0, 2, "RA") == 0;
  auto name = [&](StoreFile file) {
    fs::path n = *StoreFileName(home, file, record);
    MakeFolders(n.parent_path());
    return n;
  };
  auto horse = [&] {
    fs::path pair = *HorseIndexName(home, RegistrationNumber(record));
    MakeFolders(pair.parent_path());
    w.AddHorseRun(record, pair);
  };
  if (race) {
    if (kind == '7') {
      fs::path sr = name(StoreFile::ResultRaces);
      w.AddCalendarRace(record, CalendarFile(home));
      w.WriteResultRace(record, sr);
    } else if (kind == '1' || kind == '2') {
      w.WriteEntryRace(record, name(StoreFile::EntryRaces));
    } else {
      w.WriteOtherRace(record,
                       name(kind == 'A' ? StoreFile::LocalRaces : StoreFile::OverseasRaces));
    }
    return;
  }
  if (kind == '7') {
    horse();
    w.WriteResultRunner(record, name(StoreFile::ResultRunners));
  } else if (kind == '1' || kind == '2') {
    w.WriteEntryRunner(record, name(StoreFile::EntryRunners));
  } else {
    horse();
    w.WriteOtherRunner(record,
                       name(kind == 'A' ? StoreFile::LocalRunners : StoreFile::OverseasRunners));
  }
}

struct SingleWriters {
  explicit SingleWriters(const fs::path& home) : sei(home), deuma(home), cal(home), uma(home) {}
  void WriteResultRace(std::string_view r, const fs::path& n) { sei.WriteResultRace(r, n); }
  void WriteResultRunner(std::string_view r, const fs::path& n) { sei.WriteResultRunner(r, n); }
  void WriteOtherRace(std::string_view r, const fs::path& n) { sei.WriteOtherRace(r, n); }
  void WriteOtherRunner(std::string_view r, const fs::path& n) { sei.WriteOtherRunner(r, n); }
  void WriteEntryRace(std::string_view r, const fs::path& n) { deuma.WriteEntryRace(r, n); }
  void WriteEntryRunner(std::string_view r, const fs::path& n) { deuma.WriteEntryRunner(r, n); }
  void AddCalendarRace(std::string_view r, const fs::path& n) { cal.AddCalendarRace(r, n); }
  void AddHorseRun(std::string_view r, const fs::path& n) { uma.AddHorseRun(r, n); }
  ResultsFiles sei;
  EntriesFiles deuma;
  Calendar cal;
  HorseIndex uma;
};

void FileOneByOne(const fs::path& home, const std::vector<std::string>& stream) {
  SingleWriters writers(home);
  for (const auto& record : stream) Route(home, record, writers);
}

// Delivered files of random sizes, each filed by a batch of its own, or all by one batch that is
// flushed after each of them as an import does: the calendar and horse index then stay held across
// the flushes and are written now and then only, and at the end; the line files are written at
// once or handed to a writer behind while the next files are filed. With a small `indexShare` the
// pairs outgrow it and are written and let go at the flushes in between.
void FileInBatches(const fs::path& home, const std::vector<std::string>& stream, unsigned seed,
                   bool oneBatch = false, size_t indexShare = StoreBatch::kHeldIndexBytes) {
  std::mt19937 random(seed);
  size_t at = 0;
  FlushBehind behind;
  std::unique_ptr<StoreBatch> batch;
  while (at < stream.size()) {
    size_t size = std::uniform_int_distribution<size_t>(1, 80)(random);
    if (!batch || !oneBatch) {
      batch = std::make_unique<StoreBatch>(home);
      batch->SetHeldIndexBytes(indexShare);
    }
    for (size_t i = at; i < std::min(stream.size(), at + size); ++i) {
      Route(home, stream[i], *batch);
    }
    at += size;
    const unsigned way = oneBatch && at < stream.size() ? random() % 4 : 0;
    if (way == 0) {
      batch->Flush();
    } else if (way == 1) {
      StoreBatch::FlushTogether({batch.get()}, StoreBatch::Scope::LineFiles);
    } else {
      StoreBatch::HandOverTogether({batch.get()}, behind);
    }
  }
}

TEST(BatchEquivalence, BatchedAndRecordByRecordStoresAreByteIdentical) {
  for (unsigned seed : {1u, 2u, 3u}) {
    std::vector<std::string> stream = RandomStream(seed, 700);
    TempDir single;
    FileOneByOne(single.path(), stream);
    auto expected = test::Snapshot(single.path());
    ASSERT_GT(expected.size(), 20u);  // SR, SU, DE, DU, SL, UL, SF, UF, calendar, horse pairs
    for (int way = 0; way < 3; ++way) {
      const bool oneBatch = way > 0;
      TempDir batched;
      FileInBatches(batched.path(), stream, seed, oneBatch,
                    way == 2 ? 4096 : StoreBatch::kHeldIndexBytes);
      auto actual = test::Snapshot(batched.path());
      ASSERT_EQ(actual.size(), expected.size()) << seed;
      for (const auto& [file, bytes] : expected) {
        EXPECT_TRUE(actual[file] == bytes) << "seed " << seed
                                           << (way == 0   ? ": "
                                               : way == 1 ? ", one batch: "
                                                          : ", small index: ")
                                           << file << " differs";
      }
    }
  }
}

TEST(BatchEquivalence, FilingTheSameRecordsAgainChangesNoByte) {
  std::vector<std::string> stream = RandomStream(11, 500);
  TempDir batched;
  FileInBatches(batched.path(), stream, 5);
  auto once = test::Snapshot(batched.path());
  FileInBatches(batched.path(), stream, 6);
  EXPECT_TRUE(test::Snapshot(batched.path()) == once);

  TempDir single;
  FileOneByOne(single.path(), stream);
  auto first = test::Snapshot(single.path());
  FileOneByOne(single.path(), stream);
  EXPECT_TRUE(test::Snapshot(single.path()) == first);
  EXPECT_TRUE(first == once);
}

// Writes past `bytes` fail (EFBIG) while it stands, as on a full disk.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &m_before);
    m_signal = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = m_before;
    limit.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &m_before);
    std::signal(SIGXFSZ, m_signal);
  }

 private:
  rlimit m_before{};
  void (*m_signal)(int) = nullptr;
};

// A write behind that fails is the error of every later flush of the batch, and nothing is
// written after it: neither the lines filed since nor the calendar that would point at them.
TEST(BatchEquivalence, AFailedWriteBehindStopsEveryLaterWrite) {
  TempDir home;
  const fs::path folder = home.path() / "Data/S_DATA/2019";
  MakeFolders(folder);
  const std::string first = test::Race({.race = 1});
  const std::string second = test::Race({.race = 2});
  const fs::path name = *StoreFileName(home.path(), StoreFile::ResultRaces, first);
  const fs::path calendar = CalendarFile(home.path());
  FlushBehind behind;
  StoreBatch batch(home.path());
  ASSERT_TRUE(batch.FileResultRace(first, calendar, name));
  {
    FileSizeLimit limit(100);
    StoreBatch::HandOverTogether({&batch}, behind);
    EXPECT_THROW(behind.Wait(), KvError);
  }
  ASSERT_TRUE(batch.FileResultRace(second, calendar, name));
  try {
    batch.Flush();
    FAIL() << "expected the write's error";
  } catch (const KvError& e) {
    EXPECT_EQ(std::string(e.what()),
              "Cannot create " + WithDat(name).string() + " (File too large)");
  }
  EXPECT_EQ(std::distance(fs::directory_iterator(folder), {}), 0) << "no file, no temporary";
  EXPECT_FALSE(fs::exists(calendar));
}

// A delivered file filed again passes a race through its earlier version and back: the file ends
// as it was and is not replaced (not even by the same bytes).
TEST(BatchEquivalence, AFileThatEndsAsItWasLoadedIsNotRewritten) {
  TempDir home;
  MakeFolders(home.path() / "Data/S_DATA/2019");
  const std::string first = test::Race({.created = "20190601", .tag = "T1"});
  const std::string second = test::Race({.created = "20190601", .tag = "T2"});
  const fs::path name = *StoreFileName(home.path(), StoreFile::ResultRaces, first);
  auto fileAll = [&](const std::vector<std::string>& records) {
    StoreBatch batch(home.path());
    for (const auto& record : records) batch.WriteResultRace(record, name);
    const size_t held = batch.HeldFiles();
    batch.Flush();
    return held;
  };
  EXPECT_EQ(fileAll({first, second}), 1u);
  const auto bytes = test::Snapshot(home.path());
  {
    test::ReplacedFiles replaced(home.path());
    EXPECT_EQ(fileAll({first}), 1u);  // the earlier version alone does change the file ...
    EXPECT_EQ(fileAll({second}), 1u);
    EXPECT_EQ(replaced.Names().size(), 1u);
  }
  test::ReplacedFiles replaced(home.path());
  EXPECT_EQ(fileAll({first, second}), 0u);  // ... and through it and back leaves nothing to write
  EXPECT_TRUE(test::Snapshot(home.path()) == bytes);
  EXPECT_TRUE(replaced.Names().empty());
}

TEST(BatchEquivalence, ABatchWritesNothingUntilFlush) {
  TempDir home;
  MakeFolders(home.path() / "Data/S_DATA/2019");
  StoreBatch batch(home.path());
  std::string race = test::Race({});
  batch.WriteResultRace(race, *StoreFileName(home.path(), StoreFile::ResultRaces, race));
  batch.AddCalendarRace(race, CalendarFile(home.path()));
  EXPECT_EQ(batch.HeldFiles(), 2u);
  EXPECT_TRUE(test::Snapshot(home.path()).empty());
  batch.Flush();
  EXPECT_EQ(batch.HeldFiles(), 0u);
  EXPECT_EQ(test::Snapshot(home.path()).size(), 2u);
}

}  // namespace
}  // namespace kv
