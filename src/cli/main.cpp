/*
 * Starts kelvane-cli and holds the helpers that its commands share. Commands enter themselves in
 * one list during static initialization, through CommandRegistration objects, so main finds them
 * by name without knowing them. main reads the global options, packs the rest into a
 * CommandContext and returns the command's result as the exit code: 0 for success, 1 for a
 * failure, 2 for wrong usage. A command that works on the store calls UseStore first; one that
 * changes it then keeps the writer from LockStore while it works.
 */
#include <algorithm>
#include <exception>
#include <iostream>
#include <ostream>

#include "cli/Command.h"
#include "meetings/MeetingText.h"
#include "platform/Folders.h"
#include "platform/KvError.h"
#include "store/StoreWriter.h"

namespace kv::cli {

// The list is a local static, built on the first call. Registrations run from several source files
// in no fixed order, and a plain global could still be unconstructed when the first of them
// arrives.
std::vector<RegisteredCommand>& RegisteredCommands() {
  static std::vector<RegisteredCommand> commands;
  return commands;
}

CommandRegistration::CommandRegistration(const char* name, const char* usage, CommandFunction run) {
  RegisteredCommands().push_back({name, usage, run});
}

// Sets DataDir before asking for StorePath, and leaves it set even when the folder is not there.
// On false the message is already printed, so the caller only has to return.
bool UseStore(CommandContext& context, ProgramContext& program) {
  program.DataDir = context.home;
  if (std::filesystem::is_directory(program.StorePath())) return true;
  context.err << "no store at " << program.StorePath().string() << "\n";
  return false;
}

// The digit and length checks come first so that stoi cannot throw. Malformed text leaves year
// untouched, but "1899" is stored and then refused, so use year only when the result is true.
bool ParseYear(const std::string& text, int& year) {
  if (text.size() != 4 || text.find_first_not_of("0123456789") != std::string::npos) return false;
  year = std::stoi(text);
  return year >= 1900;
}

// Three digits at most keep stoi in range; "0" and "257" pass the text check but fail the limits
// of 1 to 256.
bool ParseThreads(const std::string& text, unsigned& threads) {
  if (text.empty() || text.size() > 3 ||
      text.find_first_not_of("0123456789") != std::string::npos) {
    return false;
  }
  threads = static_cast<unsigned>(std::stoi(text));
  return threads >= 1 && threads <= 256;
}

// Makes two passes, the first to find the widest cell of each column, the second to pad and print.
// Widths are display columns, not bytes, because Japanese characters take several bytes. Rows may
// differ in length. Columns listed in leftColumns are padded on the right, the others on the left.
void PrintAlignedTable(std::ostream& out, const std::vector<std::vector<std::string>>& table,
                       const std::vector<size_t>& leftColumns) {
  std::vector<size_t> widths;
  for (const auto& row : table) {
    if (widths.size() < row.size()) widths.resize(row.size(), 0);
    for (size_t c = 0; c < row.size(); ++c) widths[c] = std::max(widths[c], DisplayWidth(row[c]));
  }
  for (const auto& row : table) {
    std::string line;
    for (size_t c = 0; c < row.size(); ++c) {
      if (c > 0) line += "  ";
      // The subtraction cannot go below zero, as the first pass took the maximum over these same
      // cells.
      const std::string fill(widths[c] - DisplayWidth(row[c]), ' ');
      const bool left = std::find(leftColumns.begin(), leftColumns.end(), c) != leftColumns.end();
      line += left ? row[c] + fill : fill + row[c];
    }
    while (!line.empty() && line.back() == ' ') line.pop_back();
    out << line << "\n";
  }
}

void StatusLines::SetStatusText(std::string_view text) { m_out << m_prefix << " " << text << "\n"; }

// The caller must keep the returned writer for as long as it changes the store. A KvError, such as
// from a wait that failed, is printed here and becomes null; other exceptions pass on to main,
// which also prints them.
std::unique_ptr<StoreWriter> LockStore(CommandContext& context, std::string_view what) {
  try {
    auto writer = std::make_unique<StoreWriter>(context.home, what, context.lockWait);
    for (const auto& journal : writer->Cleanup().droppedJournals) {
      context.err << "removed the damaged journal " << journal.string()
                  << " (its patches do not fit its horse-index pair; nothing was changed)\n";
    }
    return writer;
  } catch (const KvError& e) {
    context.err << e.what() << "\n";
    return nullptr;
  }
}

std::string EmptyImportRefusal(const std::filesystem::path& source,
                               const std::filesystem::path& target) {
  return source.string() + " holds no line: importing it would empty " + target.string() + " (" +
         kAllowEmpty + " imports it all the same)";
}

// Returns the exit code 2 so that a command can print and leave in one statement.
int UsageError(CommandContext& context, const std::string& message) {
  context.err << message << "\n";
  return 2;
}

namespace {

void PrintUsage(std::ostream& out) {
  // Sorts a copy by name, since the order of registration depends on how the program was linked.
  auto commands = RegisteredCommands();
  std::sort(commands.begin(), commands.end(),
            [](const auto& a, const auto& b) { return a.name < b.name; });
  out << "Usage: kelvane-cli [--home DATADIR] [--lock-wait SECONDS] COMMAND [ARGS]\n"
         "  or:  kelvane-cli --help | --version\n"
         "The engine of the Kelvane desktop application without windows: imports JV-Data,\n"
         "registers position data, checks the store, prints meeting days, race cards, horse\n"
         "histories, race developments and predictions, exports CSV and SQLite, runs the\n"
         "backtest and makes synthetic sample data. It shares the store and the settings with\n"
         "kelvane(1), the desktop application.\n\n"
         "Options:\n"
         "  --home DATADIR       the folder that holds Data/ (default: "
      << DataDirPath().string()
      << ")\n"
         "  --lock-wait SECONDS  how long a command that writes the store waits for another\n"
         "                       writer (30)\n"
         "  --help               print this help and exit\n"
         "  --version            print the version and exit\n\n"
         "Commands:\n";
  for (const auto& command : commands) out << "  " << command.usage << "\n";
}

void PrintVersion(std::ostream& out) {
  out << "kelvane-cli " KELVANE_VERSION
         "\n"
         "Copyright (c) The Kelvane developers.\n"
         "MIT licence: see /usr/share/doc/kelvane/copyright or LICENSE in the source.\n";
}

}  // namespace
}  // namespace kv::cli

// Global options are read in a fixed order before the command: --home, then --lock-wait. --version
// counts only as the very first argument.
int main(int argc, char** argv) {
  using namespace kv::cli;
  std::vector<std::string> args(argv + 1, argv + argc);
  if (!args.empty() && args[0] == "--version") {
    PrintVersion(std::cout);
    return 0;
  }
  std::filesystem::path home = kv::DataDirPath();
  size_t next = 0;
  if (next < args.size() && args[next] == "--home") {
    if (next + 1 >= args.size()) {
      std::cerr << "--home needs a folder\n";
      return 2;
    }
    home = args[next + 1];
    next += 2;
  }
  std::chrono::milliseconds lockWait = std::chrono::seconds(30);
  if (next < args.size() && args[next] == "--lock-wait") {
    const std::string value = next + 1 < args.size() ? args[next + 1] : "";
    // Six digits at most, so 999999 is the longest wait and stoi cannot overflow; 0 is accepted.
    if (value.empty() || value.size() > 6 ||
        value.find_first_not_of("0123456789") != std::string::npos) {
      std::cerr << "--lock-wait needs a number of seconds\n";
      return 2;
    }
    lockWait = std::chrono::seconds(std::stoi(value));
    next += 2;
  }
  if (next >= args.size() || args[next] == "--help" || args[next] == "help") {
    // Help that was asked for goes to standard output with code 0; a missing command prints the
    // same text to the error stream with code 2.
    PrintUsage(next >= args.size() ? std::cerr : std::cout);
    return next >= args.size() ? 2 : 0;
  }
  const std::string name = args[next];
  auto& commands = RegisteredCommands();
  auto found = std::find_if(commands.begin(), commands.end(),
                            [&](const RegisteredCommand& c) { return c.name == name; });
  if (found == commands.end()) {
    std::cerr << "unknown command: " << name << "\n";
    PrintUsage(std::cerr);
    return 2;
  }
  CommandContext context{home,
                         {args.begin() + static_cast<std::ptrdiff_t>(next + 1), args.end()},
                         std::cout,
                         std::cerr,
                         lockWait};
  // Last stop for exceptions from a command: they become a message and exit code 1 instead of
  // ending the process abnormally.
  try {
    return found->run(context);
  } catch (const std::exception& e) {
    std::cerr << e.what() << "\n";
    return 1;
  }
}
