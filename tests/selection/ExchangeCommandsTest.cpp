// The exchange commands of kelvane-cli: ratios import and export, params import refusing a
// damaged file with its line number, and the usage errors.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/FileIo.h"
#include "selection/ParamFile.h"
#include "selection/RatioFile.h"
#include "support/CliRunner.h"
#include "support/TempDir.h"

namespace kv {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

// Runs the command-line program as a separate process and judges it by its exit status, its output
// and the files it leaves. Each test writes an input file into a temporary folder, calls Run, and
// reads the user's files under home. Status 0 means done, 1 that the command was understood but
// refused or failed, and 2 that it was called wrongly.
class ExchangeCommands : public ::testing::Test {
 protected:
  // The program must be built beforehand, and the Data folder must exist because a test writes
  // Filter.txt straight into it.
  void SetUp() override {
    ASSERT_TRUE(fs::exists(KELVANE_CLI_PATH)) << "build kelvane-cli first";
    MakeFolders(home / "Data");
  }
  // Home and configuration folder both point into the temporary folder, which keeps the runs apart
  // from the settings of whoever runs the tests. Error output is merged so that out also holds the
  // messages.
  CliRun Run(const std::string& args) const {
    return RunCli("--home " + ShellQuote(home.string()) + " " + args,
                  "XDG_CONFIG_HOME=" + ShellQuote((dir.path() / "config").string()),
                  CliStderr::Merge);
  }
  TempDir dir;
  // Initialised from dir, so it has to be declared after it.
  fs::path home = dir.path() / "home";
};

TEST_F(ExchangeCommands, RatiosImportAndExport) {
  const fs::path in = dir.path() / "in.txt";
  WriteFileAtomically(in, "five,1,2,3,4,5\r\nhigh,101\r\n");
  CliRun run = Run("ratios import " + ShellQuote(in.string()));
  EXPECT_EQ(run.status, 0) << run.out;
  std::string five = "five,1,2,3,4,5";
  // A stored line has 27 values: the five given and 22 zeros filled in.
  for (int i = 0; i < 22; ++i) five += ",0";
  const auto stored = ReadFileBytes(RatioFile(home));
  ASSERT_TRUE(stored);
  // The extra 2 covers the line end, so a longer line would fail too.
  EXPECT_EQ(stored->substr(0, five.size() + 2), five + "\r\n");

  // The import clamped 101 to 100, so put an out-of-range line there by hand.
  std::string hand = "hand,101";
  for (int i = 0; i < 26; ++i) hand += ",0";
  WriteFileAtomically(RatioFile(home), *stored + hand + "\r\n");
  const fs::path out = dir.path() / "out.txt";
  run = Run("ratios export " + ShellQuote(out.string()));
  EXPECT_EQ(run.status, 0) << run.out;
  // The export equals the file as it was before the line was added by hand, so the line holding
  // 101 was left out.
  EXPECT_EQ(ReadFileBytes(out), *stored);
}

TEST_F(ExchangeCommands, ParamsImportRefusesADamagedFileWithItsLine) {
  // 14 characters and 115 zeros make a line of 129. The third line below is cut to 128, one too
  // short.
  const std::string line = "0516001113005 " + std::string(115, '0');
  const fs::path in = dir.path() / "Param.txt";
  WriteFileAtomically(in, line + "\r\n" + line + "\r\n" + line.substr(0, 128) + "\r\n");
  CliRun run = Run("params import " + ShellQuote(in.string()));
  EXPECT_EQ(run.status, 1);
  EXPECT_THAT(run.out, HasSubstr("line 3: 128 characters"));
  // One bad line refuses the whole file: the two good lines before it are not stored either.
  EXPECT_FALSE(fs::exists(ParamFile(home)));

  WriteFileAtomically(in, line + "\r\n");
  run = Run("params import " + ShellQuote(in.string()));
  EXPECT_EQ(run.status, 0) << run.out;
  EXPECT_EQ(ReadFileBytes(ParamFile(home)), line + "\r\n");
}

// An empty file would empty the user's file: each import refuses it, naming both files, unless
// --allow-empty says that is what the user wants.
TEST_F(ExchangeCommands, EmptyFilesEmptyNothingWithoutAllowEmpty) {
  struct Kind {
    const char* command;
    fs::path userFile;
  };
  const fs::path empty = dir.path() / "empty.txt";
  WriteFileAtomically(empty, "");
  for (const Kind& kind : {Kind{"filters", home / "Data/Filter.txt"},
                           Kind{"params", ParamFile(home)}, Kind{"ratios", RatioFile(home)}}) {
    SCOPED_TRACE(kind.command);
    // Puts content in place for each kind, so that a refused import has something to preserve.
    WriteFileAtomically(kind.userFile, "mine\r\n");
    CliRun run = Run(std::string(kind.command) + " import " + ShellQuote(empty.string()));
    EXPECT_EQ(run.status, 1) << run.out;
    EXPECT_THAT(run.out, HasSubstr(empty.string() + " holds no line: importing it would empty " +
                                   kind.userFile.string()));
    EXPECT_THAT(run.out, HasSubstr("--allow-empty"));
    EXPECT_EQ(ReadFileBytes(kind.userFile), std::optional<std::string>("mine\r\n"));

    run =
        Run(std::string(kind.command) + " import " + ShellQuote(empty.string()) + " --allow-empty");
    EXPECT_EQ(run.status, 0) << run.out;
    // The file must still exist with no bytes in it; a deleted file would give no value and fail
    // here.
    EXPECT_EQ(ReadFileBytes(kind.userFile), std::optional<std::string>(""));
  }
}

TEST_F(ExchangeCommands, UsageErrors) {
  // Incomplete commands, a year range that runs backwards and a logic number of 0 all count as
  // wrong usage.
  for (const char* args : {"ratios", "ratios import", "params build --from-year 2024",
                           "params build --from-year 2025 --to-year 2024 --out x",
                           "predict 20240101 4 1", "predict 20240101 1 1 --logic 0"}) {
    EXPECT_EQ(Run(args).status, 2) << args;
  }
  EXPECT_EQ(Run("ratios export x").status, 1);  // no Ratio.txt
}

}  // namespace
}  // namespace kv
