/*
 * Files runs of horses into an index pair and compares the bytes on disk with the runs read back.
 * The .idx file maps a horse's last six digits to its first block; the .dat file chains 256-byte
 * blocks, each naming its horse, the total of runs, its place in the chain and the next block.
 * Runs enter through HorseIndex, or in bulk through a StoreBatch that is then flushed, and come
 * back through ResultsFiles.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>

#include "platform/FileIo.h"
#include "platform/KvError.h"
#include "store/HorseIndex.h"
#include "store/JvRecord.h"
#include "store/ResultsFiles.h"
#include "store/StoreBatch.h"
#include "store/StoreEncoding.h"
#include "store/StoreFixtures.h"
#include "store/StorePaths.h"
#include "store/StoreReport.h"
#include "support/TempDir.h"

namespace kv {
namespace {

using test::Runner;
namespace fs = std::filesystem;

constexpr const char* kHorse = "2016104123";

// Dates lie a week apart, so runs of one horse differ and a rising i means a rising date. For i =
// 1 the result is 13 January 2018, day 2, race 2, horse 2.
std::string RunOnDay(int i, const char* registration = kHorse) {
  auto first = std::chrono::sys_days{ParseYmd("20180106").value()};
  std::string date = FormatYmd(first + std::chrono::days{7 * i});
  return Runner({.date = date,
                 .day = 1 + i % 8,
                 .race = 1 + i % 12,
                 .horse = 1 + i % 18,
                 .registration = registration});
}

// The constructor makes only the folder, so a test can tell whether a refused run created the
// files.
class HorseIndexTest : public ::testing::Test {
 protected:
  HorseIndexTest() { MakeFolders(pair.parent_path()); }
  std::string Idx() { return test::FileBytes(pair.string() + ".idx"); }
  std::string Dat() { return test::FileBytes(pair.string() + ".dat"); }
  std::vector<std::string> Runs(const char* registration = kHorse) {
    std::vector<std::string> runs;
    sei.HorseRuns(registration, runs);
    return runs;
  }

  TempDir home;
  StoreReport report;
  HorseIndex uma{home.path(), &report};
  ResultsFiles sei{home.path(), &report};
  fs::path pair = *HorseIndexName(home.path(), kHorse);
};

// A code is 12 hex digits: five for the date, one for flags, two for the course, and one each for
// meeting, day, race and horse. In the second case the flag D is 8 for a letter course, 4 for a
// horse number of 16 or more and 1 for 16 taken off the meeting. So A6 becomes 16, meeting 17
// becomes 1, race 11 becomes B and horse 18 becomes 2.
TEST(RunCode, FlagsCarryLetterCoursesHighMeetingsAndHighHorseNumbers) {
  const std::tuple<test::RunnerFields, const char*, const char*> cases[] = {
      {{.course = "05", .meeting = 3, .day = 1, .race = 1, .horse = 7},
       "0AA920053117",
       "201907200503010107"},
      {{.course = "A6", .meeting = 17, .day = 2, .race = 11, .horse = 18},
       "0AA92D1612B2",
       "20190720A617021118"},
      {{.course = "44", .meeting = 0, .day = 0, .race = 9, .horse = 16},
       "0AA924440090",
       "201907204400000916"},
      {{.course = "O4", .meeting = 2, .day = 3, .race = 4, .horse = 5},
       "0AA928F42345",
       "20190720O402030405"},  // O, the fifteenth letter, is the last one a digit can carry
      {{.course = "P1", .meeting = 1, .day = 1, .race = 1, .horse = 1},
       "0AA928011111",
       "201907200101010101"},  // a letter after O keeps only "0"
  };
  for (const auto& [fields, code, key] : cases) {
    EXPECT_EQ(ResultsFiles::MakeRunCode(Runner(fields)), code);
    EXPECT_EQ(ResultsFiles::DecodeRunCode(code), key);
  }
  EXPECT_EQ(ResultsFiles::DecodeRunCode(""), "");
  EXPECT_EQ(ResultsFiles::DecodeRunCode("0AA92D1612BZ"), "");
  std::string whyNot;
  EXPECT_EQ(ResultsFiles::MakeRunCode(Runner({.meeting = 64}), &whyNot), "");
  EXPECT_NE(whyNot.find("meeting"), std::string::npos);
  // One hex digit and one flag bit reach horse 31, so 32 has no code.
  EXPECT_EQ(ResultsFiles::MakeRunCode(Runner({.horse = 32})), "");
  EXPECT_EQ(ResultsFiles::MakeRunCode(Runner({.course = "5A"})), "");
  EXPECT_EQ(ResultsFiles::MakeRunCode(Runner({.date = "20190732"})), "");
}

TEST_F(HorseIndexTest, FirstRunMakesAnIndexEntryAndOneBlock) {
  std::string run = RunOnDay(0);
  ASSERT_TRUE(uma.AddHorseRun(run, pair));
  // Three bytes hold 104123, two digits to a byte, and two more hold the number of the first
  // block, 0.
  EXPECT_EQ(BytesToHex(Idx()), "1041230000");
  std::string dat = Dat();
  ASSERT_EQ(dat.size(), 256u);
  // The header reads horse 104123, one run in all, first block of the chain, and next block 0,
  // which ends the chain. Six-byte run codes follow from offset 7.
  EXPECT_EQ(BytesToHex(dat.substr(0, 7)), "10412301010000");
  EXPECT_EQ(BytesToHex(dat.substr(7, 6)), ResultsFiles::MakeRunCode(run));
  EXPECT_EQ(dat.find_first_not_of('\0', 13), std::string::npos);
  std::vector<std::string> entries;
  uma.ReadHorseIndex(entries, pair);
  EXPECT_EQ(entries, std::vector<std::string>{"104123=0000"});

  // The same run again changes neither file.
  std::string idx = Idx();
  EXPECT_TRUE(uma.AddHorseRun(run, pair));
  EXPECT_EQ(Idx(), idx);
  EXPECT_EQ(Dat(), dat);
}

TEST_F(HorseIndexTest, TheFortySecondRunOpensASecondBlockAndRunsComeBackByDate) {
  // Another horse owns block 0, so this horse's chain starts at block 1.
  uma.AddHorseRun(RunOnDay(0, "2016999999"), pair);
  std::vector<int> order(45);
  std::iota(order.begin(), order.end(), 0);
  std::shuffle(order.begin(), order.end(), std::mt19937(7));
  std::vector<std::string> expected;
  // A block has room for 41 codes, (256 - 7) / 6 rounded down, so 42 runs fill block 1 and put one
  // in block 2. The shuffle ensures that the date order checked below cannot come from the order
  // of filing.
  for (int k = 0; k < 42; ++k) ASSERT_TRUE(uma.AddHorseRun(RunOnDay(order[k]), pair));
  std::string dat = Dat();
  ASSERT_EQ(dat.size(), 3u * 256u);
  EXPECT_EQ(BytesToHex(dat.substr(256, 7)),
            "104123"
            "2A"
            "01"
            "0002");  // 42 runs, next 2
  // The count 2A, or 42, is the total of the whole chain and stands in both blocks, so adding a
  // run also changes the header of the earlier block.
  EXPECT_EQ(BytesToHex(dat.substr(512, 7)),
            "104123"
            "2A"
            "02"
            "0000");
  EXPECT_EQ(dat.find_first_not_of('\0', 512 + 13), std::string::npos);  // one run in block 2

  for (int k = 42; k < 45; ++k) uma.AddHorseRun(RunOnDay(order[k]), pair);
  for (int i = 0; i < 45; ++i) expected.push_back(ResultsFiles::MakeRunCode(RunOnDay(i)));
  std::vector<std::string> runs;
  EXPECT_EQ(sei.HorseRuns(kHorse, runs), 45);
  EXPECT_EQ(runs, expected);
  EXPECT_EQ(ResultsFiles::DecodeRunCode(runs[44]), RunKey(RunOnDay(44)));
  EXPECT_EQ(Runs("2016999999").size(), 1u);
}

TEST_F(HorseIndexTest, HorsesWithoutIndexGiveNoRuns) {
  std::vector<std::string> runs{"kept"};
  EXPECT_EQ(sei.HorseRuns(kHorse, runs), 0);
  EXPECT_EQ(runs, std::vector<std::string>{"kept"});  // no index file: list untouched
  uma.AddHorseRun(RunOnDay(0), pair);
  EXPECT_EQ(sei.HorseRuns("2016000000", runs), 0);
  EXPECT_TRUE(runs.empty());
  EXPECT_EQ(sei.HorseRuns("../.000000", runs), 0);
}

TEST_F(HorseIndexTest, BrokenChainsStopWithAnError) {
  uma.AddHorseRun(RunOnDay(0, "2016999999"), pair);
  for (int i = 0; i < 42; ++i) uma.AddHorseRun(RunOnDay(i), pair);  // blocks 1 -> 2
  std::string good = Dat();
  // Overwrites one block's two-byte link, high byte first, starting from the good bytes so that
  // faults do not add up.
  auto damage = [&](size_t block, uint32_t next) {
    std::string dat = good;
    dat[block * 256 + 5] = static_cast<char>(next >> 8);
    dat[block * 256 + 6] = static_cast<char>(next & 0xFF);
    WriteFileAtomically(pair.string() + ".dat", dat);
  };
  // Only blocks 0 to 2 exist. A link from 2 to 1 closes a loop, and 9 lies past the end. So does
  // 0x0100, whose low byte is 0 and would pass for the end of the chain if the high byte were
  // ignored.
  const std::pair<uint32_t, const char*> faults[] = {
      {1, "loop"}, {9, "past the end"}, {0x0100, "past the end"}};
  const std::string sixDigits = std::string(kHorse).substr(4);
  std::vector<std::string> whole;
  EXPECT_TRUE(HorseIndexPair(pair).RunsOfWholeChain(sixDigits, whole));
  EXPECT_EQ(whole, HorseIndexPair(pair).Runs(sixDigits));
  EXPECT_EQ(whole.size(), 42u);
  for (const auto& [next, what] : faults) {
    damage(2, next);
    try {
      Runs();
      FAIL() << what;
    } catch (const KvError& e) {
      EXPECT_NE(std::string(e.what()).find(what), std::string::npos) << e.what();
    }
    std::vector<std::string> runs{"stale"};
    // RunsOfWholeChain reports the same damage by returning false with an empty list, where
    // HorseRuns throws.
    EXPECT_FALSE(HorseIndexPair(pair).RunsOfWholeChain(sixDigits, runs)) << what;
    EXPECT_TRUE(runs.empty()) << what;
    EXPECT_THROW(uma.AddHorseRun(RunOnDay(50), pair), KvError);
  }
  // A chain that wanders into another horse's block.
  std::string dat = good;
  dat[2 * 256 + 2] = '\x77';
  WriteFileAtomically(pair.string() + ".dat", dat);
  EXPECT_THROW(Runs(), KvError);
  // An index entry whose block belongs to another horse: the run is not added.
  dat = good;
  dat[256 + 2] = '\x77';
  WriteFileAtomically(pair.string() + ".dat", dat);
  // A wrong owner in the first block gives false, not the exception that a bad link further on
  // gives.
  EXPECT_FALSE(uma.AddHorseRun(RunOnDay(50), pair));
  EXPECT_EQ(Dat(), dat);
}

TEST_F(HorseIndexTest, RefusedRunsChangeNothing) {
  // Refused in turn: letters in the number, a horse whose first four digits belong to another
  // pair, a meeting too high for the code, and a record cut short.
  EXPECT_FALSE(uma.AddHorseRun(Runner({.registration = "2016ABC123"}), pair));
  EXPECT_FALSE(uma.AddHorseRun(Runner({.registration = "2017104123"}), pair));  // other pair
  EXPECT_FALSE(uma.AddHorseRun(Runner({.meeting = 70}), pair));
  EXPECT_FALSE(uma.AddHorseRun(Runner({}).substr(0, 300), pair));
  EXPECT_EQ(report.SkippedCount(), 4u);
  EXPECT_FALSE(fs::exists(pair.string() + ".idx"));
  EXPECT_FALSE(fs::exists(pair.string() + ".dat"));

  // The run count is one byte: the 256th run is refused.
  StoreBatch batch(home.path(), &report);
  for (int i = 0; i < 256; ++i) batch.AddHorseRun(RunOnDay(i), pair);
  batch.Flush();
  EXPECT_EQ(Runs().size(), 255u);
  EXPECT_EQ(report.SkippedCount(), 5u);
  EXPECT_NE(report.Messages().back().find("255"), std::string::npos);
}

// A flush of the line files alone leaves the index (and the calendar) for the flush that writes
// everything: they may lag behind the lines, never point at lines not yet written.
TEST_F(HorseIndexTest, AFlushOfTheLineFilesLeavesTheIndexHeldForTheLast) {
  const std::string run = RunOnDay(1);
  const fs::path runners = *StoreFileName(home.path(), StoreFile::ResultRunners, run);
  MakeFolders(runners.parent_path());
  StoreBatch batch(home.path());
  // One call holds both the runner's line and the horse's run, so the partial flush below has one
  // to write and one to leave.
  ASSERT_TRUE(batch.FileResultRunner(run, pair, runners));
  StoreBatch::FlushTogether({&batch}, StoreBatch::Scope::LineFiles);
  EXPECT_TRUE(fs::exists(WithDat(runners)));
  EXPECT_FALSE(fs::exists(pair.string() + ".idx"));
  // The .idx and .dat of one index count as a single held file.
  EXPECT_EQ(batch.HeldFiles(), 1u);
  batch.Flush();
  EXPECT_EQ(Runs().size(), 1u);
  EXPECT_EQ(batch.HeldFiles(), 0u);
}

TEST_F(HorseIndexTest, LargeIndexFilesAreReadAndPatchedBlockByBlock) {
  // More than a megabyte of blocks: the pair is read and patched block by block.
  StoreBatch batch(home.path());
  // A megabyte is 4096 blocks; 4200 horses with one run each take 1,075,200 bytes. Their numbers
  // start at 200000, so kHorse is not among them and its chain begins at block 4200.
  for (int h = 0; h < 4200; ++h) {
    char registration[16];
    std::snprintf(registration, sizeof registration, "2016%06d", 200000 + h);
    batch.AddHorseRun(RunOnDay(h % 50, registration), pair);
  }
  batch.Flush();
  ASSERT_GT(Dat().size(), 1u << 20);
  for (int i = 0; i < 43; ++i) ASSERT_TRUE(uma.AddHorseRun(RunOnDay(i), pair));
  EXPECT_EQ(Runs().size(), 43u);
  EXPECT_EQ(Runs("2016200007").size(), 1u);
  std::string dat = Dat();
  ASSERT_EQ(dat.size(), (4200u + 2u) * 256u);
  // The 43 runs (2B) split into 41 and 2 over two appended blocks. The link 0x1069 is 4201, a
  // number that needs both of its bytes.
  EXPECT_EQ(BytesToHex(dat.substr(4200 * 256, 7)),
            "104123"
            "2B"
            "01"
            "1069");  // -> block 4201
  EXPECT_EQ(BytesToHex(dat.substr(4201 * 256, 7)),
            "104123"
            "2B"
            "02"
            "0000");

  dat[4201 * 256 + 6] = '\x68';  // the last block points back at the first
  WriteFileAtomically(pair.string() + ".dat", dat);
  EXPECT_THROW(Runs(), KvError);
  EXPECT_THROW(uma.AddHorseRun(RunOnDay(60), pair), KvError);
}

}  // namespace
}  // namespace kv
