#pragma once

namespace kv {

// True when the process's standard output is an interactive terminal (so that a command may draw
// a progress bar on it); false for a pipe or a file.
bool StdoutIsTerminal();

}  // namespace kv
