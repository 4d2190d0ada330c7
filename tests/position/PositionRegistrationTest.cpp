/*
 * Exercises RegisterPositions against real files in a temporary folder, with settings held in
 * memory. Each fixture test places dated candidate files in the user folder, runs a registration,
 * then checks the outcome, the stored file, the in-memory index and LastPos against one another.
 * Dates drive the result: a candidate counts only when its day is later than LastPos, and a
 * successful run moves LastPos on, so consecutive runs in a test need rising days. The last test
 * checks that date comparison by itself.
 */
#include <gtest/gtest.h>

#include "platform/FileIo.h"
#include "platform/KvError.h"
#include "position/PositionFile.h"
#include "position/PositionFixtures.h"
#include "position/PositionRegistration.h"
#include "support/TempDir.h"

namespace kv {
namespace {

using Result = PositionRegistration::Result;
using testing::PositionLineText;
using testing::RecordingProgress;

std::string Race(int number) {
  // Two digits keep the key at 16 characters for numbers 0 to 99. With no runners, Race(1) is the
  // key 2019072003020701 followed by 12001700, 24 characters in all.
  char key[20];
  std::snprintf(key, sizeof key, "20190720030207%02d", number);
  return PositionLineText(key, 1200, 17, 0, {});
}

// Sets the file's last write to noon of the given day, so the local date is that day.
void SetFileDay(const std::filesystem::path& file, int year, unsigned month, unsigned day) {
  using namespace std::chrono;
  // This is noon UTC, so zones up to eleven hours either side still see the same calendar date;
  // midnight would fall on the previous day west of UTC.
  const sys_seconds noon = sys_days{std::chrono::year{year} / month / day} + hours{12};
  std::filesystem::last_write_time(file, file_clock::from_sys(noon));
}

class Registration : public ::testing::Test {
 protected:
  void SetUp() override {
    context.DataDir = dir.path() / "data";
    context.UserDir = dir.path() / "user";
    MakeFolders(context.StorePath() / "P_DATA" / "OLD");
    MakeFolders(context.UserDir);
    // The baseline for every fixture test: a file dated 1 August 2019 is old, one dated 2 August
    // is new.
    settings.Write("LastPos", "20190801");
  }
  std::filesystem::path Store() const { return context.StorePath() / "position.dat"; }
  std::filesystem::path User(const char* name) const { return context.UserDir / name; }

  // Writes a position file of the given races, dated as given.
  void Place(const std::filesystem::path& file, std::vector<int> races, unsigned day) {
    NameValueList lines;
    for (int race : races) lines.Add(Race(race));
    byn.SavePositions(lines, file, quiet);
    // Must follow the save, because writing the file resets its last write time.
    SetFileDay(file, 2019, 8, day);
  }
  // Reads the file afresh rather than context.PositionIndex, so a test can tell when disk and
  // memory disagree.
  std::vector<std::string> StoredLines() const {
    NameValueList lines;
    byn.LoadPositions(lines, Store());
    return lines.Lines();
  }

  // Declared first and so destroyed last, after the members that work with paths inside it.
  TempDir dir;
  ProgramContext context;
  MemorySettingsStore settings;
  PositionFile byn;
  // Used for the fixture's own saves, which keeps their reports out of the texts that progress
  // records from RegisterPositions.
  NoProgress quiet;
  RecordingProgress progress;
};

TEST_F(Registration, AdditionAppendsOnlyNewRacesAfterTheOldOnes) {
  Place(Store(), {1, 2}, 1);
  byn.LoadPositionIndex(context.PositionIndex, Store());
  // Race 2 is already stored and the second 3 repeats the first, so two of these four lines are
  // added: 3 and 4.
  Place(User("LastPos.dat"), {2, 3, 3, 4}, 2);

  const auto outcome = RegisterPositions(context, settings, progress);
  EXPECT_EQ(outcome.result, Result::Registered);
  EXPECT_EQ(outcome.caption, "登録完了");
  EXPECT_EQ(outcome.text, "登録しました");
  EXPECT_EQ(outcome.addedRaces, 2u);
  EXPECT_EQ(StoredLines(), (std::vector<std::string>{Race(1), Race(2), Race(3), Race(4)}));
  EXPECT_EQ(context.PositionIndex.Count(), 4u);
  // The index is looked up by the 16-character race key and gives back the whole line.
  EXPECT_EQ(context.PositionIndex.Value(Race(4).substr(0, 16)), Race(4));
  EXPECT_FALSE(std::filesystem::exists(User("LastPos.dat")));
  EXPECT_EQ(settings.Read("LastPos"), "20190802");
  EXPECT_EQ(context.HeaderLastPos, "20190802");
  EXPECT_EQ(progress.texts.front(), "マニュアルモード");
  EXPECT_EQ(progress.texts.back(), "");
  EXPECT_NE(std::find(progress.texts.begin(), progress.texts.end(), "Position.dat の更新中"),
            progress.texts.end());
}

TEST_F(Registration, AdditionWinsOverReplacementWhichWaitsForTheNextRun) {
  Place(User("LastPos.dat"), {5}, 2);
  // Day 3 matters: the first run moves LastPos to 20190802, so a replacement dated day 2 would be
  // set aside as old in the second run.
  Place(User("Position.dat"), {6}, 3);
  RegisterPositions(context, settings, progress);
  EXPECT_EQ(StoredLines(), std::vector<std::string>{Race(5)});
  EXPECT_TRUE(std::filesystem::exists(User("Position.dat")));

  const auto second = RegisterPositions(context, settings, progress);
  EXPECT_EQ(second.result, Result::Registered);
  EXPECT_EQ(StoredLines(), std::vector<std::string>{Race(6)});
  EXPECT_EQ(context.PositionIndex.Lines(),
            std::vector<std::string>{PositionFile::IndexEntry(Race(6))});
  EXPECT_EQ(settings.Read("LastPos"), "20190803");
}

// The desktop keeps PositionIndex for the whole run: an addition after a replacement writes
// position.dat from it, so the replacement must have put its races there.
TEST_F(Registration, AdditionAfterAReplacementKeepsTheReplacedRaces) {
  Place(Store(), {1}, 1);
  byn.LoadPositionIndex(context.PositionIndex, Store());
  Place(User("Position.dat"), {1, 2, 3}, 2);
  ASSERT_EQ(RegisterPositions(context, settings, progress).result, Result::Registered);
  Place(User("LastPos.dat"), {4}, 3);
  const auto added = RegisterPositions(context, settings, progress);
  ASSERT_EQ(added.result, Result::Registered);
  EXPECT_EQ(added.addedRaces, 1u);
  const std::vector<std::string> all{Race(1), Race(2), Race(3), Race(4)};
  EXPECT_EQ(StoredLines(), all);
  NameValueList reloaded;
  byn.LoadPositionIndex(reloaded, Store());
  // The index kept in memory must equal what a new start would load from disk, in content and in
  // order.
  EXPECT_EQ(context.PositionIndex.Lines(), reloaded.Lines());
}

TEST_F(Registration, SameDayAsLastPosIsSetAsideAsOld) {
  Place(Store(), {1}, 1);
  Place(User("Position.dat"), {7}, 1);
  settings.Write("LastPos", "20190801");
  const auto outcome = RegisterPositions(context, settings, progress);
  EXPECT_EQ(outcome.result, Result::OldFile);
  EXPECT_EQ(outcome.caption, "注意！");
  EXPECT_EQ(outcome.text, "古いファイルです");
  EXPECT_FALSE(std::filesystem::exists(User("Position.dat")));
  NameValueList aside;
  // The old file is moved, not deleted: it keeps its name and its races in the OLD folder.
  byn.LoadPositions(aside, context.StorePath() / "P_DATA" / "OLD" / "Position.dat");
  EXPECT_EQ(aside.Lines(), std::vector<std::string>{Race(7)});
  EXPECT_EQ(StoredLines(), std::vector<std::string>{Race(1)});
  EXPECT_EQ(settings.Read("LastPos"), "20190801");
}

TEST_F(Registration, NoFileAndNoStoredDate) {
  auto outcome = RegisterPositions(context, settings, progress);
  EXPECT_EQ(outcome.result, Result::NoFile);
  EXPECT_EQ(outcome.caption, "注意！");
  EXPECT_EQ(outcome.text, "ファイルがありません");

  // With no LastPos any date counts as newer; against the fixture's settings, this day 1 file
  // would be refused as old.
  MemorySettingsStore fresh;  // a first download was cancelled: no LastPos yet
  Place(User("Position.dat"), {1}, 1);
  outcome = RegisterPositions(context, fresh, progress);
  EXPECT_EQ(outcome.result, Result::Registered);
  EXPECT_EQ(fresh.Read("LastPos"), "20190801");
}

TEST_F(Registration, ClosedSettingsKeyStillRegisters) {
  settings.SetOpenable(false);
  context.HeaderLastPos = "20190731";
  Place(User("Position.dat"), {1}, 5);
  const auto outcome = RegisterPositions(context, settings, progress);
  EXPECT_EQ(outcome.result, Result::Registered);
  EXPECT_EQ(StoredLines(), std::vector<std::string>{Race(1)});
  // The header keeps its earlier date instead of showing 20190805, although the races were
  // registered.
  EXPECT_EQ(context.HeaderLastPos, "20190731");
}

TEST_F(Registration, DamagedOrRacelessCandidateChangesNothing) {
  Place(Store(), {1}, 1);
  byn.LoadPositionIndex(context.PositionIndex, Store());
  for (const std::string& bytes :
       {std::string("\xFF\xFF\xFF\x7F\x12", 5), std::string(), std::string(4096, '\0')}) {
    SCOPED_TRACE(bytes.size());
    WriteFileAtomically(User("Position.dat"), bytes);
    // Dated well after LastPos, so the refusal comes from the content and not from the date check.
    SetFileDay(User("Position.dat"), 2019, 8, 9);
    EXPECT_THROW(RegisterPositions(context, settings, progress), KvError);
    EXPECT_TRUE(std::filesystem::exists(User("Position.dat")));
    EXPECT_EQ(StoredLines(), std::vector<std::string>{Race(1)});
    EXPECT_EQ(context.PositionIndex.Lines(),
              std::vector<std::string>{PositionFile::IndexEntry(Race(1))});
    EXPECT_EQ(settings.Read("LastPos"), "20190801");
    // The status text is cleared even when the registration ends in an exception.
    EXPECT_EQ(progress.texts.back(), "");
  }
}

// The start-up load of a position.dat that cannot be read left PositionIndex empty; an addition
// must not then replace the file with its own races alone.
TEST_F(Registration, AdditionOverAnUnreadablePositionFileChangesNothing) {
  // The relative target resolves within the link's own folder, so the link points at itself.
  std::filesystem::create_symlink("position.dat", Store());  // a loop: there, but unreadable
  Place(User("LastPos.dat"), {3}, 2);
  // Caught by hand instead of with EXPECT_THROW because the message must also name the file that
  // could not be read.
  try {
    RegisterPositions(context, settings, progress);
    FAIL() << "the unreadable position.dat was replaced";
  } catch (const KvError& e) {
    EXPECT_NE(std::string(e.what()).find("Cannot read " + Store().string()), std::string::npos)
        << e.what();
  }
  // symlink_status looks at the link itself without following the loop; a rewritten position.dat
  // would be a regular file here.
  EXPECT_TRUE(std::filesystem::is_symlink(std::filesystem::symlink_status(Store())));
  EXPECT_TRUE(std::filesystem::exists(User("LastPos.dat")));
  EXPECT_EQ(settings.Read("LastPos"), "20190801");
}

TEST(PositionNewerTest, OnlyAStrictlyLaterDayIsNewer) {
  struct Case {
    const char* file;
    std::optional<std::string> lastPos;
    bool newer;
  };
  // "garbage!" has eight characters and sorts after any digit, so a plain text comparison would
  // call the file old. Expecting true means a LastPos that is no date counts like a missing one.
  const Case cases[] = {
      {"20190802", "20190801", true},        {"20190801", "20190801", false},
      {"20190731", "20190801", false},       {"20200101", "20191231", true},
      {"20190801", "20190801123000", false},  // only the first 8 characters count
      {"20190801", std::nullopt, true},      {"20190801", "", true},
      {"20190801", "garbage!", true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IsNewerThanLastPos(c.file, c.lastPos), c.newer)
        << c.file << " vs " << c.lastPos.value_or("(none)");
  }
}

}  // namespace
}  // namespace kv
