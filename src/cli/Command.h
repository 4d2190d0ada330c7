#pragma once

#include <chrono>
#include <filesystem>
#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/ProgramContext.h"
#include "base/Progress.h"
#include "store/StoreWriter.h"

namespace kv::cli {

// What one kelvane-cli command gets: the folder that holds Data/ (--home, default DataDir), its own
// arguments (after the command name) and the two output streams. Texts printed are UTF-8.
struct CommandContext {
  std::filesystem::path home;
  std::vector<std::string> args;
  std::ostream& out;
  std::ostream& err;
  // How long a writing command waits for another writer of the store (--lock-wait SECONDS).
  std::chrono::milliseconds lockWait = std::chrono::seconds(30);
};

using CommandFunction = int (*)(CommandContext&);

// A command adds itself to kelvane-cli by defining one static registration in its own file under
// src/cli/: `static const CommandRegistration kLink{"link", "link source [DIR]", RunLink};`
// The CLI sources are compiled straight into the executable, so no registration is dropped.
struct CommandRegistration {
  CommandRegistration(const char* name, const char* usage, CommandFunction run);
};

struct RegisteredCommand {
  std::string name;
  std::string usage;
  CommandFunction run;
};
std::vector<RegisteredCommand>& RegisteredCommands();

// Points `program` at the store under context.home. False, with "no store at <path>" on err,
// when that folder holds no Data/ folder.
bool UseStore(CommandContext& context, ProgramContext& program);

// The store's writer lock for a command that writes Data/ under context.home (`what` names it in
// the lock file: "positions add"). Null, with "the store is in use by ..." on err, when another
// program holds it for context.lockWait. Horse-index journals that the lock's clean-up dropped
// (they did not fit their pair) are named on err.
std::unique_ptr<StoreWriter> LockStore(CommandContext& context, std::string_view what);

// The exchange imports' option that lets a file without a line empty the user's file.
inline constexpr const char* kAllowEmpty = "--allow-empty";
// "<source> holds no line: importing it would empty <target> (--allow-empty imports it all the
// same)".
std::string EmptyImportRefusal(const std::filesystem::path& source,
                               const std::filesystem::path& target);

// Prints `message` on err and returns the exit status for a usage error (2).
int UsageError(CommandContext& context, const std::string& message);

// Prints `table` (UTF-8 cells, the headings first) as aligned columns two spaces apart, each as
// wide as its widest cell on a terminal: the columns in `leftColumns` padded on the right, the
// others on the left; no blanks at line ends.
void PrintAlignedTable(std::ostream& out, const std::vector<std::vector<std::string>>& table,
                       const std::vector<size_t>& leftColumns);

// A year given on the command line: exactly four digits, 1900 or later.
bool ParseYear(const std::string& text, int& year);
// The workers of the figures engine (--threads N): 1 to 256. Without the option a whole-store
// command uses one per core (at most 8).
bool ParseThreads(const std::string& text, unsigned& threads);

// Progress of a long command as one line per status text ("<prefix> <text>"), so a run over many
// years shows that it moves.
class StatusLines final : public Progress {
 public:
  StatusLines(std::ostream& out, std::string prefix) : m_out(out), m_prefix(std::move(prefix)) {}
  void SetMax(int) override {}
  void Step() override {}
  void Yield() override {}
  void SetStatusText(std::string_view text) override;

 private:
  std::ostream& m_out;
  std::string m_prefix;
};

}  // namespace kv::cli
