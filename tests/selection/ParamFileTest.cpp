// Param.txt: the start-up load keeps only 129-character lines, the import refuses a file with any
// other line before writing anything, and the parameter key of a race.

#include <gtest/gtest.h>

#include "ParamFixtures.h"
#include "platform/FileIo.h"
#include "selection/ParamFile.h"
#include "store/LineFile.h"
#include "support/TempDir.h"

namespace kv {
namespace {

using paramtest::KeyOf;
using paramtest::ParamValue;

// Gives each test its own data folder and context, so neither a written file nor a filled list
// carries over to the next test.
class ParamStore : public ::testing::Test {
 protected:
  void SetUp() override {
    context.DataDir = dir.path();
    MakeFolders(dir.path() / "Data");
  }
  TempDir dir;
  ProgramContext context;
};

TEST_F(ParamStore, StartUpDropsLinesOfAnotherLengthAndLeavesTheFile) {
  const std::string good = KeyOf() + ParamValue(1, 39, 1000);
  // A good line is a 14-character key and a 115-character value, 129 in total; the other two have
  // 130 and 100.
  const std::string bytes = good + "\r\n" + good + "X\r\n" + good.substr(0, 100) + "\r\n";
  WriteFileAtomically(ParamFile(dir.path()), bytes);
  LoadParamList(context);
  ASSERT_EQ(context.ParamList.Count(), 1u);
  // In memory an equals sign separates key and value; the file has none.
  EXPECT_EQ(context.ParamList[0], KeyOf() + "=" + ParamValue(1, 39, 1000));
  EXPECT_EQ(ReadFileBytes(ParamFile(dir.path())), bytes);
}

TEST_F(ParamStore, AMissingOrEmptyFileLeavesTheListAlone) {
  context.ParamList.Add("kept");
  LoadParamList(context);
  // An empty file is a second case beside the missing one: neither clears what the list already
  // holds.
  WriteFileAtomically(ParamFile(dir.path()), "");
  LoadParamList(context);
  EXPECT_EQ(context.ParamList.Count(), 1u);
}

TEST_F(ParamStore, ImportRefusesAFileWithOneShortLine) {
  const std::string good = KeyOf() + ParamValue(2, 39, 990);
  WriteFileAtomically(ParamFile(dir.path()), good + "\r\n");
  LoadParamList(context);
  // The short line stands between two good ones, so an import that stored lines as it read them
  // would already have changed the list and the file. It is one character under the length, and
  // BadLine counts from 1.
  const std::string refused = good + "\r\n" + good.substr(0, 128) + "\r\n" + good + "\r\n";
  const ParamImportResult result = ImportParamFile(context, refused);
  EXPECT_FALSE(result.Accepted);
  EXPECT_EQ(result.BadLine, 2u);
  EXPECT_EQ(result.BadLength, 128u);
  EXPECT_EQ(ReadFileBytes(ParamFile(dir.path())), good + "\r\n");
  // The one entry is from the load before the refused import.
  EXPECT_EQ(context.ParamList.Count(), 1u);
}

TEST_F(ParamStore, ImportWritesTheFileUnchangedAndFillsTheList) {
  const std::string a = KeyOf() + ParamValue(1, 39, 1000);
  const std::string b = KeyOf() + ParamValue(5, 39, 980);
  const std::string bytes = a + "\r\n" + b + "\r\n";
  const ParamImportResult result = ImportParamFile(context, bytes);
  ASSERT_TRUE(result.Accepted);
  EXPECT_EQ(result.Lines, 2u);
  EXPECT_EQ(ReadFileBytes(ParamFile(dir.path())), bytes);
  ASSERT_EQ(context.ParamList.Count(), 2u);
  // A key may have several values, and they come back in file order. The temporary strings behind
  // the expected views live until the comparison is done.
  EXPECT_EQ(ParamValues(context.ParamList, KeyOf()),
            (std::vector<std::string_view>{ParamValue(1, 39, 1000), ParamValue(5, 39, 980)}));
  // The last character of the key is the grade, so a grade A race doesn't find the values of the
  // ungraded one.
  EXPECT_TRUE(ParamValues(context.ParamList, "0516001113005A").empty());
}

TEST(ParamKey, FieldsAtTheirWidthsWithABlankGrade) {
  MeetingRace race;
  race.CourseCode = "05";
  race.Distance = "1600";
  race.TrackCode = "11";
  race.RaceType = "13";
  race.ClassCode = "005";
  // Widths are 2 + 4 + 2 + 2 + 3 + 1 = 14. The class keeps three digits here, and an unset grade
  // still takes its place as a blank; without it the value would start one character early.
  EXPECT_EQ(ParamKey(race), "0516001113005 ");
  race.Grade = "A";
  EXPECT_EQ(ParamKey(race), "0516001113005A");
  EXPECT_EQ(ParamKey(race).size(), kParamKeyLength);
}

}  // namespace
}  // namespace kv
