// A lock file with something else in its place: every writer says the lock file is damaged (and
// does not wait for a holder that cannot exist), `check` names it and counts what killed writers
// left, `check --repair` puts a plain lock file back.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <functional>
#include <ostream>
#include <string>

#include "check/LockFileCheck.h"
#include "check/StoreCheck.h"
#include "platform/FileIo.h"
#include "platform/KvError.h"
#include "platform/WriterLock.h"
#include "store/StoreWriter.h"
#include "support/TempDir.h"

namespace kv {
namespace {

namespace fs = std::filesystem;

// One way to spoil the lock path: apply puts the wrong thing there, and what is the phrase the
// error message must use for it.
struct LockDamage {
  const char* name;
  std::function<void(const fs::path& lock)> apply;
  const char* what;
};

// Found by GoogleTest through the argument's namespace; it prints the case's name in place of the
// raw bytes of the struct.
void PrintTo(const LockDamage& damage, std::ostream* out) { *out << damage.name; }

const LockDamage kLockDamages[] = {
    {"LinkToAFile",
     [](const fs::path& lock) {
       // The link's target holds known text, so the test can tell whether a repair wrote through
       // the link or removed the target.
       WriteFileAtomically(lock.parent_path() / "elsewhere", "keep me");
       fs::create_symlink("elsewhere", lock);
     },
     "a symbolic link"},
    {"DanglingLink", [](const fs::path& lock) { fs::create_symlink("nowhere", lock); },
     "a symbolic link"},
    {"EmptyFolder", [](const fs::path& lock) { fs::create_directory(lock); }, "a folder"},
    {"FolderWithFiles",
     [](const fs::path& lock) {
       // A folder with a file in it cannot be removed by a plain remove, unlike the empty one
       // above.
       fs::create_directory(lock);
       WriteFileAtomically(lock / "inside", "x");
     },
     "a folder"},
    {"Fifo", [](const fs::path& lock) { ASSERT_EQ(::mkfifo(lock.c_str(), 0644), 0); },
     "not a regular file"},
};

class DamagedLock : public ::testing::TestWithParam<LockDamage> {
 protected:
  void SetUp() override {
    // The folders have to exist first, since apply creates its entry inside them.
    ASSERT_TRUE(MakeFolders(m_dir.path() / "Data/S_DATA"));
    GetParam().apply(StoreLockFile(Home()));
    // What a writer killed before its rename left.
    WriteFileAtomically(Home() / "Data/S_DATA/SR202461.dat.tmp.4711.0", "half");
  }
  fs::path Home() const { return m_dir.path(); }

  TempDir m_dir;
};

TEST_P(DamagedLock, WritersSayItIsDamagedCheckNamesItRepairReplacesIt) {
  const fs::path lock = StoreLockFile(Home());
  try {
    // The long wait is deliberate: the error has to be about the damage, not about a holder that
    // failed to let go in time.
    StoreWriter writer(Home(), "import", std::chrono::seconds(30));
    FAIL() << "a writer took a damaged lock";
  } catch (const KvError& e) {
    const std::string message = e.what();
    EXPECT_NE(message.find(lock.string() + " is damaged (" + GetParam().what), std::string::npos)
        << message;
    EXPECT_EQ(message.find("in use by"), std::string::npos) << message;
  }
  // A damaged lock does not count as a writer at work, which is also why the temporary file is
  // reported below as a leftover.
  EXPECT_EQ(StoreWriterElsewhere(Home()), std::nullopt);

  const StoreCheck check = CheckStore(Home());
  EXPECT_TRUE(check.writer.empty());
  std::string listed;
  bool named = false;
  bool leftover = false;
  // Both findings are gathered before they are asserted, so a failure prints the full list of
  // problems.
  for (const StoreProblem& problem : check.problems) {
    listed += problem.file.string() + ": " + problem.what + "\n";
    named = named || (problem.file == lock &&
                      problem.what.find("lock file is damaged") != std::string::npos);
    leftover = leftover || problem.what.find("temporary file left") != std::string::npos;
  }
  EXPECT_TRUE(named) << listed;
  EXPECT_TRUE(leftover) << listed;

  const StoreRepair repair = RepairStore(Home(), std::chrono::milliseconds(0));
  ASSERT_FALSE(repair.done.empty());
  // The lock has to be the first thing the repair reports.
  EXPECT_NE(repair.done[0].find(lock.string()), std::string::npos) << repair.done[0];
  EXPECT_EQ(LockFileDamage(lock), std::nullopt);
  // symlink_status does not follow links; following them would let a link to a regular file pass
  // as repaired.
  EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(lock)));
  // An empty list also proves that the half-written temporary file is gone.
  EXPECT_TRUE(CheckStore(Home()).problems.empty());
  // With no time to wait, this succeeds only if the repaired lock can be taken at once.
  const StoreWriter after(Home(), "import", std::chrono::milliseconds(0));
  // What a link pointed to is not the lock's to take away.
  if (fs::exists(Home() / "Data/elsewhere")) {
    // Reached only in the LinkToAFile case, the one that creates this file.
    EXPECT_EQ(ReadFileBytes(Home() / "Data/elsewhere"), std::optional<std::string>("keep me"));
  }
}

// The names become part of the test names, so they must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(Kinds, DamagedLock, ::testing::ValuesIn(kLockDamages),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(LockFile, APlainOrMissingLockFileIsNoProblem) {
  TempDir dir;
  ASSERT_TRUE(MakeFolders(dir.path() / "Data"));
  EXPECT_TRUE(CheckStore(dir.path()).problems.empty());
  { const StoreWriter writer(dir.path(), "import", std::chrono::milliseconds(0)); }
  // The writer above has already released the lock at its closing brace, yet the file stays
  // behind; a leftover plain lock file is the normal state.
  EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(StoreLockFile(dir.path()))));
  EXPECT_TRUE(CheckStore(dir.path()).problems.empty());
  // No value means there was nothing to repair.
  EXPECT_EQ(RepairLockFile(dir.path()), std::nullopt);
}

}  // namespace
}  // namespace kv
