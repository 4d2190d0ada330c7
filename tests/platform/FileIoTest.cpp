/*
 * Runs the file calls of platform/FileIo.h against a real temporary folder, a fresh TempDir per
 * test, and judges them mostly by what is left on disk. Atomic writes, staged sets and temporary
 * files are checked for the bytes under the final name and for leftovers, which show up as extra
 * entries when the folder is counted. Tree walking and locks follow, the lock tests using short
 * real waits. The last part runs one parameterised test over a table of openers, where a lambda
 * per case turns that opener's own way of refusing into a bool.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <iterator>
#include <ostream>
#include <thread>

#include "platform/FileIo.h"
#include "platform/KvError.h"
#include "platform/MappedFile.h"
#include "support/TempDir.h"

namespace kv {
namespace {

TEST(FileIo, AtomicReplaceLeavesOnlyTheNewFile) {
  TempDir dir;
  auto file = dir.path() / "a.dat";
  WriteFileAtomically(file, "old");
  WriteFileAtomically(file, "new\r\n");
  EXPECT_EQ(ReadFileBytes(file).value(), "new\r\n");
  int entries = 0;
  for (auto& e : std::filesystem::directory_iterator(dir.path())) {
    (void)e;
    ++entries;
  }
  // A temporary file left behind by either write would raise the count above 1.
  EXPECT_EQ(entries, 1);
}

// A link planted where a temporary file could be foreseen (the file's name, ".tmp" and this
// process's id, as earlier versions named it) must not be written through.
TEST(FileIo, AtomicReplaceNeverWritesThroughAPlantedLink) {
  TempDir dir;
  const auto victim = dir.path() / "victim";
  WriteFileAtomically(victim, "keep");
  const auto file = dir.path() / "a.dat";
  const std::string pid = std::to_string(::getpid());
  // With process id 812 the links are a.dat.tmp812, a.dat.tmp812.0 and a.dat.tmp812.1. A writer
  // that opened one of them without insisting on a new file would overwrite the "keep" in victim.
  for (const std::string& suffix : {".tmp" + pid, ".tmp" + pid + ".0", ".tmp" + pid + ".1"}) {
    std::filesystem::create_symlink(victim, dir.path() / ("a.dat" + suffix));
  }
  WriteFileAtomically(file, "new");
  AtomicReplaceSet set;
  set.Stage(file, {"newer"});
  set.Stage(dir.path() / "b.dat", {"b"});
  set.Commit();
  EXPECT_EQ(ReadFileBytes(victim).value(), "keep");
  // is_symlink looks at a.dat itself, not at a target, so this fails if a planted link was renamed
  // into place.
  EXPECT_FALSE(std::filesystem::is_symlink(file));
  EXPECT_EQ(ReadFileBytes(file).value(), "newer");
  EXPECT_EQ(ReadFileBytes(dir.path() / "b.dat").value(), "b");
}

// Files staged side by side: when one of them cannot be written (its folder is missing) none is
// staged, the first such file in order is named and no temporary file is left; otherwise every
// file gets its own bytes.
TEST(FileIo, FilesStagedTogetherAreAllOrNoneStaged) {
  TempDir dir;
  std::vector<std::string> bytes;
  std::vector<AtomicReplaceSet::Content> contents;
  // Sizes run from 2 bytes (i = 0, just the line end) to 39002 (i = 39, 39000 times 'n' plus the
  // line end), so bytes that landed in the wrong file cannot compare equal.
  for (int i = 0; i < 40; ++i) bytes.push_back(std::string(1000 * i, 'a' + i % 26) + "\r\n");
  for (int i = 0; i < 40; ++i) {
    // Two pieces per file, joined in order on disk: 1.dat becomes 1000 times 'b', the line end and
    // "end".
    contents.push_back({dir.path() / (std::to_string(i) + ".dat"), {bytes[i], "end"}});
  }
  const std::filesystem::path firstMissing = dir.path() / "missing" / "17.dat";
  // Only a copy is broken; contents stays usable for the successful run below.
  auto broken = contents;
  broken[17].file = firstMissing;
  // Entry 31 fails for the same reason as 17, so the error must be picked by position in the list,
  // not by which failure happens to come first.
  broken[31].file = dir.path() / "missing" / "31.dat";
  {
    AtomicReplaceSet set;
    try {
      set.StageAll(broken);
      FAIL() << "expected an error";
    } catch (const KvError& e) {
      EXPECT_EQ(std::string(e.what()),
                "Cannot create " + firstMissing.string() + " (No such file or directory)");
    }
    // Entries 0 to 16 have a valid folder, yet they must not count as staged either.
    EXPECT_EQ(set.Staged(), 0u);
  }
  // Counted after the set is destroyed, so it covers what StageAll and the destructor clean up
  // between them.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 0);

  AtomicReplaceSet set;
  set.StageAll(contents);
  EXPECT_EQ(set.Staged(), contents.size());
  set.Commit();
  for (int i = 0; i < 40; ++i) {
    EXPECT_EQ(ReadFileBytes(contents[i].file).value(), bytes[i] + "end") << i;
  }
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 40);
}

TEST(FileIo, TempFilesAreNewShortAndGoneUnlessKept) {
  TempDir dir;
  // 250 characters fit a 255-byte name limit on their own, but a unique ending of more than five
  // would not, so the stem has to give way.
  const std::string longStem(250, 'n');
  std::filesystem::path kept;
  {
    TempFile first(dir.path(), "x.dat.tmp");
    // Same folder and same stem while the first file still exists: the two must get different
    // names.
    TempFile second(dir.path(), "x.dat.tmp");
    TempFile longName(dir.path(), longStem);
    ASSERT_TRUE(first.Opened() && second.Opened() && longName.Opened());
    EXPECT_NE(first.Path(), second.Path());
    EXPECT_EQ(first.Path().parent_path(), dir.path());
    EXPECT_LE(longName.Path().filename().string().size(), 255u);
    EXPECT_TRUE(first.Write("abc"));
    EXPECT_TRUE(first.Close());
    EXPECT_EQ(ReadFileBytes(first.Path()).value(), "abc");
    // Keep hands back the path and exempts this file from removal at the end of the block; second
    // and longName are not kept and must vanish there.
    kept = first.Keep();
  }
  EXPECT_TRUE(std::filesystem::exists(kept));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
  // A failed open does not throw from the constructor; callers have to ask Opened().
  TempFile missingFolder(dir.path() / "missing", "x");
  EXPECT_FALSE(missingFolder.Opened());
}

TEST(FileIo, WriteIntoMissingFolderFailsWithCannotCreate) {
  TempDir dir;
  auto file = dir.path() / "missing" / "a.dat";
  try {
    WriteFileAtomically(file, "x");
    FAIL() << "expected an error";
  } catch (const KvError& e) {
    // The message names the file the caller asked for, not the temporary one whose creation
    // failed.
    EXPECT_EQ(std::string(e.what()),
              "Cannot create " + file.string() + " (No such file or directory)");
  }
  EXPECT_FALSE(ReadFileBytes(file).has_value());
}

// A store folder walked or removed never leads through a planted link to a folder: the link goes,
// what it points at stays and is not listed.
TEST(FileIo, TreesAreWalkedAndRemovedWithoutFollowingLinksToFolders) {
  namespace fs = std::filesystem;
  TempDir dir;
  const fs::path outside = dir.path() / "outside";
  const fs::path tree = dir.path() / "tree";
  fs::create_directories(outside);
  fs::create_directories(tree / "sub");
  WriteFileAtomically(outside / "keep.dat", "mine");
  WriteFileAtomically(tree / "sub/a.dat", "a");
  fs::create_directory_symlink(outside, tree / "link");
  int error = 0;
  const std::vector<fs::path> files = FilesUnder(tree, error);
  EXPECT_EQ(error, 0);
  // The exact list matters: neither the folder sub, nor link, nor link/keep.dat may appear in it.
  EXPECT_EQ(files, std::vector<fs::path>{tree / "sub/a.dat"});
  EXPECT_TRUE(RemoveTree(tree));
  EXPECT_FALSE(fs::exists(tree));
  EXPECT_EQ(ReadFileBytes(outside / "keep.dat").value_or(""), "mine");
}

TEST(FileIo, LockIsSeenAndTheWaitIsBounded) {
  TempDir dir;
  auto file = dir.path() / "held.dat";
  EXPECT_FALSE(IsFileLocked(file));  // missing
  WriteFileAtomically(file, "x");
  EXPECT_FALSE(IsFileLocked(file));
  {
    // The lock is held by this same process and must still be seen. Classic per-process fcntl
    // record locks would not conflict here.
    FileLock lock(file);
    ASSERT_TRUE(lock.Held());
    EXPECT_TRUE(IsFileLocked(file));
    EXPECT_THROW(WaitUntilUnlocked(file, std::chrono::milliseconds(30)), KvError);
  }
  EXPECT_FALSE(IsFileLocked(file));
}

TEST(FileIo, WaitReturnsOnceTheOtherHolderLetsGo) {
  TempDir dir;
  auto file = dir.path() / "held.dat";
  WriteFileAtomically(file, "x");
  // Held through a pointer so that the other thread can release it with reset() while this one
  // waits.
  auto lock = std::make_unique<FileLock>(file);
  std::thread releaser([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    lock.reset();
  });
  // The 5 s bound leaves ample room over the 50 ms hold. If this thread is slow and the lock is
  // already gone, the wait still passes. EXPECT rather than ASSERT keeps the join below reachable;
  // destroying a joinable thread would terminate the program.
  EXPECT_NO_THROW(WaitUntilUnlocked(file, std::chrono::seconds(5)));
  releaser.join();
}

// A FIFO in place of a store or input file: every way of opening one refuses it at once instead
// of waiting for a writer at the other end (which would hang the program while it holds the lock).
struct FifoCase {
  const char* name;
  // True when the call turned the FIFO down in its own way: by an exception, an empty result, or
  // simply by returning.
  std::function<bool(const std::filesystem::path& fifo)> refused;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of the raw
// bytes of the struct.
void PrintTo(const FifoCase& c, std::ostream* out) { *out << c.name; }

class FifoInPlace : public ::testing::TestWithParam<FifoCase> {};

TEST_P(FifoInPlace, IsRefusedAtOnce) {
  TempDir dir;
  const std::filesystem::path fifo = dir.path() / "SU201953.dat";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
  // A wait at the open would never end: the alarm ends the test program instead.
  ::alarm(20);
  EXPECT_TRUE(GetParam().refused(fifo));
  ::alarm(0);
}

// The closing lambda makes each case's name part of the test's name, so names must be unique and
// hold only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Opens, FifoInPlace,
    ::testing::Values(
        FifoCase{"ReadFileBytes",
                 [](const std::filesystem::path& fifo) {
                   try {
                     ReadFileBytes(fifo);
                   } catch (const KvError& e) {
                     // A different message makes the case fail: it must be refused for its file
                     // type, not through some other read error.
                     return std::string(e.what()) ==
                            "Cannot read " + fifo.string() + " (not a regular file)";
                   }
                   return false;
                 }},
        FifoCase{"ReadFileBytesIfReadable",
                 [](const std::filesystem::path& fifo) {
                   return !ReadFileBytesIfReadable(fifo).has_value();
                 }},
        FifoCase{"MappedFile",
                 [](const std::filesystem::path& fifo) { return !MappedFile::Open(fifo); }},
        FifoCase{"IsFileLocked",
                 [](const std::filesystem::path& fifo) { return !IsFileLocked(fifo); }},
        FifoCase{"WaitUntilUnlocked",
                 [](const std::filesystem::path& fifo) {
                   // With a zero timeout a FIFO taken for a locked file would throw; returning
                   // normally is the pass.
                   WaitUntilUnlocked(fifo, std::chrono::milliseconds(0));
                   return true;
                 }},
        FifoCase{"FileLock",
                 [](const std::filesystem::path& fifo) {
                   // Getting past the constructor is the pass; an open that waited for the other
                   // end would stay there until the alarm.
                   FileLock lock(fifo);
                   return true;
                 }},
        FifoCase{"FileBlocksRead",
                 [](const std::filesystem::path& fifo) {
                   return !FileBlocks(fifo, FileBlocks::Mode::Read).Opened();
                 }},
        FifoCase{"FileBlocksCreate",
                 [](const std::filesystem::path& fifo) {
                   return !FileBlocks(fifo, FileBlocks::Mode::Create).Opened();
                 }},
        FifoCase{"AppendToFile",
                 [](const std::filesystem::path& fifo) {
                   try {
                     AppendToFile(fifo, "x");
                   } catch (const KvError&) {
                     return true;
                   }
                   return false;
                 }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kv
