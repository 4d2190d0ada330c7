#include "BridgeRun.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>

#include "DeliveryWriter.h"
#include "jvlink/JvDataFiles.h"
#include "base/SoftwareId.h"

namespace kvbridge {
namespace fs = std::filesystem;

namespace {

constexpr int kPollMilliseconds = 100;

std::string ResultLine(const std::string& operation, int code) {
  return operation + (code == 0 ? "正常終了:" : "エラー:") + std::to_string(code);
}

std::string StoredTimestamp(const fs::path& folder) {
  std::ifstream in(folder / kLastTimestampFile, std::ios::binary);
  std::string text;
  std::getline(in, text);
  while (!text.empty() && (text.back() == '\r' || text.back() == ' ')) text.pop_back();
  return kv::IsValidJvTime(text) ? text : "";
}

// Waits for JV-Link's download, printing how far it got whenever that changes. False on error.
bool AwaitDownload(JvSource& link, int downloadCount, std::ostream& out, const BridgeClock& clock) {
  int shown = -1;
  while (true) {
    const int status = link.Status();
    if (status < 0) {
      out << ResultLine("JVStatus", status) << "\n";
      return false;
    }
    if (status != shown) {
      out << "ダウンロード中 " << status << "/" << downloadCount << "\n" << std::flush;
      shown = status;
    }
    if (status >= downloadCount) return true;
    clock.sleep(kPollMilliseconds);
  }
}

// Reads every record JV-Link delivers into `writer`. False when JVRead failed.
bool ReadAll(JvSource& link, DeliveryWriter& writer, std::ostream& out, int& files) {
  std::string record, fileName, current;
  bool skipping = false;
  while (true) {
    const int result = link.Gets(record, fileName);
    if (result > 0) {
      if (fileName != current) {
        current = fileName;
        skipping = writer.IsComplete(fileName);  // written whole by an earlier run
      }
      if (skipping) continue;
      writer.Add(fileName, std::string_view(record).substr(0, static_cast<size_t>(result)));
    } else if (result == -1) {
      if (!skipping && !writer.FinishFile().empty()) ++files;
      current.clear();
      skipping = false;
    } else if (result == 0) {
      return true;
    } else {
      writer.Abandon();
      out << ResultLine("JVRead", result) << "\n";
      return false;
    }
  }
}

int ReadRealtime(const BridgeOptions& options, JvSource& link, std::ostream& out,
                 const BridgeClock& clock) {
  const int opened = link.RTOpen(options.realtimeSpec, options.realtimeKey);
  out << ResultLine("JVRTOpen", opened) << "\n";
  if (opened != 0) return opened == -1 ? 0 : 1;
  DeliveryWriter writer(Utf8Path(options.outDir) / "realtime" / options.realtimeSpec /
                        options.realtimeKey);
  writer.SetFallbackTimestamp(clock.now());
  int files = 0;
  const bool read = ReadAll(link, writer, out, files);
  out << files << " files written to " << Utf8Text(writer.Folder()) << "\n";
  out << ResultLine("JVClose", link.Close()) << "\n";
  return read ? 0 : 1;
}

int ReadStored(const BridgeOptions& options, JvSource& link, std::ostream& out,
               const BridgeClock& clock) {
  const fs::path folder = Utf8Path(options.outDir);
  std::string from = options.fromTime;
  if (from.empty()) {
    from = options.kind == OpenKind::Setup        ? std::string(kFullSetupStart)
           : options.kind == OpenKind::QuickSetup ? QuickSetupStart(clock.now())
                                                  : StoredTimestamp(folder);
  }
  if (from.empty()) {
    out << "no start time: give --from yyyymmddhhnnss or run --setup first\n";
    return 2;
  }
  const int option = options.kind == OpenKind::Normal ? 1 : 3;
  const OpenResult opened = link.Open(options.dataSpec, from, option);
  if (opened.code == -1) {
    out << "該当データなし\n";
    return 0;
  }
  out << ResultLine("JVOpen", opened.code) << "\n";
  if (opened.code != 0) return 1;
  out << "ReadCount:" << opened.readCount << ", DownloadCount:" << opened.downloadCount << "\n";
  if (opened.downloadCount > 0 && !AwaitDownload(link, opened.downloadCount, out, clock)) {
    link.Cancel();
    link.Close();
    return 1;
  }
  DeliveryWriter writer(folder);
  writer.SetFallbackTimestamp(opened.lastFileTimestamp);
  int files = 0;
  const bool read = ReadAll(link, writer, out, files);
  out << files << " files written to " << Utf8Text(folder) << "\n";
  out << ResultLine("JVClose", link.Close()) << "\n";
  if (!read) return 1;
  if (kv::IsValidJvTime(opened.lastFileTimestamp)) {
    WriteTextFile(folder / kLastTimestampFile, opened.lastFileTimestamp + "\r\n");
  }
  return 0;
}

}  // namespace

std::string QuickSetupStart(const std::string& now) {
  using namespace std::chrono;
  const int year = std::stoi(now.substr(0, 4));
  const unsigned month = static_cast<unsigned>(std::stoi(now.substr(4, 2)));
  const unsigned day = static_cast<unsigned>(std::stoi(now.substr(6, 2)));
  const year_month_day start{sys_days{std::chrono::year(year) / month / day} - days{400}};
  char text[16];
  std::snprintf(text, sizeof text, "%04d%02u%02u000000", static_cast<int>(start.year()),
                static_cast<unsigned>(start.month()), static_cast<unsigned>(start.day()));
  return text;
}

int RunBridge(const BridgeOptions& options, JvSource& link, std::ostream& out,
              const BridgeClock& clock) {
  const int init = link.Init(kv::kSoftwareId);
  out << ResultLine("JVInit", init) << "\n";
  if (init != 0) return 1;
  if (options.settings) {
    const int shown = link.SetUIProperties();
    out << ResultLine("JVSetUIProperties", shown) << "\n";
    return shown == 0 ? 0 : 1;
  }
  try {
    return options.kind == OpenKind::Realtime ? ReadRealtime(options, link, out, clock)
                                              : ReadStored(options, link, out, clock);
  } catch (const std::exception& error) {
    out << error.what() << "\n";
    link.Close();
    return 1;
  }
}

}  // namespace kvbridge
