#pragma once

#include <functional>
#include <iosfwd>
#include <string>

#include "BridgeOptions.h"
#include "JvSource.h"

namespace kvbridge {

// What the run takes from the machine, so that tests can set both.
struct BridgeClock {
  std::function<std::string()> now;  // local time "yyyymmddhhnnss"
  std::function<void(int milliseconds)> sleep;
};

// One run of the bridge: JVInit, then JV-Link's settings dialog (--settings), a real-time read
// into DIR/realtime/<spec>/<key>/, or JVOpen of the stored data with the download awaited and
// every delivered file written to DIR as "<name>.jvd". The result line of each JV-Link call is
// printed on `out` as JV-Link's callers print it ("JVOpen正常終了:0", "JVOpenエラー:-201"),
// progress while JV-Link downloads, and after a complete read the last file timestamp goes to
// DIR/last-timestamp.txt, where the next run without --from starts. Files written whole by an
// earlier run with the same start are skipped. Returns the exit status: 0 when the data is in
// (or there was none), 1 when JV-Link failed.
int RunBridge(const BridgeOptions& options, JvSource& link, std::ostream& out,
              const BridgeClock& clock);

// The quick setup's start: 400 days before `now` ("yyyymmddhhnnss") at midnight.
std::string QuickSetupStart(const std::string& now);
inline constexpr const char* kFullSetupStart = "20080719000000";
inline constexpr const char* kLastTimestampFile = "last-timestamp.txt";

}  // namespace kvbridge
