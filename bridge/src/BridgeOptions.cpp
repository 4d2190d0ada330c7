/*
 * Turns the command-line arguments into one BridgeOptions, or into nullopt with the reason in
 * `why`, and converts paths to and from UTF-8. The parser walks the arguments once and checks each
 * value as it takes it, so the first bad argument ends the parse. Rules that span several options
 * wait until after the loop, which lets the options come in any order.
 */
#include "BridgeOptions.h"

#include "jvlink/JvDataFiles.h"

namespace kvbridge {

// The char8_t string is what tells std::filesystem that the bytes are UTF-8; a plain std::string
// would be read in the platform's narrow encoding.
std::filesystem::path Utf8Path(const std::string& utf8) {
  return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

std::string Utf8Text(const std::filesystem::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

const char* BridgeUsage() {
  return "usage: kelvane-jvbridge [--spec RACEDIFF] [--from yyyymmddhhnnss] "
         "[--setup|--quick-setup] [--realtime 0B12|0B31 KEY] [--settings] --out DIR";
}

std::optional<BridgeOptions> ParseBridgeOptions(const std::vector<std::string>& args,
                                                std::string& why) {
  BridgeOptions options;
  int kinds = 0;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // Checks that `count` more arguments follow, without consuming them; the caller steps `i`
    // itself. With only "--realtime 0B12", i is 0 and 0 + 2 >= 2, so the key is reported missing.
    const auto value = [&](int count = 1) -> bool {
      if (i + static_cast<size_t>(count) >= args.size()) {
        why = arg + " needs a value";
        return false;
      }
      return true;
    };
    if (arg == "--spec") {
      if (!value()) return std::nullopt;
      options.dataSpec = args[++i];
      if (!kv::IsValidDataSpec(options.dataSpec)) {
        why = "not a data spec: " + options.dataSpec;
        return std::nullopt;
      }
    } else if (arg == "--from") {
      if (!value()) return std::nullopt;
      options.fromTime = args[++i];
      if (!kv::IsValidJvTime(options.fromTime)) {
        why = "not a time yyyymmddhhnnss: " + options.fromTime;
        return std::nullopt;
      }
    } else if (arg == "--setup" || arg == "--quick-setup") {
      options.kind = arg == "--setup" ? OpenKind::Setup : OpenKind::QuickSetup;
      // Counts occurrences rather than distinct kinds, so --setup given twice is refused as well.
      ++kinds;
    } else if (arg == "--realtime") {
      if (!value(2)) return std::nullopt;
      options.kind = OpenKind::Realtime;
      options.realtimeSpec = args[++i];
      options.realtimeKey = args[++i];
      ++kinds;
      if (options.realtimeSpec != "0B12" && options.realtimeSpec != "0B31") {
        why = "real-time data is 0B12 or 0B31, not " + options.realtimeSpec;
        return std::nullopt;
      }
      if (!kv::IsValidRealtimeKey(options.realtimeKey)) {
        why = "not a race key or date: " + options.realtimeKey;
        return std::nullopt;
      }
    } else if (arg == "--settings") {
      options.settings = true;
    } else if (arg == "--out") {
      if (!value()) return std::nullopt;
      options.outDir = args[++i];
    } else {
      why = "unknown option " + arg;
      return std::nullopt;
    }
  }
  if (kinds > 1) {
    why = "--setup, --quick-setup and --realtime exclude each other";
    return std::nullopt;
  }
  // The settings dialog writes no data, so it is the one run that needs no folder.
  if (options.outDir.empty() && !options.settings) {
    why = "--out DIR is needed";
    return std::nullopt;
  }
  return options;
}

}  // namespace kvbridge
