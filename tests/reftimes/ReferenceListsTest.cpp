/*
 * Checks what a program start does with the reference files in its store folder: which ones it
 * creates, which it loads into the context and which it merely verifies. Record times and furlong
 * standards are created when absent, while track variants and position data may stay missing. The
 * tests place files on disk, run one of the start functions and look at the context's lists and at
 * the folder afterwards.
 */
#include <gtest/gtest.h>

#include "platform/FileIo.h"
#include "platform/KvError.h"
#include "platform/MappedFile.h"
#include "position/PackedDigits.h"
#include "position/PositionIndexFile.h"
#include "reftimes/DefaultFurlongTable.h"
#include "reftimes/ReferenceLists.h"
#include "support/TempDir.h"

namespace kv {
namespace {

class StartupLoads : public ::testing::Test {
 protected:
  void SetUp() override {
    context.DataDir = dir.path();
    MakeFolders(context.StorePath());
  }
  TempDir dir;
  ProgramContext context;
};

TEST_F(StartupLoads, FirstStartCreatesBothFilesWithTheDefaultStandards) {
  LoadReferenceLists(context);
  EXPECT_EQ(ReadFileBytes(RecordTimeFile(context)), "");
  // 107 default entries of 14 digits, packed into 7 bytes each, make 749 bytes.
  EXPECT_EQ(std::filesystem::file_size(FurlongStdFile(context)), 749u);
  EXPECT_EQ(context.FurlongStdList.Lines(), DefaultFurlongTable());
  EXPECT_EQ(context.FurlongStdList[0], "01100024=347354");
  EXPECT_EQ(context.FurlongStdList.Value("06360021"), "376367");
  EXPECT_TRUE(context.RecordTimeList.Empty());
  EXPECT_TRUE(context.TrackVariantList.Empty());
  EXPECT_TRUE(context.PositionIndex.Empty());
  EXPECT_FALSE(std::filesystem::exists(TrackVariantFile(context)));
  EXPECT_FALSE(std::filesystem::exists(PositionDataFile(context)));

  // The next start reads the file back instead of the table.
  WriteFileAtomically(FurlongStdFile(context), PackDigits("05240011365347"));
  // A second context starts with empty lists, so its standards can have come only from the disk.
  // The single entry stays alone: the defaults are not merged into a file that exists.
  ProgramContext next;
  next.DataDir = dir.path();
  LoadReferenceTimes(next);
  EXPECT_EQ(next.FurlongStdList.Lines(), std::vector<std::string>{"05240011=365347"});
}

// Loading the times also extends the standards, in memory and on disk, by layouts that have a
// record but no standard. 05240011 has both and keeps its standard; 06120024 gets zeros.
TEST_F(StartupLoads, RecordLayoutsMissingFromTheStandardsAreAddedAtTheEnd) {
  WriteFileAtomically(RecordTimeFile(context), PackDigits("052400112206"
                                                          "061200241077"));
  WriteFileAtomically(FurlongStdFile(context), PackDigits("05240011365347"));
  LoadReferenceTimes(context);
  EXPECT_EQ(context.RecordTimeList.Lines(),
            (std::vector<std::string>{"05240011=2206", "06120024=1077"}));
  EXPECT_EQ(context.FurlongStdList.Lines(),
            (std::vector<std::string>{"05240011=365347", "06120024=000000"}));
  EXPECT_EQ(ReadFileBytes(FurlongStdFile(context)), PackDigits("05240011365347"
                                                               "06120024000000"));
}

TEST_F(StartupLoads, TrackVariantsAndPositionIndexFromTheirFiles) {
  WriteFileAtomically(TrackVariantFile(context), PackDigits("2019538009670000"));
  const std::string line =
      "2019072005030811160011"
      "00";
  // A position line is preceded by its number of digits as four bytes, lowest first. 0x18 is 24,
  // the length of the line above, which packs into 12 bytes.
  std::string position("\x18\x00\x00\x00", 4);
  position += PackDigits(line);
  WriteFileAtomically(PositionDataFile(context), position);
  LoadReferenceLists(context);
  EXPECT_EQ(context.TrackVariantList.Lines(), std::vector<std::string>{"2019538=2019538009670000"});
  EXPECT_EQ(context.PositionIndex.Lines(), std::vector<std::string>{"2019072005030811=" + line});

  // This length has no data behind it. The load must throw and must also drop the index of the
  // earlier, successful load.
  WriteFileAtomically(PositionDataFile(context), std::string("\xF0\xFF\xFF\xFF", 4));
  EXPECT_THROW(LoadPositionList(context), KvError);
  EXPECT_TRUE(context.PositionIndex.Empty());
}

// The start looks position.dat over instead of loading it: a sound file is indexed for the readers
// that look races up in it, and a damaged one is reported even where an index of an earlier,
// sound version is left beside it.
TEST_F(StartupLoads, PositionDataIsCheckedWithoutLoadingTheIndex) {
  const std::string line =
      "2019072005030811160011"
      "00";
  std::string sound("\x18\x00\x00\x00", 4);
  sound += PackDigits(line);
  WriteFileAtomically(PositionDataFile(context), sound);
  const std::filesystem::path indexFile = PositionIndexFileOf(PositionDataFile(context));
  CheckPositionData(context);
  EXPECT_TRUE(context.PositionIndex.Empty());
  const auto version = VersionOf(PositionDataFile(context));
  ASSERT_TRUE(version.has_value());
  // The index file is read against the version of the data file it was made for, which is how a
  // stale one can be told from a current one.
  const auto indexed = ReadPositionIndexFile(indexFile, *version);
  ASSERT_TRUE(indexed.has_value());
  EXPECT_EQ(indexed->size(), 1u);
  CheckPositionData(context);  // vouched for by its index

  // The first line is still sound, but the added length announces 0x30 = 48 digits and the file
  // ends there. Changing the data also gives it another version than the index beside it.
  WriteFileAtomically(PositionDataFile(context), sound + std::string("\x30\x00\x00\x00", 4));
  ASSERT_TRUE(std::filesystem::exists(indexFile));
  try {
    CheckPositionData(context);
    FAIL() << "a damaged position file passed its check";
  } catch (const KvError& e) {
    // Position 0 means that the message starts with this text, so the reader learns the path of
    // the damaged file first.
    EXPECT_EQ(
        std::string(e.what()).find("Damaged position file " + PositionDataFile(context).string()),
        0u)
        << e.what();
  }
  // Absent position data is a normal state and not damage, even with the index file still in the
  // folder.
  std::filesystem::remove(PositionDataFile(context));
  EXPECT_NO_THROW(CheckPositionData(context));
}

}  // namespace
}  // namespace kv
