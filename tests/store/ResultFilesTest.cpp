/*
 * Checks how race and runner results are laid out in the store's line files and read back, and
 * what happens when a write is refused, fails or meets a lock. Files of a meeting have a fixed
 * slot for each race or horse, while local files hold only the lines that were stored. Most tests
 * build a record, get its file name from the fixture, write through the shared ResultsFiles and
 * compare lines with StoredLine. Refusals go to the fixture's report, whereas failures of the file
 * system arrive as KvError.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

#include "platform/FileIo.h"
#include "platform/KvError.h"
#include "store/JvRecord.h"
#include "store/LineFile.h"
#include "store/ResultsFiles.h"
#include "store/StoreBatch.h"
#include "store/StoreFixtures.h"
#include "store/StorePaths.h"
#include "store/StoreReport.h"
#include "support/TempDir.h"

namespace kv {
namespace {

using test::Race;
using test::Runner;
namespace fs = std::filesystem;

class ResultFiles : public ::testing::Test {
 protected:
  // ResultsFiles does not make year folders itself, so the fixture provides the one for 2019.
  ResultFiles() { MakeFolders(home.path() / "Data/S_DATA/2019"); }
  // Also makes the folder of the name, so tests that need it missing must call StoreFileName
  // directly. The record must be one that StoreFileName can name, because the result is used
  // unchecked.
  fs::path Name(StoreFile kind, const std::string& record) {
    auto name = StoreFileName(home.path(), kind, record);
    MakeFolders(name->parent_path());
    return *name;
  }
  std::vector<std::string> Lines(const fs::path& name) { return ReadStoreLines(WithDat(name)); }

  TempDir home;
  StoreReport report;
  // Must stay below home and report: members are initialised in the order of declaration, and this
  // one uses both.
  ResultsFiles sei{home.path(), &report};
};

TEST_F(ResultFiles, FirstRaceOfDayTwoCreatesTwoWholeDays) {
  std::string ra = Race({.day = 2, .race = 5});
  fs::path sr = Name(StoreFile::ResultRaces, ra);
  // The name is made of the year 2019, course 5 and meeting 3.
  EXPECT_EQ(sr.filename(), "SR201953");
  ASSERT_TRUE(sei.WriteResultRace(ra, sr));
  auto lines = Lines(sr);
  ASSERT_EQ(lines.size(), 24u);
  for (size_t i = 0; i < 24; ++i) {
    EXPECT_EQ(lines[i].empty(), i != 12 + 4) << i;
  }
  EXPECT_EQ(LineToRecord(lines[16]), ra);
  EXPECT_EQ(sei.ReadResultRace(sr, 2, 5), StoredLine(ra, RecordKind::RA));
  EXPECT_EQ(sei.ReadResultRace(sr, 3, 1), "");  // beyond the end: not stored
  // Every line ends in CR LF, the last one too.
  EXPECT_EQ(test::FileBytes(WithDat(sr)).substr(0, 4), "\r\n\r\n");
  // 24 line ends of two bytes and one stored line of 1270 bytes make 1318.
  EXPECT_EQ(test::FileBytes(WithDat(sr)).size(), 24 * 2 + 1270u);
}

TEST_F(ResultFiles, RunnerOfDayEightMakesEightDaysOfRunnerSlots) {
  std::string se = Runner({.day = 8, .race = 11, .horse = 18});
  fs::path su = Name(StoreFile::ResultRunners, se);
  ASSERT_TRUE(sei.WriteResultRunner(se, su));
  auto lines = Lines(su);
  ASSERT_EQ(lines.size(), 8u * 216u);
  EXPECT_EQ(lines[7 * 216 + 10 * 18 + 17], StoredLine(se, RecordKind::SE));
  auto runners = sei.ReadResultRunners(su, 8, 11);
  // The result is indexed by horse number less one, and horses that are not stored are empty
  // strings.
  EXPECT_EQ(runners[17], lines[7 * 216 + 10 * 18 + 17]);
  EXPECT_EQ(runners[0], "");
  // The run key alone is enough here: the runner is found without naming its file.
  EXPECT_EQ(sei.RunnerOfRun(RunKey(se)), runners[17]);
}

TEST_F(ResultFiles, AnotherHorseInTheSameSlotOverwritesIt) {
  std::string first = Runner({.horse = 3, .registration = "2016000001"});
  std::string second = Runner({.horse = 3, .registration = "2016000002"});
  fs::path su = Name(StoreFile::ResultRunners, first);
  sei.WriteResultRunner(first, su);
  sei.WriteResultRunner(second, su);
  auto lines = Lines(su);
  ASSERT_EQ(lines.size(), 216u);
  EXPECT_EQ(lines[2], StoredLine(second, RecordKind::SE));
  // The first horse's key is gone with its line: writing it again takes the slot back.
  sei.WriteResultRunner(first, su);
  // Both records have the same creation date, so it is the write order that decides.
  EXPECT_EQ(Lines(su)[2], StoredLine(first, RecordKind::SE));
}

// Local runners are sorted by race and then by horse, whatever order they arrive in: race 1 horse
// 1, race 1 horse 5, race 3 horse 2. Local races are appended instead, so race 3 stays ahead of
// race 1.
TEST_F(ResultFiles, LocalRunnersStaySortedAndRacesKeepArrivalOrder) {
  std::string race3 = Runner({.course = "44", .race = 3, .horse = 2});
  std::string race1a = Runner({.course = "44", .race = 1, .horse = 5});
  std::string race1b =
      Runner({.course = "44", .race = 1, .horse = 1, .registration = "2016000009"});
  fs::path ul = Name(StoreFile::LocalRunners, race3);
  sei.WriteOtherRunner(race3, ul);
  sei.WriteOtherRunner(race1a, ul);
  sei.WriteOtherRunner(race1b, ul);
  EXPECT_EQ(Lines(ul), (std::vector<std::string>{std::string(StoredLine(race1b, RecordKind::SE)),
                                                 std::string(StoredLine(race1a, RecordKind::SE)),
                                                 std::string(StoredLine(race3, RecordKind::SE))}));
  EXPECT_EQ(sei.RunnerOfRun(RunKey(race1a)), StoredLine(race1a, RecordKind::SE));

  std::string sl3 = Race({.course = "44", .race = 3});
  std::string sl1 = Race({.course = "44", .race = 1});
  fs::path sl = Name(StoreFile::LocalRaces, sl3);
  sei.WriteOtherRace(sl3, sl);
  sei.WriteOtherRace(sl1, sl);
  auto lines = Lines(sl);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], StoredLine(sl3, RecordKind::RA));
  // A runner's key also finds its race, even though that is not the first line of the file.
  EXPECT_EQ(sei.RaceOfRun(RunKey(race1a)), StoredLine(sl1, RecordKind::RA));
}

// Each refusal must return false, add a message that names the reason and leave no file behind.
TEST_F(ResultFiles, RefusedRecordsAreReportedAndChangeNothing) {
  fs::path sr = Name(StoreFile::ResultRaces, Race({}));
  struct Bad {
    std::string record;
    const char* why;
  };
  std::string withBreak = Race({});
  // A line break inside the record would split the stored line in two and shift every slot after
  // it.
  withBreak[700] = '\n';
  const Bad bad[] = {
      {Race({}).substr(0, 1000), "shorter"},
      {withBreak, "line break"},
      {Race({.created = "2019133x"}), "creation date"},
      {Race({.race = 13}), "race number"},
      {Race({.day = 0}), "day"},
  };
  for (const auto& b : bad) {
    EXPECT_FALSE(sei.WriteResultRace(b.record, sr));
    // Asserted, because back() on an empty list is undefined.
    ASSERT_FALSE(report.Messages().empty());
    EXPECT_NE(report.Messages().back().find(b.why), std::string::npos) << report.Messages().back();
  }
  EXPECT_FALSE(
      sei.WriteResultRunner(Runner({.horse = 0}), Name(StoreFile::ResultRunners, Runner({}))));
  // The record itself is good here; it is the path leading out of its folder through ".." that is
  // refused.
  EXPECT_FALSE(sei.WriteResultRace(Race({}), home.path() / "Data/../outside"));
  // Five records from the loop, the runner with horse number 0 and the path outside make seven.
  EXPECT_EQ(report.SkippedCount(), 7u);
  EXPECT_FALSE(fs::exists(WithDat(sr)));
  EXPECT_FALSE(fs::exists(home.path() / "outside.dat"));
}

// Uses StoreFileName and not Name, which would make the 2020 folder and with it remove the
// failure.
TEST_F(ResultFiles, MissingYearFolderFailsWithCannotCreate) {
  fs::path sr = *StoreFileName(home.path(), StoreFile::ResultRaces, Race({.date = "20200105"}));
  try {
    sei.WriteResultRace(Race({.date = "20200105"}), sr);
    FAIL() << "expected an error";
  } catch (const KvError& e) {
    EXPECT_EQ(std::string(e.what()),
              "Cannot create " + WithDat(sr).string() + " (No such file or directory)");
  }
}

TEST_F(ResultFiles, ABatchThatCannotWriteOneFileReplacesNoneAndCanFlushAgain) {
  // Three meeting files of 2019 (folder there) and one of 2020 (folder missing): the 2020 one fails
  // with its name and no file is replaced, so the store stays as it was; nothing temporary is left,
  // and once the folder is there the same batch writes all four.
  StoreBatch batch(home.path(), &report);
  std::vector<std::string> races = {
      Race({.course = "05", .race = 3}), Race({.course = "08", .race = 4}),
      Race({.course = "06", .meeting = 2, .race = 5}), Race({.date = "20200105", .race = 6})};
  for (const auto& race : races) {
    batch.WriteResultRace(race, *StoreFileName(home.path(), StoreFile::ResultRaces, race));
  }
  fs::path missing = *StoreFileName(home.path(), StoreFile::ResultRaces, races[3]);
  try {
    batch.Flush();
    FAIL() << "expected an error";
  } catch (const KvError& e) {
    EXPECT_EQ(std::string(e.what()),
              "Cannot create " + WithDat(missing).string() + " (No such file or directory)");
  }
  // Lists the files in every folder below home, so a temporary file left anywhere would show. The
  // names are sorted because the order of directory iteration is not specified.
  auto storedFiles = [&] {
    std::vector<std::string> files;
    for (const auto& item : fs::recursive_directory_iterator(home.path())) {
      if (item.is_regular_file()) files.push_back(item.path().filename().string());
    }
    std::sort(files.begin(), files.end());
    return files;
  };
  // Even the three files whose folder exists are not there: none is put in place until all can be
  // written.
  EXPECT_EQ(storedFiles(), std::vector<std::string>{});

  MakeFolders(missing.parent_path());
  // The failed flush kept the records in the batch, so they need not be given to it again.
  batch.Flush();
  for (const auto& race : races) {
    fs::path sr = *StoreFileName(home.path(), StoreFile::ResultRaces, race);
    // Each race is on day 1, and its number is read back from the record, two digits at position
    // 26.
    EXPECT_EQ(sei.ReadResultRace(sr, 1, FieldInt(race, 26, 2)), StoredLine(race, RecordKind::RA));
  }
  EXPECT_EQ(storedFiles(), (std::vector<std::string>{"SR201953.dat", "SR201962.dat", "SR201983.dat",
                                                     "SR202053.dat"}));
}

TEST_F(ResultFiles, AWriteWaitsForAnotherHolderOfTheFile) {
  std::string first = Race({.race = 1});
  fs::path sr = Name(StoreFile::ResultRaces, first);
  sei.WriteResultRace(first, sr);
  // Held through a pointer so that the other thread can release the lock with reset() at a chosen
  // moment.
  auto lock = std::make_unique<FileLock>(WithDat(sr));
  ASSERT_TRUE(lock->Held());
  auto start = std::chrono::steady_clock::now();
  std::thread releaser([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(80));
    lock.reset();
  });
  sei.WriteResultRace(Race({.race = 2}), sr);
  releaser.join();
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(80));
  EXPECT_EQ(sei.ReadResultRace(sr, 1, 2), StoredLine(Race({.race = 2}), RecordKind::RA));
  EXPECT_EQ(sei.ReadResultRace(sr, 1, 1), StoredLine(first, RecordKind::RA));
}

}  // namespace
}  // namespace kv
