/*
 * Tests the folder-backed link where names, keys and folders decide which file is touched:
 * deleting from the cache, real-time data, replay videos and the choice of the source folder. The
 * JvLinkTest cases lay files under the fixture's source folder, call the link, and compare its
 * result codes and what is then on disk. A session opened with JVRTOpen stays open, even when read
 * to its end, until JVClose. MakeLink replaces the fixture's link where a test brings its own
 * player. The last case needs no link and checks the desktop opener by changing PATH around the
 * call.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <fstream>

#include "jvlink/FolderJvLink.h"
#include "jvlink/JvLinkFixture.h"
#include "platform/DesktopPlayer.h"

namespace kv {
namespace {

using Strings = std::vector<std::string>;

// Sixteen digits starting with the day 20190720; both the real-time race folder and the replay
// file are named by it.
constexpr const char* kRaceKey = "2019072005010812";

TEST_F(JvLinkTest, FiledeleteRemovesOnlyPlainNamesInsideTheCache) {
  const std::string name = Name("RA", "20190719100000");
  Write(name, {Record("RA", 1272, "1")});
  int read = 0, download = 0;
  std::string last;
  // Opening the delivery brings the file into the cache, so there is something to delete later.
  ASSERT_EQ(link->JVOpen("RACE", "20190719090000", 1, read, download, last), jv::kOk);
  ASSERT_EQ(WaitForDownload(1), 1);
  link->JVClose();

  // Targets that a path in the name would reach.
  WriteFileAtomically(dataDir / "x", "keep");
  fs::create_directories(JvCacheFolder(dataDir) / "a");
  WriteFileAtomically(JvCacheFolder(dataDir) / "a" / "b", "keep");
  // Covers a step to the parent, a subfolder, an absolute path, the empty name, both dot names and
  // a backslash. All must be refused as bad names, and the two files written above must survive.
  for (const std::string& bad :
       {std::string("../x"), std::string("a/b"), (dataDir / "x").string(), std::string(""),
        std::string(".."), std::string("."), std::string("..\\x")}) {
    EXPECT_EQ(link->JVFiledelete(bad), jv::kBadFileName) << bad;
  }
  EXPECT_TRUE(fs::exists(dataDir / "x"));
  EXPECT_TRUE(fs::exists(JvCacheFolder(dataDir) / "a" / "b"));
  EXPECT_EQ(link->JVFiledelete("a"), jv::kNoData);  // a folder is no downloaded file

  // Only the cache copy goes. The source keeps its file, which is why the open below can count one
  // download again.
  EXPECT_EQ(link->JVFiledelete(name), jv::kOk);
  EXPECT_FALSE(fs::exists(JvCacheFolder(dataDir) / name));
  EXPECT_TRUE(fs::exists(source / name));
  EXPECT_EQ(link->JVFiledelete(name), jv::kNoData);
  ASSERT_EQ(link->JVOpen("RACE", "20190719090000", 1, read, download, last), jv::kOk);
  EXPECT_EQ(download, 1);  // deleted from the cache, so fetched again
}

TEST_F(JvLinkTest, RealtimeDataIsReadFromItsKeyFolder) {
  const fs::path day = source / "realtime" / "0B12" / "20190720";
  const fs::path race = source / "realtime" / "0B31" / kRaceKey;
  fs::create_directories(day);
  fs::create_directories(race);
  const std::string se1 = Record("SE", 555, "1");
  const std::string se2 = Record("SE", 555, "2");
  const std::string hr = Record("HR", 719, "1");
  // The files are written out of name order, so the trace below shows that they are read sorted by
  // name.
  WriteFileAtomically(day / "SE5_b.jvd", se2);
  // Two records in one file, hence two reads of 555 before its end is reported.
  WriteFileAtomically(day / "SE5_a.jvd", se1 + se1);
  WriteFileAtomically(day / "HR1_c.jvd", hr);
  WriteFileAtomically(day / "notes.txt", "x");
  WriteFileAtomically(race / "O1_20190720143500.jvd", Record("O1", 962, "1"));

  ASSERT_EQ(link->JVRTOpen("0B12", "20190720"), jv::kOk);
  EXPECT_EQ(link->JVStatus(), 0);
  // A number is the length of a record, "end" closes a file and the final 0 means all is read.
  // notes.txt does not appear, as it is no .jvd file.
  EXPECT_EQ(Trace(ReadAll()), (Strings{"719", "end HR1_c.jvd", "555", "555", "end SE5_a.jvd", "555",
                                       "end SE5_b.jvd", "0"}));
  // Refused although everything has been read, because the first session was not closed.
  EXPECT_EQ(link->JVRTOpen("0B31", kRaceKey), jv::kStillOpen);
  EXPECT_EQ(link->JVClose(), jv::kOk);
  ASSERT_EQ(link->JVRTOpen("0B31", kRaceKey), jv::kOk);
  EXPECT_EQ(Trace(ReadAll()), (Strings{"962", "end O1_20190720143500.jvd", "0"}));
  link->JVClose();
  EXPECT_FALSE(fs::exists(JvCacheFolder(dataDir)));  // real-time data is not cached

  // A day without flash data leaves nothing open, so the caller can try the day before.
  EXPECT_EQ(link->JVRTOpen("0B12", "20190721"), jv::kNoData);
  // A day folder that exists but is empty must answer like a missing one.
  fs::create_directories(source / "realtime" / "0B12" / "20190722");
  EXPECT_EQ(link->JVRTOpen("0B12", "20190722"), jv::kNoData);
  // Succeeds only because the two failed opens before it left no session behind.
  EXPECT_EQ(link->JVRTOpen("0B12", "20190720"), jv::kOk);
  link->JVClose();

  // One digit short, a month 13, a path, a valid race key with a path after it, and an empty key.
  for (const char* key : {"2019072", "20191320", "../../x", "2019072005010812/..", ""}) {
    EXPECT_EQ(link->JVRTOpen("0B12", key), jv::kBadKey) << key;
  }
  // "RACE" is a valid spec for JVOpen but not for real-time data.
  for (const char* spec : {"0B1", "..", "0B12/../0B31", "RACE"}) {
    EXPECT_EQ(link->JVRTOpen(spec, "20190720"), jv::kBadDataSpec) << spec;
  }
}

TEST_F(JvLinkTest, RealtimeFileVanishingBeforeItsTurnIsAnError) {
  const fs::path day = source / "realtime" / "0B12" / "20190720";
  fs::create_directories(day);
  WriteFileAtomically(day / "a.jvd", Record("SE", 555, "1"));
  WriteFileAtomically(day / "b.jvd", Record("SE", 555, "2"));
  ASSERT_EQ(link->JVRTOpen("0B12", "20190720"), jv::kOk);
  // Removed after the open, so the session still expects the file. The first file is read in full,
  // and the error comes only when the turn of b.jvd arrives.
  fs::remove(day / "b.jvd");
  EXPECT_EQ(Trace(ReadAll()), (Strings{"555", "end a.jvd", "-503"}));
}

TEST_F(JvLinkTest, ReplaysAreFoundAndPlayedByRaceKey) {
  std::vector<fs::path> played;
  bool playerStarts = true;
  // Both variables are captured by reference, so the test sees each call and can change the
  // player's answer later without a new link.
  MakeLink({{}, [&](const fs::path& file) {
              played.push_back(file);
              return playerStarts;
            }});
  EXPECT_EQ(link->JVMVCheck(kRaceKey), 0);  // no video folder yet
  fs::create_directories(source / "video");
  WriteFileAtomically(source / "video" / (std::string(kRaceKey) + ".mp4"), "video");
  // This file without an extension and the folder below, which has one, both carry valid keys but
  // must not count as replays.
  WriteFileAtomically(source / "video" / "2019072005010811", "no extension");
  fs::create_directories(source / "video" / "2019072005010810.d");

  EXPECT_EQ(link->JVMVCheck(kRaceKey), jv::kReplayExists);
  EXPECT_EQ(link->JVMVCheck("2019072005010811"), 0);
  EXPECT_EQ(link->JVMVCheck("2019072005010810"), 0);
  EXPECT_EQ(link->JVMVCheck("20190720"), jv::kBadKey);
  EXPECT_EQ(link->JVMVPlay("../../etc/passwd"), jv::kBadKey);
  // A valid key without a video is kNoData, unlike the malformed key above. In neither case may
  // the player have been called.
  EXPECT_EQ(link->JVMVPlay("2019072005010811"), jv::kNoData);
  EXPECT_TRUE(played.empty());

  EXPECT_EQ(link->JVMVPlay(kRaceKey), jv::kOk);
  EXPECT_EQ(played, (std::vector<fs::path>{source / "video" / (std::string(kRaceKey) + ".mp4")}));
  // The video is still found, so the failure reported next comes from the player alone.
  playerStarts = false;
  EXPECT_EQ(link->JVMVPlay(kRaceKey), jv::kIoFailure);
}

TEST_F(JvLinkTest, SettingsDialogChoosesTheSourceFolder) {
  EXPECT_EQ(link->JVSetUIProperties(), jv::kSettingsNotChanged);  // no dialog installed
  const fs::path other = temp.path() / "other source";
  fs::create_directories(other);
  WriteFileAtomically(other / Name("RA", "20190719100000"), Record("RA", 1272, "1"));

  bool confirm = false;
  // The dialog writes the new folder in both rounds and only its answer differs. The first round
  // thus shows that an unconfirmed change leaves the link on the old source.
  link->SetSettingsDialog([&] {
    settings.Write(kJvLinkSourceSetting, other.string());
    return confirm;
  });
  EXPECT_EQ(link->JVSetUIProperties(), jv::kSettingsNotChanged);
  EXPECT_EQ(link->SourceFolder(), source);
  confirm = true;
  EXPECT_EQ(link->JVSetUIProperties(), jv::kOk);
  EXPECT_EQ(link->SourceFolder(), other);
  int read = 0, download = 0;
  std::string last;
  EXPECT_EQ(link->JVOpen("RACE", "20190719090000", 1, read, download, last), jv::kOk);
  // The one file counted is the one in the new folder, so the open really uses the changed source.
  EXPECT_EQ(read, 1);
}

// A stand-in "xdg-open" on PATH writes what it was given, one argument per line.
TEST(DesktopPlayer, HandsThePathToTheOpenerAsOneArgumentWithoutAShell) {
  TempDir temp;
  const fs::path bin = temp.path() / "bin";
  fs::create_directories(bin);
  const fs::path record = temp.path() / "args.txt";
  // The script writes to a .tmp file and renames it, so the record never appears half written. It
  // sets its own PATH because the inherited one holds only the test's bin folder, where mv is not
  // found.
  WriteFileAtomically(
      bin / "xdg-open",
      "#!/bin/sh\nPATH=/usr/bin:/bin\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"" +
          record.string() + ".tmp\"\nmv \"" + record.string() + ".tmp\" \"" + record.string() +
          "\"\n");
  fs::permissions(bin / "xdg-open", fs::perms::owner_all);
  // A shell would split this name at the blanks and the semicolon and run the touch commands,
  // leaving the files looked for at the end.
  const fs::path video = temp.path() / "a b; touch pwned $(touch pwned2).mp4";
  WriteFileAtomically(video, "video");

  // Copied into a string, since the pointer from getenv may become invalid with the next setenv.
  const std::string oldPath = getenv("PATH") ? getenv("PATH") : "";
  setenv("PATH", bin.c_str(), 1);
  const bool started = OpenWithDesktopPlayer(video);
  // Restored before the assertion, because a failed ASSERT_TRUE leaves the test at once and later
  // tests would run with the changed PATH.
  setenv("PATH", oldPath.c_str(), 1);
  ASSERT_TRUE(started);
  // The opener is a process of its own and may finish after the call returns, so its record is
  // awaited for at least five seconds.
  for (int i = 0; i < 5000 && !fs::exists(record); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_EQ(ReadFileBytes(record), video.string() + "\n");
  EXPECT_FALSE(fs::exists("pwned"));
  EXPECT_FALSE(fs::exists("pwned2"));

  // This folder was never created, so no opener can be found and the call has to report false.
  setenv("PATH", (temp.path() / "empty").c_str(), 1);
  EXPECT_FALSE(OpenWithDesktopPlayer(video));
  setenv("PATH", oldPath.c_str(), 1);
}

}  // namespace
}  // namespace kv
