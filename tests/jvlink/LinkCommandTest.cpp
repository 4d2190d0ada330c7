/*
 * Runs the command-line program to check that `link source` stores a folder, prints it back in a
 * later run, and separates failures (status 1) from wrong usage (status 2).
 */
#include <gtest/gtest.h>
#include <stdio.h>
#include <sys/wait.h>

#include <filesystem>
#include <string>

#include "support/CliRunner.h"
#include "support/TempDir.h"

namespace kv {
namespace {

namespace fs = std::filesystem;

// Runs kelvane-cli with its settings under `config` (a private XDG_CONFIG_HOME).
CliRun RunCli(const fs::path& config, const std::string& args) {
  // The kv:: is needed: an unqualified call would find this wrapper first and, as a string
  // converts to a path, call itself.
  return kv::RunCli(args, "XDG_CONFIG_HOME=" + ShellQuote(config.string()));
}

TEST(LinkCommand, ShowsAndSetsTheSourceFolder) {
  ASSERT_TRUE(fs::exists(KELVANE_CLI_PATH)) << "build kelvane-cli first";
  TempDir temp;
  const fs::path config = temp.path() / "config";
  const fs::path source = temp.path() / "jv data";
  fs::create_directories(source);

  EXPECT_EQ(RunCli(config, "link source").status, 1);  // nothing set yet
  // The quotes keep the space in one argument; the ".." must be resolved before the path is stored
  // and printed.
  const CliRun set = RunCli(config, "link source '" + (source / ".." / "jv data").string() + "'");
  EXPECT_EQ(set.status, 0);
  EXPECT_EQ(set.out, source.string() + "\n");
  const CliRun shown = RunCli(config, "link source");
  EXPECT_EQ(shown.status, 0);
  EXPECT_EQ(shown.out, source.string() + "\n");

  EXPECT_EQ(RunCli(config, "link source '" + (temp.path() / "missing").string() + "'").status, 1);
  EXPECT_EQ(RunCli(config, "link source").out, source.string() + "\n");  // unchanged
  EXPECT_EQ(RunCli(config, "link").status, 2);
  EXPECT_EQ(RunCli(config, "link target x").status, 2);
  EXPECT_EQ(RunCli(config, "link source a b").status, 2);
}

}  // namespace
}  // namespace kv
