/*
 * Joins an environment prefix, the quoted program path and the caller's words into one shell
 * command, then reads its output through a pipe; AtClock's prefix ends in a faketime call, which
 * takes the program as its argument.
 */
#include "support/CliRunner.h"

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>

namespace kv {

std::string ShellQuote(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) {
    if (c == '\'') {
      // Nothing can be escaped inside single quotes, so close, add an escaped quote and reopen:
      // it's becomes 'it'\''s'.
      quoted += "'\\''";
    } else {
      quoted += c;
    }
  }
  return quoted + "'";
}

std::string AtClock(const std::string& moment) {
  // The shell expands this, keeping options already set and adding the colon only after them.
  return "ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0\" "
         "FAKETIME_DONT_FAKE_MONOTONIC=1 faketime -f " +
         ShellQuote(moment);
}

bool HaveFaketime() { return std::system("faketime -f '+0' true >/dev/null 2>&1") == 0; }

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
  // Reading to the end first keeps the child from blocking on a full pipe.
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
