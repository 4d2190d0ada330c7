#pragma once

#include <functional>
#include <iosfwd>
#include <string>

#include "BridgeOptions.h"
#include "JvSource.h"

namespace kvbridge {

// What the run takes from the machine, so that tests can set all of it.
struct BridgeHost {
  std::function<std::string()> now;         // local time "yyyymmddhhnnss"
  std::function<long long()> milliseconds;  // a steady count, for the download's time limit
  // Waits `milliseconds` (0: only looks) while the thread's windows are answered, as JV-Link's
  // own windows need. False as soon as the user interrupted the run (Ctrl-C).
  std::function<bool(int milliseconds)> wait;
};

// Exit statuses of the bridge.
inline constexpr int kExitDone = 0;        // the data is in, or there was none
inline constexpr int kExitFailed = 1;      // JV-Link failed, or the run was interrupted
inline constexpr int kExitUsage = 2;       // the command line was wrong, or no start is known
inline constexpr int kExitComFailure = 3;  // JV-Link could not be reached through COM

// The id handed to JVInit: the build's registered software id (KELVANE_SOFTWARE_ID), else
// "UNKNOWN", as JV-Link expects of software without one.
const char* BridgeSoftwareId();

// One run of the bridge: JVInit, then JV-Link's settings dialog (--settings), a real-time read
// into DIR/realtime/<spec>/<key>/, or JVOpen of the stored data with the download awaited and
// every delivered file written to DIR as "<name>.jvd". The result line of each JV-Link call is
// printed on `out` as JV-Link's callers print it ("JVOpen正常終了:0", "JVOpenエラー:-201"),
// progress while JV-Link downloads, and after a complete read the last file timestamp goes to
// DIR/last-timestamp.txt, where the next run without --from starts. Files written whole by an
// earlier run are passed over with JVSkip.
//
// JV-Link's documented remedies are applied: a file still downloading (-3) is asked for again; a
// damaged downloaded file (-402/-403) is deleted with JVFiledelete and the data opened again from
// the same start; maintenance (-504) and the server's temporary failures (-411 to -431) are
// retried after a growing wait; each a bounded number of times. Every open that failed is closed
// (JVClose), a running download cancelled first (JVCancel), as on Ctrl-C. A record that announces
// more bytes than arrived stops the run. Whatever stops a run leaves no partial .jvd and does not
// move last-timestamp.txt. Returns one of the exit statuses above.
int RunBridge(const BridgeOptions& options, JvSource& link, std::ostream& out,
              const BridgeHost& host);

// The quick setup's start: 400 days before `now` ("yyyymmddhhnnss") at midnight.
std::string QuickSetupStart(const std::string& now);
inline constexpr const char* kFullSetupStart = "20080719000000";
inline constexpr const char* kLastTimestampFile = "last-timestamp.txt";

}  // namespace kvbridge
