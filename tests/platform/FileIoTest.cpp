#include <gtest/gtest.h>

#include <thread>

#include "platform/FileIo.h"
#include "platform/KvError.h"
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
  EXPECT_EQ(entries, 1);
}

TEST(FileIo, WriteIntoMissingFolderFailsWithCannotCreate) {
  TempDir dir;
  auto file = dir.path() / "missing" / "a.dat";
  try {
    WriteFileAtomically(file, "x");
    FAIL() << "expected an error";
  } catch (const KvError& e) {
    EXPECT_EQ(std::string(e.what()), "Cannot create " + file.string());
  }
  EXPECT_FALSE(ReadFileBytes(file).has_value());
}

TEST(FileIo, LockIsSeenAndTheWaitIsBounded) {
  TempDir dir;
  auto file = dir.path() / "held.dat";
  EXPECT_FALSE(IsFileLocked(file));  // missing
  WriteFileAtomically(file, "x");
  EXPECT_FALSE(IsFileLocked(file));
  {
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
  auto lock = std::make_unique<FileLock>(file);
  std::thread releaser([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    lock.reset();
  });
  EXPECT_NO_THROW(WaitUntilUnlocked(file, std::chrono::seconds(5)));
  releaser.join();
}

}  // namespace
}  // namespace kv
