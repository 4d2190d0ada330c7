// kelvane-cli link source [DIR]: shows or sets the folder the JV-Link stand-in takes its delivered
// files from (the same setting as the desktop's "JVLink設定" dialog).

#include <filesystem>
#include <ostream>
#include <string>
#include <system_error>

#include "base/qt/QtSettingsStore.h"
#include "cli/Command.h"
#include "jvlink/FolderJvLink.h"

namespace kv::cli {

namespace {

// Shows or changes one stored setting, the JV-Link source folder. RunLink checks the arguments,
// opens the settings and hands them to ShowSource or SetSource, which print the folder on success
// and return the exit status.
constexpr const char* kUsage = "link source [DIR]";

int ShowSource(CommandContext& context, SettingsStore& settings) {
  const std::string source = settings.Read(kJvLinkSourceSetting).value_or("");
  // A setting that was never stored and one stored empty count alike as not set.
  if (source.empty()) {
    context.err << "no JV-Link source folder is set (kelvane-cli link source DIR sets one)\n";
    return 1;
  }
  context.out << source << "\n";
  return 0;
}

int SetSource(CommandContext& context, SettingsStore& settings, const std::string& folder) {
  std::error_code ec;
  const std::filesystem::path path(folder);
  // With ec, a path that can't be queried gives false instead of an exception, so it is refused
  // like a plain file.
  if (!std::filesystem::is_directory(path, ec)) {
    context.err << folder << " is not a folder\n";
    return 1;
  }
  // Stored absolute so that it holds from any working directory: without symbolic links, ../jv
  // given in /srv/app becomes /srv/jv.
  std::filesystem::path absolute = std::filesystem::weakly_canonical(path, ec);
  if (ec) absolute = std::filesystem::absolute(path);
  settings.Write(kJvLinkSourceSetting, absolute.string());
  context.out << absolute.string() << "\n";
  return 0;
}

int RunLink(CommandContext& context) {
  if (context.args.empty() || context.args[0] != "source" || context.args.size() > 2) {
    return UsageError(context, std::string("usage: kelvane-cli ") + kUsage);
  }
  QtSettingsStore settings;
  if (!settings.Open()) {
    context.err << "cannot open the settings " << kSettingsKeyPath << "\n";
    return 1;
  }
  // One argument is the bare word source, which shows; a second one is the folder to set.
  const int status = context.args.size() == 1 ? ShowSource(context, settings)
                                              : SetSource(context, settings, context.args[1]);
  settings.Close();
  return status;
}

const CommandRegistration kLink{"link", kUsage, RunLink};

}  // namespace
}  // namespace kv::cli
