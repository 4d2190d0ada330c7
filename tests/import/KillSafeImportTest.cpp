// Imports stopped by SIGKILL between any two changes of a file, and imports running side by side:
// kelvane-cli as a child process on a small sample, the store checked with `check` and compared
// byte for byte with a store that was imported without interruption.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <regex>
#include <set>
#include <string>

#include "platform/FileIo.h"
#include "platform/WriterLock.h"
#include "store/StoreWriter.h"
#include "support/CliRunner.h"
#include "support/StoreDifference.h"
#include "support/TempDir.h"

namespace kv {
namespace {

namespace fs = std::filesystem;

// Every file under home/Data but the lock file (it names the last holder's pid), by path.
std::map<std::string, std::string> StoreFiles(const fs::path& home) {
  std::map<std::string, std::string> files;
  const fs::path root = home / "Data";
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    if (!entry.is_regular_file() || entry.path().filename() == "kelvane.lock") continue;
    files[entry.path().lexically_relative(root).string()] = ReadFileBytes(entry.path()).value();
  }
  return files;
}

std::string LastTimestamp(const std::string& name) {
  static const std::regex digits("[0-9]{14}");
  std::string last;
  for (auto it = std::sregex_iterator(name.begin(), name.end(), digits);
       it != std::sregex_iterator(); ++it) {
    last = it->str();
  }
  return last;
}

// A sample in two deliveries: `base` holds the first imported with a setup, and the source folder
// then gains the rest, which the next normal import reads.
class KillSafeImport : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    s_work = new TempDir;
    const fs::path sample = Work() / "sample";
    ASSERT_EQ(RunCli("sample --out " + ShellQuote(sample.string()) +
                     " --first-year 2024 --years 1 --weeks 3")
                  .status,
              0);
    std::vector<fs::path> delivered;
    for (const auto& entry : fs::directory_iterator(sample / "source")) {
      if (entry.is_regular_file()) delivered.push_back(entry.path());
    }
    std::sort(delivered.begin(), delivered.end(), [](const fs::path& a, const fs::path& b) {
      return LastTimestamp(a.filename().string()) < LastTimestamp(b.filename().string());
    });
    ASSERT_GE(delivered.size(), 10u);
    fs::create_directories(Source());
    const size_t half = delivered.size() / 2;
    for (size_t i = 0; i < half; ++i)
      fs::copy_file(delivered[i], Source() / delivered[i].filename());
    ASSERT_EQ(Import(Base(), "--source " + ShellQuote(Source().string()) + " --setup").status, 0);
    for (size_t i = half; i < delivered.size(); ++i) {
      fs::copy_file(delivered[i], Source() / delivered[i].filename());
    }
    Copy(Base(), Reference());
    ASSERT_EQ(Import(Reference()).status, 0);
    ASSERT_EQ(Check(Reference()).status, 0);
  }
  static void TearDownTestSuite() {
    delete s_work;
    s_work = nullptr;
  }

  static fs::path Work() { return s_work->path(); }
  static fs::path Source() { return Work() / "source"; }
  static fs::path Base() { return Work() / "base"; }
  static fs::path Reference() { return Work() / "reference"; }

  // Each home has its own settings (FromTime, the source folder) beside its Data/.
  static std::string Environment(const fs::path& home) {
    return "XDG_CONFIG_HOME=" + ShellQuote((home / "config").string());
  }
  static CliRun Import(const fs::path& home, const std::string& args = "",
                       const std::string& environment = "") {
    return RunCli("--home " + ShellQuote(home.string()) + " import " + args,
                  environment + " " + Environment(home), CliStderr::Merge);
  }
  static CliRun Check(const fs::path& home) {
    return RunCli("--home " + ShellQuote(home.string()) + " check", Environment(home),
                  CliStderr::Merge);
  }
  static void Copy(const fs::path& from, const fs::path& to) {
    fs::remove_all(to);
    fs::copy(from, to, fs::copy_options::recursive);
  }

  static TempDir* s_work;
};

TempDir* KillSafeImport::s_work = nullptr;

// Problems a killed writer may leave and the next writer clears; anything else is damage.
bool IsLeftByAKill(const std::string& line) {
  for (const char* allowed :
       {"temporary file left", "unfinished horse-index write", "never ended", "files checked",
        // the calendar and the horse index, written at the import's end, lag behind its lines
        "(the next kelvane-cli import mends it)"}) {
    if (line.find(allowed) != std::string::npos) return true;
  }
  return line.empty();
}

TEST_F(KillSafeImport, AKillAtAnyWriteIsFinishedByTheNextImportToTheSameBytes) {
  const auto expected = StoreFiles(Reference());
  const fs::path home = Work() / "killed";
  int killed = 0;
  int recovered = 0;
  for (int writes = 0;; ++writes) {
    Copy(Base(), home);
    const CliRun cut = Import(home, "", "KELVANE_TEST_KILL_AFTER_WRITES=" + std::to_string(writes));
    // The shell reports a child killed by SIGKILL as 128 + 9.
    if (cut.status != 128 + 9) {
      EXPECT_EQ(cut.status, 0) << cut.out;
      break;
    }
    ++killed;
    const CliRun check = Check(home);
    size_t at = 0;
    while (at < check.out.size()) {
      const size_t end = check.out.find('\n', at);
      const std::string line = check.out.substr(at, end - at);
      EXPECT_TRUE(IsLeftByAKill(line)) << "killed after " << writes << " writes: " << line;
      at = end == std::string::npos ? check.out.size() : end + 1;
    }
    const CliRun finish = Import(home);
    ASSERT_EQ(finish.status, 0) << "killed after " << writes << " writes:\n" << finish.out;
    if (finish.out.find("途中で終了しました") != std::string::npos) ++recovered;
    // The reference checks clean, so the same bytes do too.
    EXPECT_EQ(FirstDifference(expected, StoreFiles(home)), "")
        << "killed after " << writes << " writes";
  }
  RecordProperty("kill_points", killed);
  RecordProperty("recovered_with_the_mark", recovered);
  EXPECT_GT(killed, 20);
  // Kills after the import's start left its mark, and the next import said so.
  EXPECT_GT(recovered, killed / 2);
}

TEST_F(KillSafeImport, TwoImportsAtOnceLoseNothing) {
  const fs::path home = Work() / "twice";
  Copy(Base(), home);
  const std::string cli = ShellQuote(KELVANE_CLI_PATH);
  const std::string import =
      Environment(home) + " " + cli + " --home " + ShellQuote(home.string()) + " import";
  const fs::path first = Work() / "first.log";
  const fs::path second = Work() / "second.log";
  const std::string both = "(" + import + " >" + ShellQuote(first.string()) + " 2>&1; echo $? >>" +
                           ShellQuote(first.string()) + ") & (" + import + " >" +
                           ShellQuote(second.string()) + " 2>&1; echo $? >>" +
                           ShellQuote(second.string()) + "); wait";
  ASSERT_EQ(std::system(("sh -c " + ShellQuote(both)).c_str()), 0);
  for (const fs::path& log : {first, second}) {
    const std::string out = ReadFileBytes(log).value_or("");
    EXPECT_TRUE(out.size() >= 2 && out.substr(out.size() - 2) == "0\n") << out;
  }
  EXPECT_EQ(Check(home).status, 0);
  EXPECT_EQ(FirstDifference(StoreFiles(Reference()), StoreFiles(home)), "");
}

TEST_F(KillSafeImport, AWriterThatFindsTheStoreHeldRefusesAndWritesNothing) {
  const fs::path home = Work() / "held";
  Copy(Base(), home);
  const auto before = StoreFiles(home);
  {
    WriterLock held(StoreLockFile(home), "kelvane record editor", std::chrono::seconds(0));
    ASSERT_TRUE(held.Held());
    const std::string holder =
        "the store is in use by kelvane record editor (pid " + std::to_string(::getpid()) + ")";
    const CliRun refused = RunCli("--home " + ShellQuote(home.string()) + " --lock-wait 0 import",
                                  Environment(home), CliStderr::Merge);
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.out.find(holder), std::string::npos) << refused.out;
    const CliRun positions =
        RunCli("--home " + ShellQuote(home.string()) + " --lock-wait 0 positions add " +
                   ShellQuote((Work() / "sample" / "LastPos.dat").string()),
               Environment(home), CliStderr::Merge);
    EXPECT_EQ(positions.status, 1);
    EXPECT_NE(positions.out.find(holder), std::string::npos) << positions.out;
    // Readers go on while the store is held.
    EXPECT_EQ(Check(home).status, 0);
  }
  EXPECT_EQ(FirstDifference(before, StoreFiles(home)), "");
  // FromTime did not move: the next import reads the whole second delivery.
  ASSERT_EQ(Import(home).status, 0);
  EXPECT_EQ(FirstDifference(StoreFiles(Reference()), StoreFiles(home)), "");
}

}  // namespace
}  // namespace kv
