/*
 * Drives one run of the bridge: initialises JV-Link, then shows its settings dialog or opens
 * stored or real-time data, waits for the download and passes the records to a DeliveryWriter.
 * Each step answers with a Step, and the opening loops in Stored and Realtime act on it: Again
 * opens once more, anything else ends the run through Finish. A step that answers Again or Failed
 * has already closed JV-Link, so only a complete read is closed by Finish. Retry counts live in
 * Reading and are not reset between openings, which keeps the loops finite.
 */
#include "BridgeRun.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <ostream>

#include "DeliveryWriter.h"
#include "JvResults.h"
#include "jvlink/JvDataFiles.h"

namespace kvbridge {
namespace fs = std::filesystem;

namespace {

// JVGets is called many times a second while files are read: JV-Link's windows are answered, and
// Ctrl-C looked for, every this many calls.
constexpr unsigned kCallsBetweenLooks = 256;

// Zero is the one code shown as success: JVOpen with 0 gives "JVOpen正常終了:0", and with -1
// "JVOpenエラー:-1".
std::string ResultLine(const std::string& operation, int code) {
  return operation + (code == 0 ? "正常終了:" : "エラー:") + std::to_string(code);
}

// Reads back the line that Stored writes. The binary mode keeps the "\r" of its "\r\n", hence the
// trimming. A missing or empty file and a malformed time all give "", which means no start is
// known.
std::string StoredTimestamp(const fs::path& folder) {
  std::ifstream in(folder / kLastTimestampFile, std::ios::binary);
  std::string text;
  std::getline(in, text);
  while (!text.empty() && (text.back() == '\r' || text.back() == ' ')) text.pop_back();
  return kv::IsValidJvTime(text) ? text : "";
}

// How one step of a read ended.
enum class Step {
  Go,      // on to the next step
  Again,   // JV-Link was closed; open again from the same start
  Failed,  // JV-Link was closed; the run fails
};

// One run of the bridge against an initialised JV-Link, with the counts that bound its retries.
class Reading {
 public:
  Reading(const BridgeOptions& options, JvSource& link, std::ostream& out, const BridgeHost& host)
      : m_options(options), m_link(link), m_out(out), m_host(host) {}

  int Stored();
  int Realtime();

 private:
  Step AwaitDownload(int downloadCount);
  Step ReadAll(DeliveryWriter& writer);
  Step AfterFailure(const std::string& operation, int code, const std::string& file,
                    bool downloading);
  Step Interrupted();
  void Stop(bool downloading);
  int Finish(const DeliveryWriter& writer, bool complete);
  // The LL literal makes the product 64 bits wide, like the host's clock: 30 minutes give
  // 1,800,000 ms.
  long long TimeoutMilliseconds() const { return m_options.timeoutMinutes * 60'000LL; }

  const BridgeOptions& m_options;
  JvSource& m_link;
  std::ostream& m_out;
  const BridgeHost& m_host;
  // These count over the whole run, whichever file or call failed.
  int m_reopenings = 0, m_serverRetries = 0;
  int m_written = 0, m_skipped = 0;
};

// Ends what JV-Link has open: a running download is cancelled first.
void Reading::Stop(bool downloading) {
  if (downloading) m_out << ResultLine("JVCancel", m_link.Cancel()) << "\n";
  m_out << ResultLine("JVClose", m_link.Close()) << "\n";
}

// Cancels even from the reading loop, since files may still be downloading while earlier ones are
// read. A caller with a file in progress abandons it first.
Step Reading::Interrupted() {
  m_out << "interrupted\n";
  Stop(true);
  return Step::Failed;
}

// Reports a failed call, closes JV-Link and decides whether to open again. A damaged file is
// deleted from JV-Link's store first, so that the next opening can fetch it anew; without a file
// name that remedy ends as Failed. A RetryLater code waits before answering Again, and the rest
// fail.
Step Reading::AfterFailure(const std::string& operation, int code, const std::string& file,
                           bool downloading) {
  m_out << ResultLine(operation, code) << (file.empty() ? "" : " (" + file + ")") << "\n";
  if (code == kNoData) m_out << "該当データなし\n";  // JVRTOpen: no flash data for the key yet
  const Remedy remedy = RemedyFor(code);
  if (remedy == Remedy::DeleteAndReopen && !file.empty()) {
    m_out << ResultLine("JVFiledelete", m_link.FileDelete(file)) << " (" << file << ")\n";
    Stop(downloading);
    // Checked before counting up: the first reading plus kReopenings repeats makes the kReopenings
    // + 1 in the message.
    if (m_reopenings == kReopenings) {
      m_out << file << " was damaged " << kReopenings + 1 << " times; run the bridge again later\n";
      return Step::Failed;
    }
    ++m_reopenings;
    m_out << "opening again (" << m_reopenings << " of " << kReopenings << ")\n";
    return Step::Again;
  }
  Stop(downloading);
  if (remedy != Remedy::RetryLater || m_serverRetries == kServerRetries) return Step::Failed;
  // The delay is asked for with the old count and the message shows the new one: the first retry
  // passes 0 and prints 1.
  const int seconds = RetryDelaySeconds(m_serverRetries++);
  m_out << "trying again in " << seconds << " s (" << m_serverRetries << " of " << kServerRetries
        << ")\n"
        << std::flush;
  // JV-Link is closed by now, so an interruption here must not go through Interrupted, which would
  // close it again.
  if (!m_host.wait(seconds * 1000)) {
    m_out << "interrupted\n";
    return Step::Failed;
  }
  return Step::Again;
}

// Waits for JV-Link's download, printing how far it got whenever that changes.
Step Reading::AwaitDownload(int downloadCount) {
  // -1 differs from every valid status, so the first one is printed even when it is 0.
  int shown = -1;
  long long progressAt = m_host.milliseconds();
  while (true) {
    const int status = m_link.Status();
    if (status < 0) return AfterFailure("JVStatus", status, "", true);
    if (status != shown) {
      m_out << "ダウンロード中 " << status << "/" << downloadCount << "\n" << std::flush;
      // Only a rising count restarts the timeout; a falling one is printed but is not progress.
      if (status > shown) progressAt = m_host.milliseconds();
      shown = status;
    }
    if (status >= downloadCount) return Step::Go;
    if (m_host.milliseconds() - progressAt >= TimeoutMilliseconds()) {
      m_out << "JVStatus: no file arrived in the last " << m_options.timeoutMinutes << " min\n";
      Stop(true);
      return Step::Failed;
    }
    if (!m_host.wait(kPollMilliseconds)) return Interrupted();
  }
}

// Reads every record JV-Link delivers into `writer`, passing over files written whole before.
Step Reading::ReadAll(DeliveryWriter& writer) {
  std::string record, fileName, current;
  bool skipping = false;
  long long waitingSince = -1;  // when JVGets began to answer "still downloading"
  for (unsigned calls = 1;; ++calls) {
    // wait(0) does not pause; it gives the host its turn and reports an interruption. Counting
    // from 1 puts the first look at call 256.
    if (calls % kCallsBetweenLooks == 0 && !m_host.wait(0)) {
      writer.Abandon();
      return Interrupted();
    }
    const int result = m_link.Gets(record, fileName);
    // Any other answer ends the wait, so the timeout applies to each wait separately and not to
    // their sum.
    if (result != kStillDownloading) waitingSince = -1;
    if (result > 0) {
      // A new name marks the first record of a file, the moment to decide whether it is wanted.
      // After an end of file `current` is empty, so the next record is always judged afresh.
      if (fileName != current) {
        current = fileName;
        skipping = writer.IsComplete(fileName);
        if (skipping) {
          m_link.Skip();
          ++m_skipped;
        }
      }
      // Records that still come for a skipped file are dropped here and never reach the writer.
      if (skipping) continue;
      // substr would quietly cut to the shorter length, so without this check a truncated record
      // would be filed as a whole one.
      if (record.size() < static_cast<size_t>(result)) {
        writer.Abandon();
        m_out << "JVGets: a record of " << result << " bytes came with " << record.size() << " ("
              << fileName << ")\n";
        Stop(false);
        return Step::Failed;
      }
      writer.Add(fileName, std::string_view(record).substr(0, static_cast<size_t>(result)));
    } else if (result == kEndOfFile) {
      if (!skipping && !writer.FinishFile().empty()) ++m_written;
      current.clear();
      skipping = false;
    } else if (result == kAllRead) {
      return Step::Go;
    } else if (result == kStillDownloading) {
      const long long now = m_host.milliseconds();
      if (waitingSince < 0) {
        waitingSince = now;
        m_out << "JVGets: the next file is still downloading\n" << std::flush;
      } else if (now - waitingSince >= TimeoutMilliseconds()) {
        writer.Abandon();
        m_out << "JVGets: the next file did not arrive in " << m_options.timeoutMinutes << " min\n";
        Stop(true);
        return Step::Failed;
      }
      if (!m_host.wait(kCallAgainMilliseconds)) {
        writer.Abandon();
        return Interrupted();
      }
    } else {
      writer.Abandon();
      // The failing call may leave no file name; the file being read then stands in, so a damaged
      // one can still be deleted.
      return AfterFailure("JVGets", result, fileName.empty() ? current : fileName, false);
    }
  }
}

int Reading::Finish(const DeliveryWriter& writer, bool complete) {
  m_out << m_written << " files written to " << Utf8Text(writer.Folder());
  if (m_skipped > 0) m_out << ", " << m_skipped << " already there";
  m_out << "\n";
  // After a failure the step itself has closed JV-Link.
  if (complete) m_out << ResultLine("JVClose", m_link.Close()) << "\n";
  return complete ? kExitDone : kExitFailed;
}

int Reading::Realtime() {
  DeliveryWriter writer(Utf8Path(m_options.outDir) / "realtime" / m_options.realtimeSpec /
                        m_options.realtimeKey);
  writer.SetFallbackTimestamp(m_host.now());
  while (true) {
    const int opened = m_link.RTOpen(m_options.realtimeSpec, m_options.realtimeKey);
    Step step = Step::Go;
    if (opened == 0) {
      m_out << ResultLine("JVRTOpen", opened) << "\n";
      step = ReadAll(writer);
    } else {
      step = AfterFailure("JVRTOpen", opened, "", false);
    }
    if (step == Step::Again) continue;
    return Finish(writer, step == Step::Go);
  }
}

// An explicit --from wins over the start of the chosen kind. The writer and `from` outlive the
// loop, so a reopening asks for the same data and passes over the files already finished.
int Reading::Stored() {
  const fs::path folder = Utf8Path(m_options.outDir);
  std::string from = m_options.fromTime;
  if (from.empty()) {
    from = m_options.kind == OpenKind::Setup        ? std::string(kFullSetupStart)
           : m_options.kind == OpenKind::QuickSetup ? QuickSetupStart(m_host.now())
                                                    : StoredTimestamp(folder);
  }
  if (from.empty()) {
    m_out << "no start time: give --from yyyymmddhhnnss or run --setup first\n";
    return kExitUsage;
  }
  // --no-dialog matters only for the setups: --quick-setup --no-dialog opens with 4, a normal run
  // with 1 either way.
  const int option = m_options.kind == OpenKind::Normal ? 1 : m_options.noDialog ? 4 : 3;
  DeliveryWriter writer(folder);
  while (true) {
    const OpenResult opened = m_link.Open(m_options.dataSpec, from, option);
    // Nothing new counts as success, and the stored timestamp stays as it was, so the next run
    // asks from the same start.
    if (opened.code == kNoData) {
      m_out << "該当データなし\n" << ResultLine("JVClose", m_link.Close()) << "\n";
      return kExitDone;
    }
    Step step = Step::Go;
    if (opened.code != 0) {
      step = AfterFailure("JVOpen", opened.code, "", false);
    } else {
      m_out << ResultLine("JVOpen", opened.code) << "\n";
      m_out << "ReadCount:" << opened.readCount << ", DownloadCount:" << opened.downloadCount
            << "\n";
      writer.SetFallbackTimestamp(opened.lastFileTimestamp);
      if (opened.downloadCount > 0) step = AwaitDownload(opened.downloadCount);
      if (step == Step::Go) step = ReadAll(writer);
    }
    if (step == Step::Again) continue;
    const int status = Finish(writer, step == Step::Go);
    // Written last, and only after a complete read: a run that failed midway leaves the old start
    // in place, and the next one covers the same span again.
    if (status == kExitDone && kv::IsValidJvTime(opened.lastFileTimestamp)) {
      WriteTextFile(folder / kLastTimestampFile, opened.lastFileTimestamp + "\r\n");
    }
    return status;
  }
}

// Runs inside RunBridge's handlers, where a second JvCallFailed would otherwise escape and replace
// the exit status.
void CloseAfterError(JvSource& link) {
  try {
    link.Close();
  } catch (const JvCallFailed&) {
    // COM is what failed: nothing more can be asked of JV-Link.
  }
}

}  // namespace

const char* BridgeSoftwareId() {
#ifdef KELVANE_SOFTWARE_ID
  return KELVANE_SOFTWARE_ID;
#else
  return "UNKNOWN";
#endif
}

// `now` must begin with yyyymmdd; the time of day is dropped. Subtracting on sys_days handles
// month lengths and leap years: 20240301 goes back 366 days to 20230301 and 34 more to 20230126,
// giving "20230126000000".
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

// Init has to succeed before any other call. Exceptions end here as a printed message and an exit
// status, with a separate one for a failed COM call.
int RunBridge(const BridgeOptions& options, JvSource& link, std::ostream& out,
              const BridgeHost& host) {
  try {
    const int init = link.Init(BridgeSoftwareId());
    out << ResultLine("JVInit", init) << "\n";
    if (init != 0) return kExitFailed;
    if (options.settings) {
      const int shown = link.SetUIProperties();
      out << ResultLine("JVSetUIProperties", shown) << "\n";
      return shown == 0 ? kExitDone : kExitFailed;
    }
    Reading reading(options, link, out, host);
    return options.kind == OpenKind::Realtime ? reading.Realtime() : reading.Stored();
  } catch (const JvCallFailed& error) {
    out << error.what() << "\n";
    CloseAfterError(link);
    return kExitComFailure;
  } catch (const std::exception& error) {
    out << error.what() << "\n";
    CloseAfterError(link);
    return kExitFailed;
  }
}

}  // namespace kvbridge
