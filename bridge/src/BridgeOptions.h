#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace kvbridge {

enum class OpenKind { Normal, Setup, QuickSetup, Realtime };

struct BridgeOptions {
  std::string dataSpec = "RACEDIFF";
  std::string fromTime;  // empty: from DIR/last-timestamp.txt, or the kind's own start
  OpenKind kind = OpenKind::Normal;
  std::string realtimeSpec, realtimeKey;
  std::string outDir;
  bool settings = false;  // --settings: JV-Link's own settings dialog, then stop
  bool noDialog = false;  // --no-dialog: a setup without JV-Link's dialog, for unattended runs
  // --timeout: the longest the download may go without another file arriving.
  int timeoutMinutes = 30;
  bool help = false, version = false;  // --help, --version: print, then stop
};

// Reads the command line (without the program name). nullopt and `why` for anything it cannot
// take: an unknown option, a missing value, a start time that is not yyyymmddhhnnss, a
// real-time spec other than 0B12/0B31, a key that is not 16 or 8 digits, a timeout that is not
// a whole number of minutes from 1 to 1440, no --out. --help and --version need nothing else.
std::optional<BridgeOptions> ParseBridgeOptions(const std::vector<std::string>& args,
                                                std::string& why);

// The one-line usage, and the whole text of --help (which begins with it).
const char* BridgeUsage();
const std::string& BridgeHelp();

// Paths come in and go out as UTF-8 on every platform (a narrow path on Windows would be read in
// the ANSI code page).
std::filesystem::path Utf8Path(const std::string& utf8);
std::string Utf8Text(const std::filesystem::path& path);

}  // namespace kvbridge
