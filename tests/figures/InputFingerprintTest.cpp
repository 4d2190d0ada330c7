#include <gtest/gtest.h>

#include "base/Progress.h"
#include "figures/InputFingerprint.h"
#include "position/PositionFile.h"
#include "support/TempDir.h"

namespace kv {
namespace {

namespace fs = std::filesystem;

// Position lines of one race each: its RaceKey, then figures.
const std::string k2023 =
    "2023010506010101"
    "0812345";
const std::string k2024 =
    "2024010606010101"
    "0854321";

class InputFingerprintTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* year : {"2023", "2024"}) fs::create_directories(Data() / "S_DATA" / year);
    context.DataDir = dir.path();
  }
  fs::path Data() const { return dir.path() / "Data"; }
  void WritePositions(const std::vector<std::string>& lines) {
    NoProgress quiet;
    PositionFile().SavePositions(NameValueList(lines), Data() / "position.dat", quiet);
  }
  std::pair<std::string, std::string> Prints() const {
    InputFingerprints prints(context);
    return {prints.Of(2023), prints.Of(2024)};
  }

  TempDir dir;
  ProgramContext context;
};

// A year's figures read the position records of that year and every earlier one: a change
// computes the year of the race and the later ones again, never an earlier one.
TEST_F(InputFingerprintTest, APositionRecordCountsForItsYearAndTheLaterOnes) {
  WritePositions({k2023, k2024});
  const auto [first, second] = Prints();
  struct Case {
    std::string what;
    std::vector<std::string> lines;
    bool firstChanges;
    bool secondChanges;
  };
  const std::vector<Case> cases = {
      {"the same records", {k2023, k2024}, false, false},
      {"a figure of the later year",
       {k2023,
        "2024010606010101"
        "0854322"},
       false,
       true},
      {"a race added to the later year",
       {k2023, k2024,
        "2024010606010102"
        "07"},
       false,
       true},
      {"a figure of the earlier year",
       {"2023010506010101"
        "0812346",
        k2024},
       true,
       true},
      {"the earlier year's race gone", {k2024}, true, true},
  };
  for (const Case& change : cases) {
    WritePositions(change.lines);
    const auto [changedFirst, changedSecond] = Prints();
    EXPECT_EQ(changedFirst != first, change.firstChanges) << change.what;
    EXPECT_EQ(changedSecond != second, change.secondChanges) << change.what;
  }
}

// The records are read from the file: position lines a program holds in memory, however old,
// change nothing.
TEST_F(InputFingerprintTest, PositionLinesHeldInMemoryDoNotCount) {
  WritePositions({k2023, k2024});
  const auto fromFile = Prints();
  context.PositionIndex.Assign({PositionFile::IndexEntry(k2023)});
  EXPECT_EQ(Prints(), fromFile);
  fs::remove(Data() / "position.dat");
  EXPECT_NE(Prints().first, fromFile.first);
}

}  // namespace
}  // namespace kv
