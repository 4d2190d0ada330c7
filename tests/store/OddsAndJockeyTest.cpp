/*
 * Checks how odds records and jockey records become lines of the store, each test in a temporary
 * home of its own. The odds tests build O1 records, hand one or several joined together to
 * StoreOdds and read the meeting file back line by line. The jockey tests apply KS records to a
 * list, either directly and then through WriteJockeyList, or through a StoreBatch, which holds the
 * changes in memory until Flush. Refused records are counted in a StoreReport and do not stop the
 * records after them.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "base/Progress.h"
#include "platform/FileIo.h"
#include "platform/KvError.h"
#include "store/JockeyFile.h"
#include "store/LineFile.h"
#include "store/OddsStore.h"
#include "store/StoreBatch.h"
#include "store/StoreFixtures.h"
#include "store/StorePaths.h"
#include "store/StoreReport.h"
#include "support/TempDir.h"

namespace kv {
namespace {

namespace fs = std::filesystem;

// The base value marks a record: horse 1 gets it as its first odds, so a test can tell from the
// stored line which of several records for one race was kept. With base 20 the line reads "0020"
// right after the eight characters of the time.
std::string Odds(const std::string& course, int meeting, int day, int race, const std::string& time,
                 int base = 10) {
  RecordBuilder b("O1", 962);
  b.Set(3, "1").Set(4, "20190719").Set(12, "20190720").Set(20, course);
  b.SetNumber(22, meeting, 2).SetNumber(24, day, 2).SetNumber(26, race, 2).Set(28, time);
  // Horse n + 1 gets three four-digit values that differ from each other and from those of its
  // neighbours, so a value copied from the wrong place shows up. Horse 18 (n = 17) gets base + 17,
  // 117 and 217.
  for (int n = 0; n < 18; ++n) {
    b.SetNumber(46 + 8 * n, base + n, 4).SetNumber(270 + 12 * n, 100 + n, 4);
    b.SetNumber(274 + 12 * n, 200 + n, 4);
  }
  return b.bytes();
}

// Records what StoreOdds announces: each maximum in the order it was set, and the number of steps.
struct CountingProgress : Progress {
  void SetMax(int max) override { maxima.push_back(max); }
  void Step() override { ++steps; }
  void Yield() override {}
  void SetStatusText(std::string_view) override {}
  std::vector<int> maxima;
  int steps = 0;
};

class OddsFiles : public ::testing::Test {
 protected:
  // The file name is dereferenced unchecked, so course and meeting must be ones that
  // MeetingFileName accepts.
  std::vector<std::string> Lines(int course, int meeting) {
    return ReadStoreLines(
        WithDat(*MeetingFileName(home.path(), StoreFile::Odds, "2019", course, meeting)));
  }
  TempDir home;
  CountingProgress progress;
  StoreReport report;
};

// A meeting file has twelve lines per day, so day 2, race 3 is line (2 - 1) * 12 + (3 - 1) = 14,
// and storing it makes the 24 lines of both days. Races without odds hold eight blanks for the
// time and 216 zeros, which is 18 horses times 12 digits, so they are as long as a filled line.
TEST_F(OddsFiles, FirstOddsOfARaceFillTheDaysBeforeIt) {
  std::string record = Odds("05", 3, 2, 3, "07201030");
  ASSERT_TRUE(StoreOdds(home.path(), record, progress, &report));
  auto lines = Lines(5, 3);
  ASSERT_EQ(lines.size(), 24u);
  for (size_t i = 0; i < 24; ++i) {
    if (i != 14) {
      EXPECT_EQ(lines[i], std::string(8, ' ') + std::string(216, '0')) << i;
    }
  }
  ASSERT_EQ(lines[14].size(), 224u);
  EXPECT_EQ(lines[14].substr(0, 20), "07201030001001000200");
  // Horse 18 starts at 8 + 17 * 12 = 212, the last twelve characters of the line.
  EXPECT_EQ(lines[14].substr(212), "002701170217");  // horse number 18
  // One record sets the maximum to 1 and takes one step; the maximum goes back to 0 at the end.
  EXPECT_EQ(progress.maxima, (std::vector<int>{1, 0}));
  EXPECT_EQ(progress.steps, 1);
  EXPECT_EQ(ReadOddsLine(*MeetingFileName(home.path(), StoreFile::Odds, "2019", 5, 3), 2, 3),
            lines[14]);
}

// A time of eight zeros marks the final odds. They replace a line that has a time, although they
// sort before it as text, and after that a record with a time no longer changes the line.
TEST_F(OddsFiles, LaterOddsReplaceUntilTheFinalOddsAreIn) {
  std::string content = Odds("05", 3, 1, 1, "07201000", 10) + Odds("05", 3, 1, 1, "07201030", 20);
  StoreOdds(home.path(), content, progress);
  EXPECT_EQ(Lines(5, 3)[0].substr(0, 12), "072010300020");
  StoreOdds(home.path(), Odds("05", 3, 1, 1, "00000000", 30), progress);
  StoreOdds(home.path(), Odds("05", 3, 1, 1, "07201100", 40), progress);
  EXPECT_EQ(Lines(5, 3)[0].substr(0, 12), "000000000030");
}

// Four records for two meetings arrive in one content string. A course that is no number and a
// race 13, beyond the twelve of a day, are skipped without losing the good records around them.
TEST_F(OddsFiles, EachMeetingGetsItsOwnFileAndBadRecordsAreSkipped) {
  std::string content = Odds("05", 3, 1, 2, "07201000") + Odds("08", 2, 1, 5, "07201000") +
                        Odds("../", 2, 1, 5, "07201000") + Odds("08", 2, 1, 13, "07201000");
  StoreOdds(home.path(), content, progress, &report);
  auto tokyo = Lines(5, 3);
  auto kyoto = Lines(8, 2);
  ASSERT_EQ(tokyo.size(), 12u);
  ASSERT_EQ(kyoto.size(), 12u);
  EXPECT_EQ(tokyo[1].substr(0, 8), "07201000");
  EXPECT_EQ(tokyo[4][0], ' ');
  EXPECT_EQ(kyoto[4].substr(0, 8), "07201000");
  EXPECT_EQ(kyoto[1][0], ' ');
  EXPECT_EQ(report.SkippedCount(), 2u);
  // Skipped records take a step too, so progress still reaches the number of records.
  EXPECT_EQ(progress.steps, 4);
  EXPECT_EQ(test::Snapshot(home.path()).size(), 2u);
}

// A plain file stands where a parent folder is needed, so making the year folder below it fails
// with "Not a directory" and the error names that year folder.
TEST_F(OddsFiles, AFolderThatCannotBeMadeStopsWithCannotCreate) {
  MakeFolders(home.path() / "Data");
  AppendToFile(home.path() / "Data/O_DATA", "a file where the folder should be");
  try {
    StoreOdds(home.path(), Odds("05", 3, 1, 2, "07201000"), progress);
    FAIL() << "expected an error";
  } catch (const KvError& e) {
    EXPECT_EQ(std::string(e.what()),
              "Cannot create" + (home.path() / "Data/O_DATA/2019").string() + " (Not a directory)");
  }
}

// The counts are a run of six-digit numbers, 36 characters for the six that the tests below use.
std::string Jockey(const std::string& code, char kind, const std::string& counts) {
  RecordBuilder b("KS", 4173);
  b.Set(3, std::string(1, kind)).Set(12, code).Set(3164, counts);
  return b.bytes();
}

// Kind 1 only adds a code the list does not have yet, while kind 2 adds or replaces. A replaced
// jockey keeps its place, so the written file stays in the order in which the codes first came.
TEST(JockeyFile, CountsAreSummedAndOnlyKindTwoReplaces) {
  TempDir home;
  MakeFolders(home.path() / "Data");
  StoreReport report;
  NameValueList list = ReadJockeyList(home.path());
  EXPECT_TRUE(list.Empty());
  std::string counts = "000120000110000100000090000080001000";
  // The first three counts are kept and the last three are added into one: 90 + 80 + 1000 = 1170.
  EXPECT_EQ(JockeyValue(Jockey("01126", '1', counts)), "000120000110000100001170");
  ASSERT_TRUE(ApplyJockeyRecord(list, Jockey("01126", '1', counts), &report));
  ApplyJockeyRecord(list, Jockey("00666", '2', counts), &report);
  std::string later = "000121000110000100000090000080001000";
  ApplyJockeyRecord(list, Jockey("01126", '1', later), &report);
  EXPECT_EQ(list.Value("01126"), "000120000110000100001170");
  ApplyJockeyRecord(list, Jockey("01126", '2', later), &report);
  EXPECT_EQ(list.Value("01126"), "000121000110000100001170");
  // A count with a letter in it, a code with characters of a path and a record cut to 501 bytes
  // are each refused and reported; the list keeps its earlier values.
  EXPECT_FALSE(ApplyJockeyRecord(list, Jockey("01126", '2', "00012x"), &report));
  EXPECT_FALSE(ApplyJockeyRecord(list, Jockey("0/../", '2', counts), &report));
  EXPECT_FALSE(ApplyJockeyRecord(list, Jockey("01126", '2', counts).substr(0, 501), &report));
  EXPECT_EQ(report.SkippedCount(), 3u);

  WriteJockeyList(home.path(), list);
  EXPECT_EQ(test::FileBytes(JockeyFile(home.path())),
            "01126=000121000110000100001170\r\n00666=000120000110000100001170\r\n");
  EXPECT_EQ(ReadJockeyList(home.path()).Lines(), list.Lines());
}

// An import files every jockey file of a delivery into one batch: kisyu.dat is written at the
// flush, made when missing, and left alone (same inode, same bytes) when filing changed no line.
TEST(JockeyFile, ABatchWritesKisyuOnceAndOnlyWhenALineChanged) {
  TempDir home;
  MakeFolders(home.path() / "Data");
  const fs::path file = JockeyFile(home.path());
  std::string counts = "000120000110000100000090000080001000";
  std::string later = "000121000110000100000090000080001000";
  {
    StoreBatch batch(home.path());
    batch.FileJockey(Jockey("01126", '1', counts));
    batch.FileJockey(Jockey("01126", '2', later));
    batch.FileJockey(Jockey("00666", '1', counts));
    EXPECT_FALSE(fs::exists(file));
    // The batch answers from its list in memory, so the newer count is visible before anything is
    // on disk.
    EXPECT_EQ(batch.Jockeys().Value("01126"), "000121000110000100001170");
    batch.Flush();
  }
  const std::string written = test::FileBytes(file);
  EXPECT_EQ(written, "01126=000121000110000100001170\r\n00666=000120000110000100001170\r\n");
  // The inode tells whether the file was replaced: a new file renamed over the old one would have
  // another inode even with the same bytes.
  const auto inode = [&] {
    struct stat info {};
    ::stat(file.c_str(), &info);
    return info.st_ino;
  };
  const auto before = inode();
  {
    // Filed again in delivery order: an older count and then the newer one again.
    StoreBatch batch(home.path());
    // This sets the first count back from 121 to 120 and the next record raises it to 121 again,
    // so at the flush the list equals what is on disk.
    batch.FileJockey(Jockey("01126", '2', counts));
    batch.FileJockey(Jockey("01126", '2', later));
    batch.FileJockey(Jockey("00666", '1', later));  // known code, kind 1: stays
    EXPECT_EQ(batch.HeldFiles(), 0u);
    batch.Flush();
  }
  EXPECT_EQ(inode(), before);
  {
    StoreBatch batch(home.path());
    // Kind 2 raises the first count of 00666 from 120 to 121, a real change, so this flush does
    // write the file.
    batch.FileJockey(Jockey("00666", '2', later));
    batch.Flush();
  }
  EXPECT_EQ(test::FileBytes(file),
            "01126=000121000110000100001170\r\n00666=000121000110000100001170\r\n");
}

}  // namespace
}  // namespace kv
