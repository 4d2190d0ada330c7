/*
 * Checks that the writer lock shuts out other processes, that holds nest inside one process, and
 * that the names TempFile makes are recognised as temporary. Contention needs real processes,
 * because a second WriterLock in the test's own process would simply nest: HoldInChild forks a
 * holder, and FreeForAnotherProcess asks the flock command.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "platform/FileIo.h"
#include "platform/WriterLock.h"
#include "support/TempDir.h"

namespace kv {
namespace {

using std::chrono::milliseconds;

// A child process that holds the lock until it is killed; returns its pid once it holds it.
pid_t HoldInChild(const std::filesystem::path& lockFile) {
  // The child sends one byte through this pipe, and the parent's blocking read keeps it from going
  // on before the child has tried the lock.
  int ready[2];
  if (::pipe(ready) != 0) return -1;
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(ready[0]);
    WriterLock lock(lockFile, "kelvane-cli import", milliseconds(1000));
    const char byte = lock.Held() ? '1' : '0';
    [[maybe_unused]] ssize_t n = ::write(ready[1], &byte, 1);
    // Never returning keeps the child out of the remaining tests and the lock's destructor from
    // running, so the hold lasts until the kill.
    for (;;) ::pause();
  }
  ::close(ready[1]);
  // Stays '0' if fork fails or the child ends before writing: the read then meets the end of the
  // pipe and the caller gets -1.
  char byte = '0';
  [[maybe_unused]] ssize_t n = ::read(ready[0], &byte, 1);
  ::close(ready[0]);
  return byte == '1' ? child : -1;
}

TEST(WriterLock, ASecondWriterWaitsItsTimeThenNamesTheHolder) {
  TempDir dir;
  const auto lockFile = dir.path() / "kelvane.lock";
  const pid_t child = HoldInChild(lockFile);
  ASSERT_GT(child, 0);
  {
    const auto before = std::chrono::steady_clock::now();
    WriterLock second(lockFile, "kelvane position registration", milliseconds(100));
    EXPECT_FALSE(second.Held());
    EXPECT_GE(std::chrono::steady_clock::now() - before, milliseconds(100));
    EXPECT_EQ(second.Holder(), "kelvane-cli import (pid " + std::to_string(child) + ")");
  }
  // A killed holder leaves the lock free at once: the system drops it with the process.
  ::kill(child, SIGKILL);
  ::waitpid(child, nullptr, 0);
  WriterLock after(lockFile, "kelvane-cli positions add", milliseconds(0));
  EXPECT_TRUE(after.Held());
  EXPECT_TRUE(after.First());
}

// Whether another process could take the lock now (util-linux flock, a process of its own).
bool FreeForAnotherProcess(const std::filesystem::path& lockFile) {
  // With -n, flock fails at once instead of waiting, so status 0 means that it got the lock and
  // ran true.
  return std::system(("flock -n '" + lockFile.string() + "' true").c_str()) == 0;
}

TEST(WriterLock, NestsWithinOneProcessAndFreesWithTheOutermost) {
  TempDir dir;
  const auto lockFile = dir.path() / "kelvane.lock";
  {
    WriterLock outer(lockFile, "import", milliseconds(0));
    ASSERT_TRUE(outer.Held());
    {
      WriterLock inner(lockFile, "record editor", milliseconds(0));
      EXPECT_TRUE(inner.Held());
      EXPECT_FALSE(inner.First());
    }
    // The inner lock is already destroyed here, so this shows that ending a nested hold does not
    // free the outer one.
    EXPECT_FALSE(FreeForAnotherProcess(lockFile));
  }
  EXPECT_TRUE(FreeForAnotherProcess(lockFile));
}

TEST(FileIo, TemporaryNamesAreTheOnesTempFileGives) {
  TempDir dir;
  {
    TempFile temp(dir.path(), "SR202461.dat.tmp");
    ASSERT_TRUE(temp.Opened());
    EXPECT_TRUE(IsTemporaryName(temp.Path().filename().string()));
  }
  struct Case {
    const char* name;
    bool temporary;
  };
  // The near misses matter most: a.tmp.12 ends in one number instead of two, and a.tmp.x.1 has a
  // letter in place of the first.
  for (const Case& c :
       {Case{"position.dat.download.77.0", true}, Case{".kv.1.2", true},
        Case{"SR202461.dat", false}, Case{"UR2019.idx", false}, Case{"a.tmp.12", false},
        Case{"a.tmp.x.1", false}, Case{".tmp.1.2", false}, Case{"kelvane.lock", false}}) {
    EXPECT_EQ(IsTemporaryName(c.name), c.temporary) << c.name;
  }
}

}  // namespace
}  // namespace kv
