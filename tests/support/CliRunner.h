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

// The `environment` of RunCli that runs kelvane-cli with its wall clock standing at `moment`
// (local time, "2038-05-02 09:00:00"), through faketime, so that a slow run cannot cross into
// another day; the monotonic clock, which waits measure, runs on. The sanitizer runtime is told
// to accept faketime's preloaded library.
std::string AtClock(const std::string& moment);

// Whether faketime can be run (bash scripts/install-deps.sh installs it).
bool HaveFaketime();

// `text` in single quotes for the shell.
std::string ShellQuote(const std::string& text);

}  // namespace kv
