#pragma once

#include <string>

namespace kv {

// What a run of kelvane-cli left: its exit status (-1 when it did not exit normally) and what it
// printed.
struct CliRun {
  int status = -1;
  std::string out;
};

enum class CliStderr { Drop, Merge };

// Runs the kelvane-cli of this build (KELVANE_CLI_PATH) through the shell with `args` (shell
// words, quoted by the caller, see ShellQuote), after the environment assignments
// `environment` ("NAME='value' ..."). Captures the standard output, and the error output too
// with CliStderr::Merge.
CliRun RunCli(const std::string& args, const std::string& environment = "",
              CliStderr stderrMode = CliStderr::Drop);

// `text` in single quotes for the shell.
std::string ShellQuote(const std::string& text);

}  // namespace kv
