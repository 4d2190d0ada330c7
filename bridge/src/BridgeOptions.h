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
};

// Reads the command line (without the program name). nullopt and `why` for anything it cannot
// take: an unknown option, a missing value, a start time that is not yyyymmddhhnnss, a
// real-time spec other than 0B12/0B31, a key that is not 16 or 8 digits, no --out.
std::optional<BridgeOptions> ParseBridgeOptions(const std::vector<std::string>& args,
                                                std::string& why);

const char* BridgeUsage();

// Paths come in and go out as UTF-8 on every platform (a narrow path on Windows would be read in
// the ANSI code page).
std::filesystem::path Utf8Path(const std::string& utf8);
std::string Utf8Text(const std::filesystem::path& path);

}  // namespace kvbridge
