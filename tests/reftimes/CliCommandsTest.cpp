/*
 * Runs the built command line program against a temporary home folder and checks its exit status,
 * its output and the files it leaves behind. A test seeds the store through the library's own
 * writers, lets a command work on it, then reads the result back through the library. The two
 * sides share files, not memory, so what a test holds in its context must be on disk before the
 * command starts.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stdio.h>
#include <sys/wait.h>

#include <filesystem>
#include <string>

#include "platform/FileIo.h"
#include "position/PackedDigits.h"
#include "position/PositionFile.h"
#include "reftimes/TrackVariantTable.h"
#include "reftimes/VariantStore.h"
#include "support/CliRunner.h"
#include "support/FixedClock.h"
#include "support/TempDir.h"

namespace kv {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

class ReferenceCommands : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(fs::exists(KELVANE_CLI_PATH)) << "build kelvane-cli first";
    context.DataDir = dir.path() / "home";
    MakeFolders(context.StorePath() / "S_DATA");
  }
  CliRun Run(const std::string& args) const {
    return RunCli("--home " + ShellQuote(context.DataDir.string()) + " " + args,
                  "XDG_CONFIG_HOME=" + ShellQuote((dir.path() / "config").string()));
  }
  TempDir dir;
  ProgramContext context;
  NoProgress quiet;
};

TEST_F(ReferenceCommands, RecordsShowAndVariantsBuild) {
  WriteFileAtomically(context.StorePath() / "record.dat", PackDigits("051600111350"));
  testing::VariantStore store(context);
  testing::VariantRace race;
  race.date = "20190720";
  race.raceType = 11;
  race.condition = 701;
  race.runners = {{1, 1000}};
  store.Add(race);
  store.Flush();
  // Adding a race puts its position line into this process's index alone; the command can find it
  // only once it is saved to position.dat.
  PositionFile().SavePositions(context.PositionIndex, context.StorePath() / "position.dat", quiet);

  const CliRun records = Run("records show");
  EXPECT_EQ(records.status, 0);
  EXPECT_THAT(records.out, HasSubstr("05160011  東京  1600m  track 11  1:35.0\n"));
  EXPECT_THAT(records.out, HasSubstr("01100024  札幌  1000m  track 24  テン 34.7  上がり 35.4\n"));
  EXPECT_THAT(records.out, HasSubstr("/Furlong.dat): 107\n"));

  const CliRun build = Run("variants build");
  EXPECT_EQ(build.status, 0);
  EXPECT_THAT(build.out, HasSubstr("(1 added)"));
  NameValueList saved;
  TrackVariantTable(context).LoadTrackVariants(saved, context.StorePath() / "Dornet.dat");
  // The record is 950 tenths and the runner took 1000, so the race gives 950 * 1000 / 1000 = 950.
  // As a two-year-old maiden on turf it counts as 950000 / 982 = 967; the dirt half stays 0000.
  EXPECT_EQ(saved.Lines(), std::vector<std::string>{"2019531=2019531009670000"});

  // A single course digit is accepted, a two-digit scope fails with 1, and a command without its
  // action ends with 2.
  EXPECT_EQ(Run("variants rebuild 5").status, 0);
  EXPECT_EQ(Run("variants rebuild 12").status, 1);
  EXPECT_EQ(Run("variants").status, 2);
}

TEST_F(ReferenceCommands, PositionsAddTakesANewerFileAndSetsAsideAnOldOne) {
  const fs::path file = dir.path() / "LastPos.dat";
  auto place = [&](const std::string& raceKey) {
    NameValueList lines({raceKey + "12001700"});
    PositionFile().SavePositions(lines, file, quiet);
    // The fixed write time keeps the comparison of file ages independent of when the test runs.
    SetLocalWriteTime(file, 2019, 7, 21, 18);
  };
  place("2019072005030101");
  const CliRun first = Run("positions add '" + file.string() + "'");
  EXPECT_EQ(first.status, 0);
  EXPECT_THAT(first.out, HasSubstr("登録完了: 登録しました\n"));
  EXPECT_THAT(first.out, HasSubstr("1 races added"));
  EXPECT_FALSE(fs::exists(file));

  place("2019072005030102");  // written the same day again: not newer than LastPos
  const CliRun second = Run("positions add '" + file.string() + "'");
  EXPECT_EQ(second.status, 1);
  EXPECT_THAT(second.out, HasSubstr("注意！: 古いファイルです\n"));
  EXPECT_TRUE(fs::exists(context.StorePath() / "P_DATA" / "OLD" / "LastPos.dat"));
  NameValueList stored;
  PositionFile().LoadPositions(stored, context.StorePath() / "position.dat");
  // Race 02 of the refused file must not have reached the stored data.
  EXPECT_EQ(stored.Lines(), std::vector<std::string>{"201907200503010112001700"});
}

}  // namespace
}  // namespace kv
