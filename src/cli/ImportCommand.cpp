// kelvane-cli import: the import of the desktop's "Ｄａｔａ.Ｌａｂ取込み" dialog without windows.
// It downloads the JV-Data of the source folder through the folder-backed JV-Link, files every
// record in the store under --home, keeps the same settings (Request, FromTime and their backups)
// and prints the import log; on a terminal a progress bar follows the download and the reading.

#include <chrono>
#include <filesystem>
#include <iostream>
#include <optional>
#include <ostream>
#include <string>
#include <system_error>
#include <thread>

#include "base/ProgramLog.h"
#include "base/SoftwareId.h"
#include "base/Startup.h"
#include "base/qt/QtSettingsStore.h"
#include "cli/Command.h"
#include "import/ImportController.h"
#include "import/StartupLoads.h"
#include "jvlink/FolderJvLink.h"
#include "jvlink/JvDataFiles.h"
#include "platform/FileIo.h"
#include "platform/Terminal.h"
#include "store/StorePaths.h"

namespace kv::cli {
namespace {

namespace fs = std::filesystem;

constexpr const char* kUsage =
    "import [--source DIR] [--spec SPEC] [--from yyyymmddhhnnss] [--setup | --quick-setup]";

// Exit status of an import that ran to its end but had to pass over records the store refused.
constexpr int kFinishedWithRefusals = 3;

struct ImportArgs {
  std::optional<std::string> source;
  std::optional<std::string> spec;
  std::optional<std::string> from;
  bool setup = false;
  bool quickSetup = false;
};

bool ParseArgs(const std::vector<std::string>& args, ImportArgs& parsed, std::string& problem) {
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    auto value = [&](std::optional<std::string>& into) {
      if (i + 1 >= args.size()) {
        problem = arg + " needs a value";
        return false;
      }
      into = args[++i];
      return true;
    };
    if (arg == "--source" || arg == "--spec" || arg == "--from") {
      if (!value(arg == "--source" ? parsed.source : arg == "--spec" ? parsed.spec : parsed.from)) {
        return false;
      }
    } else if (arg == "--setup") {
      parsed.setup = true;
    } else if (arg == "--quick-setup") {
      parsed.quickSetup = true;
    } else {
      problem = "unknown argument: " + arg;
      return false;
    }
  }
  if (parsed.setup && parsed.quickSetup) {
    problem = "--setup and --quick-setup exclude each other";
    return false;
  }
  if (parsed.from && !IsValidJvTime(*parsed.from)) {
    problem = "--from must be a time yyyymmddhhnnss, not " + *parsed.from;
    return false;
  }
  return true;
}

// The import log on the output stream; on a terminal, a status line with a bar below the log.
class TerminalView final : public ImportView {
 public:
  TerminalView(std::ostream& out, std::ostream& err, bool terminal, ProgramLog log)
      : m_out(out), m_err(err), m_terminal(terminal), m_log(std::move(log)) {}
  ~TerminalView() override { ClearBar(); }

  void AddLog(std::string_view message) override {
    ClearBar();
    for (const std::string& line : LogLines(message)) {
      if (!line.empty()) m_out << line << "\n";
    }
    m_out.flush();
    DrawBar();
  }
  void MainLog(std::string_view line) override { m_log.Write(line); }
  void SetCaption(std::string_view caption) override {
    m_caption = caption;
    DrawBar();
  }
  void SetDownloadProgress(int maximum, int position) override { SetBar(maximum, position); }
  void SetReadProgress(int maximum, int position) override { SetBar(maximum, position); }
  void SetFromDate(std::string_view) override {}
  void SetBusy(bool) override {}
  void SetStatusTimer(bool) override {}
  void RefreshHeader() override {}
  void ShowError(std::string_view message) override {
    ClearBar();
    m_err << message << "\n";
  }

 private:
  void SetBar(int maximum, int position) {
    m_maximum = maximum;
    m_position = position;
    DrawBar();
  }
  void DrawBar() {
    if (!m_terminal || m_caption.empty()) return;
    constexpr int kWidth = 30;
    const int filled = m_maximum > 0 ? kWidth * std::min(m_position, m_maximum) / m_maximum : 0;
    std::string bar = "\r\033[K[" + std::string(static_cast<size_t>(filled), '#') +
                      std::string(static_cast<size_t>(kWidth - filled), '.') + "] " + m_caption;
    if (bar == m_drawn) return;
    m_out << bar << std::flush;
    m_drawn = std::move(bar);
  }
  void ClearBar() {
    if (m_drawn.empty()) return;
    m_out << "\r\033[K" << std::flush;
    m_drawn.clear();
  }

  std::ostream& m_out;
  std::ostream& m_err;
  bool m_terminal;
  ProgramLog m_log;
  std::string m_caption;
  std::string m_drawn;
  int m_maximum = 0;
  int m_position = 0;
};

// Stores --source as the JV-Link source folder, as `link source DIR` does.
bool StoreSource(CommandContext& context, SettingsStore& settings, const std::string& folder) {
  std::error_code ec;
  const fs::path path(folder);
  if (!fs::is_directory(path, ec)) {
    context.err << folder << " is not a folder\n";
    return false;
  }
  fs::path absolute = fs::weakly_canonical(path, ec);
  if (ec) absolute = fs::absolute(path);
  settings.Write(kJvLinkSourceSetting, absolute.string());
  return true;
}

// The start time and data option without a flag: the stored FromTime with normal data, or the
// quick-setup start before the first import (no calendar yet, or no FromTime to go on from).
void ChooseStart(const ImportArgs& args, const ImportProposal& proposal, bool calendarExists,
                 const ImportController& controller, std::string& from, ImportOption& option) {
  if (args.setup) {
    option = ImportOption::FullSetup;
  } else if (args.quickSetup || !calendarExists || proposal.fromDate.empty()) {
    option = ImportOption::QuickSetup;
  } else {
    option = ImportOption::Normal;
  }
  from = args.from.value_or(controller.FromDateFor(option));
}

int RunImport(CommandContext& context) {
  ImportArgs args;
  std::string problem;
  if (!ParseArgs(context.args, args, problem)) {
    return UsageError(context, problem + "\nusage: kelvane-cli " + kUsage);
  }
  QtSettingsStore settings;
  if (!settings.Open()) {
    context.err << "cannot open the settings " << kSettingsKeyPath << "\n";
    return 1;
  }
  if (args.source && !StoreSource(context, settings, *args.source)) return 1;
  if (settings.Read(kJvLinkSourceSetting).value_or("").empty()) {
    context.err
        << "no JV-Link source folder is set (--source DIR, or kelvane-cli link source DIR)\n";
    return 1;
  }
  for (const char* folder : kDataFolders) {
    if (!MakeFolders(context.home / folder)) {
      context.err << "Cannot create Directory " << (context.home / folder).string() << "\n";
      return 1;
    }
  }

  // The start-up loads may write Furlong.dat already: the import is the store's writer from here.
  const auto writer = LockStore(context, "import");
  if (!writer) return 1;
  ProgramContext program;
  program.DataDir = context.home;
  for (const std::string& failure : LoadStartupLists(program)) context.err << failure << "\n";

  FolderJvLink link(settings, JvCacheFolder(context.home));
  if (const int result = link.JVInit(kSoftwareId); result != jv::kOk) {
    context.err << "JVInitエラー:" << result << "\n";
    return 1;
  }
  ProgramLog(context.home / "Kelvane.log").Write("JVInit正常終了:0\r\n");

  const bool terminal = &context.out == &std::cout && StdoutIsTerminal();
  TerminalView view(context.out, context.err, terminal, ProgramLog(context.home / "Kelvane.log"));
  NoProgress progress;
  ImportState state;
  ImportController controller(link, settings, program, progress, view, state);
  controller.SetLockWait(context.lockWait);
  const bool calendarExists = fs::exists(CalendarFile(context.home));
  const ImportProposal proposal = controller.Show();
  const std::string spec = args.spec.value_or(
      proposal.dataSpec.empty() || !calendarExists ? std::string("RACEDIFF") : proposal.dataSpec);
  std::string from;
  ImportOption option = ImportOption::Normal;
  ChooseStart(args, proposal, calendarExists, controller, from, option);

  controller.Start(spec, from, option);
  while (controller.TimerRunning()) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    controller.PollDownload();
  }

  const ImportOutcome& outcome = controller.Outcome();
  switch (outcome.kind) {
    case ImportOutcome::Kind::Completed:
    case ImportOutcome::Kind::NoData:
      if (outcome.refusedRecords == 0) return 0;
      context.err << outcome.refusedRecords << " records could not be filed (listed above)\n";
      return kFinishedWithRefusals;
    default:
      return 1;  // the log above has said what went wrong, once
  }
}

const CommandRegistration kImport{"import", kUsage, RunImport};

}  // namespace
}  // namespace kv::cli
