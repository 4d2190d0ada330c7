/*
 * Gives a bridge run its clock, its interruptible wait and a hidden window for JV-Link's dialogs
 * to belong to. The console handler turns Ctrl-C into an event; Wait, on the run's own thread,
 * dispatches window messages and checks that event. RunBridgeOnWindows makes the host, gives its
 * window to JV-Link and only then starts the run, so the host outlives the callbacks it hands
 * over.
 */
#include "WindowsHost.h"

#include <atomic>
#include <cstdio>
#include <ostream>

namespace kvbridge {

namespace {

constexpr const wchar_t* kWindowClass = L"KelvaneJvBridgeParent";

// Set by the console handler, which Windows runs on a thread of its own; manual-reset, so that
// every later wait sees it too.
HANDLE g_interrupt = nullptr;
std::atomic<int> g_presses{0};

std::string LocalNow() {
  SYSTEMTIME t;
  GetLocalTime(&t);
  char text[16];
  std::snprintf(text, sizeof text, "%04u%02u%02u%02u%02u%02u", t.wYear, t.wMonth, t.wDay, t.wHour,
                t.wMinute, t.wSecond);
  return text;
}

}  // namespace

WindowsHost::WindowsHost() {
  if (g_interrupt == nullptr) g_interrupt = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  // The event outlives each host, so a press from an earlier run must be cleared before the
  // handler is installed.
  ResetEvent(g_interrupt);
  g_presses = 0;
  SetConsoleCtrlHandler(OnConsoleControl, TRUE);

  const HINSTANCE instance = GetModuleHandleW(nullptr);
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof windowClass;
  windowClass.lpfnWndProc = DefWindowProcW;
  windowClass.hInstance = instance;
  windowClass.lpszClassName = kWindowClass;
  RegisterClassExW(&windowClass);  // fails harmlessly when an earlier host registered it
  m_window = CreateWindowExW(0, kWindowClass, L"kelvane-jvbridge", WS_OVERLAPPEDWINDOW,
                             CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, nullptr,
                             nullptr, instance, nullptr);
  if (m_window == nullptr) {
    m_why = "the window for JV-Link's dialogs could not be made (error " +
            std::to_string(GetLastError()) + ")";
  }
}

WindowsHost::~WindowsHost() {
  SetConsoleCtrlHandler(OnConsoleControl, FALSE);
  if (m_window != nullptr) DestroyWindow(m_window);
}

BOOL WINAPI WindowsHost::OnConsoleControl(DWORD event) {
  if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) return FALSE;
  // Only the first press is taken as a request to stop; a second returns FALSE, and Windows'
  // default handler then ends the process.
  if (g_presses.fetch_add(1) > 0 || g_interrupt == nullptr) return FALSE;
  SetEvent(g_interrupt);
  return TRUE;
}

bool WindowsHost::Wait(int milliseconds) {
  const ULONGLONG deadline = GetTickCount64() + static_cast<ULONGLONG>(milliseconds);
  while (true) {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
    if (WaitForSingleObject(g_interrupt, 0) == WAIT_OBJECT_0) return false;
    const ULONGLONG now = GetTickCount64();
    if (now >= deadline) return true;
    // Sleeps until the event, a message or the deadline, then loops to see which it was. With 0
    // milliseconds the loop returns before this, after one look at messages and event.
    MsgWaitForMultipleObjectsEx(1, &g_interrupt, static_cast<DWORD>(deadline - now), QS_ALLINPUT,
                                MWMO_INPUTAVAILABLE);
  }
}

BridgeHost WindowsHost::Host() {
  BridgeHost host;
  host.now = LocalNow;
  host.milliseconds = [] { return static_cast<long long>(GetTickCount64()); };
  // Captures `this`, so the WindowsHost must outlive the BridgeHost.
  host.wait = [this](int milliseconds) { return Wait(milliseconds); };
  return host;
}

int RunBridgeOnWindows(const BridgeOptions& options, ComJvLink& link, std::ostream& out) {
  WindowsHost host;
  if (!host.Ready()) {
    out << host.Why() << "\n";
    return kExitFailed;
  }
  try {
    link.SetParentWindow(host.Window());
  } catch (const JvCallFailed& error) {
    out << error.what() << "\n";
    return kExitComFailure;
  }
  return RunBridge(options, link, out, host.Host());
}

}  // namespace kvbridge
