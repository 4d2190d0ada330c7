/*
 * Turns the command-line arguments into a BridgeOptions, or into a reason why they cannot be used,
 * and supplies the help texts and the conversions between UTF-8 strings and paths. The arguments
 * are read once from left to right: a value is checked as soon as it is taken, while the rules
 * that span several options wait until the loop has ended. The first fault ends the reading, so
 * `why` carries one reason.
 */
#include "BridgeOptions.h"

#include <charconv>

#include "jvlink/JvDataFiles.h"

namespace kvbridge {

// The bytes are copied unchanged into char8_t, the element type that tells std::filesystem::path
// its source is UTF-8.
std::filesystem::path Utf8Path(const std::string& utf8) {
  return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

std::string Utf8Text(const std::filesystem::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

const char* BridgeUsage() {
  return "usage: kelvane-jvbridge [--spec RACEDIFF] [--from yyyymmddhhnnss] "
         "[--setup|--quick-setup] [--no-dialog] [--realtime 0B12|0B31 KEY] [--settings] "
         "[--timeout MINUTES] --out DIR";
}

const std::string& BridgeHelp() {
  // Built on the first call and kept for the life of the program, so the returned reference stays
  // valid.
  static const std::string text =
      std::string(BridgeUsage()) +
      "\n"
      "Writes what JV-Link delivers into DIR, one <name>.jvd per delivered file, in the\n"
      "layout Kelvane's import reads, and the start of the next run in DIR\\last-timestamp.txt.\n"
      "\n"
      "  --out DIR              the folder to write to (made if missing)\n"
      "  --spec SPEC            the data to open (default RACEDIFF)\n"
      "  --from yyyymmddhhnnss  start time (default: where the last run into DIR ended)\n"
      "  --setup                setup data since 2008 (JVOpen option 3)\n"
      "  --quick-setup          setup data of the last 400 days\n"
      "  --no-dialog            a setup without JV-Link's dialog (JVOpen option 4), unattended\n"
      "  --realtime SPEC KEY    real-time data 0B12 or 0B31 of a race (16 digits) or a day\n"
      "                         (yyyymmdd), into DIR\\realtime\\SPEC\\KEY\n"
      "  --settings             show JV-Link's settings dialog, then stop\n"
      "  --timeout MINUTES      stop when no file has arrived for MINUTES (default 30)\n"
      "  --help                 show this text\n"
      "  --version              show the version\n"
      "\n"
      "Exit status: 0 the data is in (or there was none), 1 JV-Link failed or the run was\n"
      "interrupted, 2 the command line was wrong, 3 JV-Link could not be reached (COM).\n";
  return text;
}

namespace {

// `stop == end` refuses trailing text: "30" passes, while "30m", "" and "0" fail. A number outside
// the range, such as 1441, is still left in `minutes`, so the caller must drop the options on
// false.
bool ParseMinutes(const std::string& text, int& minutes) {
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, minutes);
  return error == std::errc() && stop == end && minutes >= 1 && minutes <= 1440;
}

}  // namespace

std::optional<BridgeOptions> ParseBridgeOptions(const std::vector<std::string>& args,
                                                std::string& why) {
  BridgeOptions options;
  int kinds = 0;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // True when `count` arguments follow the current one; `i` is left for the caller to move. With
    // --realtime as the first of two arguments, i = 0 and count = 2 give 2 >= 2, so the missing
    // key is reported. The args[++i] reads below rely on this check having passed.
    const auto value = [&](int count = 1) -> bool {
      if (i + static_cast<size_t>(count) >= args.size()) {
        why = arg + " needs a value";
        return false;
      }
      return true;
    };
    // Returns at once, so later arguments are not read and --out is not asked for; a fault in an
    // earlier argument has already ended the reading.
    if (arg == "--help" || arg == "--version") {
      (arg == "--help" ? options.help : options.version) = true;
      return options;
    } else if (arg == "--spec") {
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
      ++kinds;
    } else if (arg == "--no-dialog") {
      options.noDialog = true;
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
    } else if (arg == "--timeout") {
      if (!value()) return std::nullopt;
      if (!ParseMinutes(args[++i], options.timeoutMinutes)) {
        why = "not a number of minutes from 1 to 1440: " + args[i];
        return std::nullopt;
      }
    } else if (arg == "--out") {
      if (!value()) return std::nullopt;
      options.outDir = args[++i];
    } else {
      why = "unknown option " + arg;
      return std::nullopt;
    }
  }
  // Each kind option met adds one, so --setup with --realtime gives 2 and is refused, and so is
  // --setup given twice.
  if (kinds > 1) {
    why = "--setup, --quick-setup and --realtime exclude each other";
    return std::nullopt;
  }
  // --settings stops after the dialog and writes no files, so it can do without a folder.
  if (options.outDir.empty() && !options.settings) {
    why = "--out DIR is needed";
    return std::nullopt;
  }
  return options;
}

}  // namespace kvbridge
