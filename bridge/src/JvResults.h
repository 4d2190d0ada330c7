#pragma once

namespace kvbridge {

// JV-Link's result codes that the bridge answers with more than a report.
inline constexpr int kNoData = -1;              // JVOpen/JVRTOpen: nothing after the start
inline constexpr int kEndOfFile = -1;           // JVGets: the current file has ended
inline constexpr int kAllRead = 0;              // JVGets: every file has been read
inline constexpr int kStillDownloading = -3;    // JVGets: the next file is not there yet
inline constexpr int kDamagedBySize = -402;     // the downloaded file's size is wrong
inline constexpr int kDamagedByContent = -403;  // the downloaded file's contents are wrong
inline constexpr int kServerErrorFirst = -431;  // -411 ... -431: the server failed for now
inline constexpr int kServerErrorLast = -411;
inline constexpr int kMaintenance = -504;

// What the bridge does about a negative result.
enum class Remedy {
  Fail,             // report it and stop
  CallAgain,        // wait a moment and make the same call again
  DeleteAndReopen,  // JVFiledelete the file, JVClose, JVOpen again from the same start
  RetryLater,       // JVClose, wait a while, JVOpen again from the same start
};

constexpr Remedy RemedyFor(int code) {
  if (code == kStillDownloading) return Remedy::CallAgain;
  if (code == kDamagedBySize || code == kDamagedByContent) return Remedy::DeleteAndReopen;
  if (code == kMaintenance || (code >= kServerErrorFirst && code <= kServerErrorLast)) {
    return Remedy::RetryLater;
  }
  return Remedy::Fail;
}

// How often one run opens again after a damaged file, and after a server failure.
inline constexpr int kReopenings = 3;
inline constexpr int kServerRetries = 3;
// The wait before server retry `retry` (0, 1, 2): 30 s, then twice as long each time.
constexpr int RetryDelaySeconds(int retry) { return 30 << retry; }
// The wait before JVGets is called again for a file still downloading.
inline constexpr int kCallAgainMilliseconds = 500;
// How often JVStatus is asked while the download runs.
inline constexpr int kPollMilliseconds = 100;

}  // namespace kvbridge
