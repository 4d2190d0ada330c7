/*
 * Runs the command-line program in a shell and collects its exit status and output; without
 * KELVANE_CLI_PATH it returns an empty run with status -1.
 */
#include "support/CliRunner.h"

#include <sys/wait.h>

#include <cstdio>

namespace kv {

std::string ShellQuote(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) {
    if (c == '\'') {
      // A single quote cannot stand inside single quotes, so they are closed, an escaped quote is
      // added and they are reopened: it's becomes 'it'\''s'.
      quoted += "'\\''";
    } else {
      quoted += c;
    }
  }
  return quoted + "'";
}

CliRun RunCli(const std::string& args, const std::string& environment, CliStderr stderrMode) {
#ifdef KELVANE_CLI_PATH
  const std::string command = environment + " " + ShellQuote(KELVANE_CLI_PATH) + " " + args +
                              (stderrMode == CliStderr::Merge ? " 2>&1" : " 2>/dev/null");
  CliRun run;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return run;
  char buffer[4096];
  size_t got = 0;
  while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) run.out.append(buffer, got);
  const int status = ::pclose(pipe);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
#else
  (void)args;
  (void)environment;
  (void)stderrMode;
  return {};
#endif
}

}  // namespace kv
