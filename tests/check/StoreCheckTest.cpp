// `check` over a store imported from the sample: clean as imported, and each kind of damage
// reported at its file; `check --repair` makes the horse index again from the results.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <ostream>
#include <string>

#include "check/StoreCheck.h"
#include "platform/FileIo.h"
#include "platform/WriterLock.h"
#include "store/StorePaths.h"
#include "store/StoreWriter.h"
#include "support/CliRunner.h"
#include "support/TempDir.h"

namespace kv {
namespace {

namespace fs = std::filesystem;

// value() throws when there are no bytes to give, so an unreadable file fails the test instead of
// passing for an empty one.
std::string Bytes(const fs::path& file) { return ReadFileBytes(file).value(); }
void Put(const fs::path& file, const std::string& bytes) { WriteFileAtomically(file, bytes); }

// The first file of `folder` (recursively) whose name starts with `prefix`.
fs::path FirstFile(const fs::path& folder, const std::string& prefix) {
  // Directory iteration has no fixed order, so the smallest path is kept to make the choice
  // repeatable. Without a match the path stays empty.
  fs::path first;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    if (entry.is_regular_file() && name.compare(0, prefix.size(), prefix) == 0 &&
        (first.empty() || entry.path() < first)) {
      first = entry.path();
    }
  }
  return first;
}

// Importing is slow compared with copying, so the store is built once per suite and each test
// works on its own copy under m_dir. Damage done by one test therefore cannot reach the next.
class StoreCheckTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    s_work = new TempDir;
    const fs::path sample = s_work->path() / "sample";
    const std::string home = "--home " + ShellQuote(Imported().string());
    // Settings written by the commands land in the work folder, not in the configuration of the
    // user running the tests.
    const std::string environment =
        "XDG_CONFIG_HOME=" + ShellQuote((s_work->path() / "config").string());
    ASSERT_EQ(RunCli("sample --out " + ShellQuote(sample.string()) +
                     " --first-year 2024 --years 1 --weeks 2")
                  .status,
              0);
    ASSERT_EQ(RunCli(home + " import --setup --source " + ShellQuote((sample / "source").string()),
                     environment)
                  .status,
              0);
    // Positions and variants go on top of the import, so that the check also has a position.dat
    // and a filled Dornet.dat to read.
    ASSERT_EQ(RunCli(home + " positions replace " + ShellQuote((sample / "Position.dat").string()),
                     environment)
                  .status,
              0);
    ASSERT_EQ(RunCli(home + " variants build", environment).status, 0);
  }
  static void TearDownTestSuite() {
    // The derived parameterised suite runs the same set-up and tear-down again, so the pointer is
    // cleared here and made anew there.
    delete s_work;
    s_work = nullptr;
  }
  static fs::path Imported() { return s_work->path() / "imported"; }

  void SetUp() override {
    fs::copy(Imported(), m_dir.path() / "home", fs::copy_options::recursive);
  }
  fs::path Home() const { return m_dir.path() / "home"; }
  fs::path Data() const { return Home() / "Data"; }

  static TempDir* s_work;
  TempDir m_dir;
};

TempDir* StoreCheckTest::s_work = nullptr;

TEST_F(StoreCheckTest, AnImportedStoreIsClean) {
  const StoreCheck check = CheckStore(Home());
  // The streamed text is evaluated only on failure, so front() is not called on an empty list.
  EXPECT_TRUE(check.problems.empty())
      << check.problems.front().file << ": " << check.problems.front().what;
  // Guards against a check that finds no problems because it looked at hardly any files.
  EXPECT_GT(check.filesChecked, 20u);
  ASSERT_GT(fs::file_size(Data() / "Dornet.dat"), 0u);
  ASSERT_TRUE(fs::exists(Data() / "position.dat"));
}

// One way to break a store. The file returned by apply is the one the check has to name, which
// need not be the one that was changed; reported is a part of the expected message, and an empty
// text matches any message.
struct Damage {
  const char* name;
  std::function<fs::path(const fs::path& data)> apply;  // returns the file to be named
  const char* reported;
};

// Lines of a line file, without their CR LF.
std::vector<std::string> LinesOf(const fs::path& file) {
  // Empty lines are kept, because a line's place in the file is its slot. The bytes have to end in
  // CR LF, since each step moves past the pair just found.
  std::vector<std::string> lines;
  const std::string bytes = Bytes(file);
  for (size_t at = 0; at < bytes.size();) {
    const size_t end = bytes.find("\r\n", at);
    lines.push_back(bytes.substr(at, end - at));
    at = end + 2;
  }
  return lines;
}
std::string Joined(const std::vector<std::string>& lines) {
  std::string bytes;
  for (const auto& line : lines) bytes += line + "\r\n";
  return bytes;
}

const Damage kDamages[] = {
    {"RaceInAnotherSlot",
     [](const fs::path& data) {
       const fs::path file = FirstFile(data / "S_DATA", "SR");
       auto lines = LinesOf(file);
       std::swap(lines[0], lines[1]);
       Put(file, Joined(lines));
       return file;
     },
     "its own is line 2"},
    {"PayoutInAnotherSlot",
     [](const fs::path& data) {
       const fs::path file = FirstFile(data / "H_DATA", "HR");
       auto lines = LinesOf(file);
       std::swap(lines[0], lines[1]);
       Put(file, Joined(lines));
       return file;
     },
     "its own is line 2"},
    {"RunnerOfTheWrongWidth",
     [](const fs::path& data) {
       const fs::path file = FirstFile(data / "S_DATA", "SU");
       auto lines = LinesOf(file);
       // One character less, with the CR LF still in place, so the width is the only thing wrong
       // with the line.
       lines[0].pop_back();
       Put(file, Joined(lines));
       return file;
     },
     "552 bytes, not 553"},
    {"LastLineWithoutCrLf",
     [](const fs::path& data) {
       const fs::path file = FirstFile(data / "S_DATA", "SR");
       std::string bytes = Bytes(file);
       bytes.resize(bytes.size() - 2);
       Put(file, bytes);
       return file;
     },
     "does not end in CR LF"},
    {"CalendarDayWithoutRaces",
     [](const fs::path& data) {
       const fs::path file = FirstFile(data / "S_DATA", "SR");
       auto lines = LinesOf(file);
       // The lines are emptied, not removed, so the file keeps its slots. The calendar still lists
       // the day, and the problem is therefore expected there.
       for (auto& line : lines) line.clear();
       Put(file, Joined(lines));
       return data / "calendar.dat";
     },
     "in the results files"},
    {"UnreachableBlock",
     [](const fs::path& data) {
       const fs::path file = FirstFile(data / "U_DATA", "UR2018.dat");
       // A whole block of 256 bytes keeps the file size a multiple of the block size; no existing
       // chain leads to the new block.
       Put(file, Bytes(file) + std::string(256, '\1'));
       return file;
     },
     "1 blocks that no chain reaches"},
    {"ChainInALoop",
     [](const fs::path& data) {
       const fs::path file = FirstFile(data / "U_DATA", "UR2018.dat");
       std::string bytes = Bytes(file);
       const size_t last = bytes.size() / 256 - 1;  // block 0 cannot be a successor
       // Bytes 5 and 6 of a block name its successor, high byte first. The last block is made its
       // own successor: number 300, for example, is written as 1 and 44.
       bytes[last * 256 + 5] = static_cast<char>(last >> 8);
       bytes[last * 256 + 6] = static_cast<char>(last & 0xFF);
       Put(file, bytes);
       return file;
     },
     "in a loop"},
    {"SecondIndexEntryOfAHorse",
     [](const fs::path& data) {
       const fs::path file = FirstFile(data / "U_DATA", "UR2018.idx");
       const std::string bytes = Bytes(file);
       // An index entry is 5 bytes, so this repeats the first horse at the end.
       Put(file, bytes + bytes.substr(0, 5));
       return file;
     },
     "a second entry of horse"},
    {"IndexedRunWithoutResult",
     [](const fs::path& data) {
       const fs::path file = FirstFile(data / "S_DATA", "SU");
       auto lines = LinesOf(file);
       std::string year;
       for (auto& line : lines) {
         if (!line.empty()) {
           // The year has to be read before the line is cleared, as it selects the horse file that
           // still points to this result. That file is the one to be named.
           year = line.substr(30, 4);  // of the registration number: the horse's pair
           line.clear();
           break;
         }
       }
       Put(file, Joined(lines));
       return data / "U_DATA" / year / ("UR" + year + ".dat");
     },
     "has no line in"},
    {"JockeyLine",
     [](const fs::path& data) {
       const fs::path file = data / "kisyu.dat";
       auto lines = LinesOf(file);
       lines[1][7] = 'x';
       Put(file, Joined(lines));
       return file;
     },
     "not a jockey line"},
    {"TrackVariantCut",
     [](const fs::path& data) {
       const fs::path file = data / "Dornet.dat";
       const std::string bytes = Bytes(file);
       // Entries are 8 bytes, so cutting 3 leaves 5 bytes of the last one.
       Put(file, bytes.substr(0, bytes.size() - 3));
       return file;
     },
     "not whole entries of 8"},
    {"RecordTimeNotDecimal",
     [](const fs::path& data) {
       const fs::path file = data / "record.dat";
       std::string bytes = Bytes(file);
       // Neither half of 0xAB is a decimal digit, so the byte cannot be part of a packed decimal
       // time.
       bytes[4] = static_cast<char>(0xAB);
       Put(file, bytes);
       return file;
     },
     "not decimal"},
    {"PositionLengthPastTheEnd",
     [](const fs::path& data) {
       const fs::path file = data / "position.dat";
       // The leading four bytes announce far more data than the two bytes that follow.
       Put(file, std::string("\x7f\xff\xff\xff", 4) + "xx");
       return file;
     },
     ""},
    {"LeftTemporary",
     [](const fs::path& data) {
       const fs::path file = data / "S_DATA" / "SR202461.dat.tmp.4711.0";
       Put(file, "half");
       return file;
     },
     "temporary file left"},
};

// GoogleTest calls this to show the parameter in its output; without it the struct would be
// printed as raw bytes.
void PrintTo(const Damage& damage, std::ostream* out) { *out << damage.name; }

class StoreDamage : public StoreCheckTest, public ::testing::WithParamInterface<Damage> {};

TEST_P(StoreDamage, IsReportedAtItsFile) {
  const fs::path file = GetParam().apply(Data());
  const StoreCheck check = CheckStore(Home());
  bool found = false;
  for (const StoreProblem& problem : check.problems) {
    // Other problems may be listed beside the expected one, since one damage can show in several
    // files. The file and the text have to match in the same entry.
    found = found ||
            (problem.file == file && problem.what.find(GetParam().reported) != std::string::npos);
  }
  std::string listed;
  for (const StoreProblem& problem : check.problems) {
    listed += problem.file.string() + ": " + problem.what + "\n";
  }
  EXPECT_TRUE(found) << "expected at " << file << ": " << GetParam().reported << "\n" << listed;
}

// The names become part of the test names, as in Kinds/StoreDamage.IsReportedAtItsFile/JockeyLine,
// so they have to be unique and free of blanks and punctuation.
INSTANTIATE_TEST_SUITE_P(Kinds, StoreDamage, ::testing::ValuesIn(kDamages),
                         [](const auto& info) { return std::string(info.param.name); });

// While another program writes the store, its temporary files are in flight, not left over.
TEST_F(StoreCheckTest, FilesOfAWriterAtWorkAreNotProblems) {
  Put(Data() / "S_DATA" / "SR202461.dat.tmp.4711.0", "half");
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  // A separate process holds the lock, so the check meets it as it would meet another program's.
  // The pipe tells the parent when the lock is taken.
  const pid_t writer = ::fork();
  if (writer == 0) {
    WriterLock lock(StoreLockFile(Home()), "kelvane-cli import", std::chrono::seconds(1));
    const char byte = lock.Held() ? '1' : '0';
    [[maybe_unused]] ssize_t n = ::write(ready[1], &byte, 1);
    // The child must keep the lock and never return into the test runner; it stays here until it
    // is killed.
    for (;;) ::pause();
  }
  char byte = '0';
  [[maybe_unused]] ssize_t n = ::read(ready[0], &byte, 1);
  // Going on without the lock held would make the next check report the temporary file as a
  // leftover.
  ASSERT_EQ(byte, '1');
  const StoreCheck during = CheckStore(Home());
  ::kill(writer, SIGKILL);
  ::waitpid(writer, nullptr, 0);
  EXPECT_TRUE(during.problems.empty());
  EXPECT_EQ(during.writer, "kelvane-cli import (pid " + std::to_string(writer) + ")");
  // Once it is gone, what it left is.
  const StoreCheck after = CheckStore(Home());
  // Exactly one problem: the temporary file that was passed over while the writer lived.
  ASSERT_EQ(after.problems.size(), 1u);
  EXPECT_NE(after.problems[0].what.find("temporary file left"), std::string::npos);
}

TEST_F(StoreCheckTest, RepairMakesTheHorseIndexAgainFromTheResults) {
  const fs::path dat = FirstFile(Data() / "U_DATA", "UR2018.dat");
  const fs::path idx = FirstFile(Data() / "U_DATA", "UR2018.idx");
  const std::string datBefore = Bytes(dat);
  const std::string idxBefore = Bytes(idx);
  // 512 bytes are two extra blocks outside any chain. Together with the repeated index entry and
  // the temporary file below, they give the repair both kinds of work.
  Put(dat, datBefore + std::string(512, '\2'));
  Put(idx, idxBefore + idxBefore.substr(0, 5));
  Put(Data() / "R_DATA" / "DE20240106.dat.tmp.4711.0", "half");
  // Shows that the damage is noticed; otherwise the empty list after the repair would prove
  // nothing.
  ASSERT_FALSE(CheckStore(Home()).problems.empty());

  const StoreRepair repair = RepairStore(Home());
  std::string done;
  for (const std::string& line : repair.done) done += line + "\n";
  EXPECT_NE(done.find("removed "), std::string::npos) << done;
  EXPECT_NE(done.find("rebuilt the horse index"), std::string::npos) << done;
  EXPECT_TRUE(CheckStore(Home()).problems.empty());
  // Runs filed in the order of their races give the pair the import gave it.
  EXPECT_EQ(Bytes(dat), datBefore);
  EXPECT_EQ(Bytes(idx), idxBefore);
}

}  // namespace
}  // namespace kv
