/*
 * Exercises start-up code against temporary folders and in-memory settings: making the folder
 * trees, reading the display settings, writing the log and putting back import bookkeeping.
 * CreateFolderTrees fills a ProgramContext that the test reads back, while ReadShowSettings
 * changes both the context and the store, so both sides are checked. No state passes between
 * tests, since each builds its own context, store or folder.
 */
#include <gtest/gtest.h>

#include "base/ProgramLog.h"
#include "base/Recovery.h"
#include "base/Startup.h"
#include "platform/FileIo.h"
#include "platform/KvError.h"
#include "support/TempDir.h"

namespace kv {
namespace {

TEST(Startup, FirstStartCreatesBothTreesAndLeavesListsEmpty) {
  TempDir dir;
  ProgramContext context;
  CreateFolderTrees(context, dir.path() / "Documents/Kelvane", dir.path() / "share/Kelvane");
  for (const char* sub : kUserFolders) {
    EXPECT_TRUE(std::filesystem::is_directory(context.UserDir / sub)) << sub;
  }
  for (const char* sub : kDataFolders) {
    EXPECT_TRUE(std::filesystem::is_directory(context.DataDir / sub)) << sub;
  }
  EXPECT_EQ(context.CsvDir, dir.path() / "Documents/Kelvane/CSV");
  EXPECT_TRUE(context.PositionIndex.Empty());
  EXPECT_TRUE(context.RatioList.Empty());
}

TEST(Startup, FolderThatCannotBeMadeRaisesCannotCreateDirectory) {
  TempDir dir;
  // A regular file occupies the path passed as the data folder, so no directory can be made there.
  WriteFileAtomically(dir.path() / "blocker", "a file where a folder must go");
  ProgramContext context;
  try {
    CreateFolderTrees(context, dir.path() / "user", dir.path() / "blocker");
    FAIL() << "expected an error";
  } catch (const KvError& e) {
    EXPECT_STREQ(e.what(), "Cannot create Directory");
  }
}

TEST(Startup, ShowSettingsWritesRatioDefaultsAndReadsBadValues) {
  // A missing or empty Ratio2 is stored as 1 and selected as 1. Text that is no number stays in
  // the store unchanged while the selection becomes 2, and 7 is taken as it is.
  struct Case {
    const char* name;
    std::optional<std::string> stored;
    std::string written;
    int selection;
  };
  // Ratio2 in every case; Ratio1 and Ratio3 stay missing and get their defaults.
  const Case cases[] = {
      {"missing", std::nullopt, "1", 1},
      {"empty", std::string(""), "1", 1},
      {"not_a_number", std::string("x"), "x", 2},
      {"number", std::string("7"), "7", 7},
  };
  for (const Case& c : cases) {
    MemorySettingsStore settings;
    if (c.stored) settings.Write("Ratio2", *c.stored);
    settings.Write("FromTime", "20190720123456");
    settings.Write("LastPos", "20190715");
    ProgramContext context;
    ReadShowSettings(settings, context);
    EXPECT_EQ(settings.Read("Ratio1"), "0") << c.name;
    EXPECT_EQ(settings.Read("Ratio2"), c.written) << c.name;
    EXPECT_EQ(settings.Read("Ratio3"), "2") << c.name;
    EXPECT_EQ(context.RatioSelection, (std::array<int, 3>{0, c.selection, 2})) << c.name;
    // The header keeps the first eight characters: 20190720123456 gives 20190720.
    EXPECT_EQ(context.HeaderFromTime, "20190720") << c.name;
    EXPECT_EQ(context.HeaderLastPos, "20190715") << c.name;
  }
}

TEST(Startup, UnopenableSettingsKeepEverythingAsItWas) {
  MemorySettingsStore settings;
  settings.SetOpenable(false);
  ProgramContext context;
  ReadShowSettings(settings, context);
  // Had the read gone ahead, the defaults would have left 0, 1, 2 here and put Ratio1 in the
  // store.
  EXPECT_EQ(context.RatioSelection, (std::array<int, 3>{0, 0, 0}));
  EXPECT_FALSE(settings.Read("Ratio1"));
  EXPECT_TRUE(context.HeaderFromTime.empty());
}

TEST(ProgramLog, AppendsOneStampedLinePerCall) {
  TempDir dir;
  ProgramLog log(dir.path() / "Kelvane.log");
  log.Write("JVInit正常終了:0\r\n");
  log.Write("JVOpenエラー:-1");
  std::string text = ReadFileBytes(log.File()).value();
  // The leading space shows that the stamp comes before the message. The first call passed its own
  // line ending and the second none, yet both lines end in one line feed.
  EXPECT_NE(text.find(" JVInit正常終了:0\n"), std::string::npos);
  EXPECT_NE(text.find(" JVOpenエラー:-1\n"), std::string::npos);
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 2);
}

}  // namespace
}  // namespace kv

namespace kv {
namespace {

TEST(Recovery, PutsBackOnlyTheBackupsThatHoldAValue) {
  MemorySettingsStore settings;
  settings.Write("Request", "RACE");
  settings.Write("FromTime", "20190727000000");
  // Each backup has its own target: LastRequest goes to Request, LastTimeBackUp to FromTime.
  settings.Write("LastRequest", "RACEDIFF");
  settings.Write("LastTimeBackUp", "");
  EXPECT_TRUE(RestoreImportBookkeeping(settings));
  EXPECT_EQ(settings.Read("Request"), "RACEDIFF");
  EXPECT_EQ(settings.Read("FromTime"), "20190727000000");  // empty backup: left alone

  MemorySettingsStore bare;
  EXPECT_TRUE(RestoreImportBookkeeping(bare));  // no backups: nothing written
  EXPECT_FALSE(bare.Read("Request"));
  EXPECT_FALSE(bare.Read("FromTime"));
}

}  // namespace
}  // namespace kv
