#pragma once

// windows.h first: the other Win32 headers build on it.
// clang-format off
#include <windows.h>
// clang-format on

#include <iosfwd>
#include <string>

#include "BridgeRun.h"
#include "ComJvLink.h"

namespace kvbridge {

// The Windows side of a run. JV-Link is a single-threaded COM server with windows of its own, so
// the thread that drives it keeps answering window messages whenever it waits; the dialogs
// JV-Link shows belong to a hidden window of the bridge; Ctrl-C becomes a request that the run
// answers with JVCancel and JVClose instead of ending the process inside a download.
class WindowsHost {
 public:
  // Makes the hidden window and starts listening for Ctrl-C; Ready() is false, and Why() says
  // why, when the window could not be made.
  WindowsHost();
  ~WindowsHost();
  WindowsHost(const WindowsHost&) = delete;
  WindowsHost& operator=(const WindowsHost&) = delete;

  bool Ready() const { return m_window != nullptr; }
  const std::string& Why() const { return m_why; }
  HWND Window() const { return m_window; }

  // Local time, GetTickCount64 and Wait, for RunBridge.
  BridgeHost Host();
  // Waits `milliseconds` (MsgWaitForMultipleObjects), dispatching every message that arrives
  // meanwhile; false as soon as Ctrl-C was pressed.
  bool Wait(int milliseconds);

  // The console handler: the first Ctrl-C or Ctrl-Break asks the run to stop; a second one ends
  // the program as Windows would.
  static BOOL WINAPI OnConsoleControl(DWORD event);

 private:
  HWND m_window = nullptr;
  std::string m_why;
};

// RunBridge on Windows: a WindowsHost, its hidden window set as JV-Link's ParentHWnd (before
// JVInit, which may already show a dialog), then the run.
int RunBridgeOnWindows(const BridgeOptions& options, ComJvLink& link, std::ostream& out);

}  // namespace kvbridge
