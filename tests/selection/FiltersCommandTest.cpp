// kelvane-cli filters end to end: import and export of Filter.txt, and the filter results of the
// race card fixture's race after its build.

#include <gtest/gtest.h>

#include "card/CardCommandFixture.h"
#include "card/CardStoreFixture.h"
#include "position/PositionFile.h"
#include "reftimes/RecordTimes.h"
#include "reftimes/ReferenceLists.h"
#include "reftimes/TrackVariantTable.h"
#include "selection/FilterFile.h"
#include "selection/FilterFixtures.h"
#include "store/Calendar.h"
#include "store/StoreEncoding.h"
#include "support/CliRunner.h"

namespace kv {
namespace {

using namespace cardtest;

// 中山 1600 m (track 18), サラ系3歳以上, 500万下: the fixture's race.
const std::string kKey = "06160018130005";

class FiltersCommandTest : public FixtureCommandTest {
 protected:
  void SetUp() override {
    FixtureCommandTest::SetUp();
    if (IsSkipped()) return;
    // The fixture's race leaves the registered count blank; the filter results test only the
    // first Registered runners, so it is stored with its three.
    std::string race = RaceRecord(CardRace());
    race.replace(881, 2, "03");
    const auto file = StoreFileName(fixture.context.DataDir, StoreFile::ResultRaces, race);
    ResultsFiles(fixture.context.DataDir).WriteResultRace(race, *file);
  }
  std::string Source(const std::string& name, const std::string& bytes) {
    const std::filesystem::path file = fixture.dir.path() / name;
    WriteFileAtomically(file, bytes);
    return ShellQuote(file.string());
  }
};

TEST_F(FiltersCommandTest, ImportRefusesABadLineAndExportKeepsWholeLines) {
  const std::string good = FormatFilterLine(filtertest::OpenFilter(kKey));
  const std::filesystem::path store = FilterFilePath(fixture.context);

  CliRun refused = RunCli(
      home + "filters import " + Source("bad.txt", good + "\r\n" + good.substr(0, 238) + "\r\n"),
      "", CliStderr::Merge);
  EXPECT_EQ(refused.status, 1);
  EXPECT_NE(refused.out.find("line 2"), std::string::npos) << refused.out;
  EXPECT_FALSE(std::filesystem::exists(store));

  CliRun taken = RunCli(home + "filters import " + Source("good.txt", good + "\r\n"));
  EXPECT_EQ(taken.status, 0) << taken.out;
  EXPECT_EQ(*ReadFileBytes(store), good + "\r\n");

  const std::filesystem::path out = fixture.dir.path() / "20190720Filter.txt";
  WriteFileAtomically(store, good + "\r\nshort\r\n");
  EXPECT_EQ(RunCli(home + "filters export " + ShellQuote(out.string())).status, 0);
  EXPECT_EQ(*ReadFileBytes(out), good + "\r\n");
  EXPECT_EQ(RunCli(home + "filters").status, 2);
}

TEST_F(FiltersCommandTest, ResultsOfTheBuiltRace) {
  // A: everybody; B: "ロス" at least 1004; C: the race's course and distance as a stakes race.
  WriteFileAtomically(
      FilterFilePath(fixture.context),
      FormatFilterLine(filtertest::OpenFilter(kKey, '0')) + "\r\n" +
          FormatFilterLine(filtertest::Bounded(filtertest::OpenFilter(kKey, '1'), 33, 1004, 9999)) +
          "\r\n" + FormatFilterLine(filtertest::OpenFilter("06160018131000", '2')) + "\r\n");
  CliRun out = RunCli(home + "filters 20240120 1 11");
  ASSERT_EQ(out.status, 0) << out.out;
  EXPECT_EQ(out.out,
            "中山 11Ｒ の注目馬\n"
            "   抽出条件  :  中山 芝1600 サラ系３歳上 500万下\n"
            "A:  1 ,  2 ,  3\n"
            "B:  1 ,  2\n"  // Hosei 1010 and 1004; the debut runner has none
            "C: 該当なし\n");
}

}  // namespace
}  // namespace kv
