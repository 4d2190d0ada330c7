// kelvane-jvbridge: writes what JV-Link delivers into a folder that Kelvane's import reads.

// windows.h first: the other Win32 headers build on it.
// clang-format off
#include <windows.h>
#include <objbase.h>
#include <shellapi.h>
// clang-format on

#include <iostream>
#include <vector>

#include "BridgeOptions.h"
#include "BridgeRun.h"
#include "ComJvLink.h"
#include "WindowsHost.h"

// Turns the wide command line into UTF-8 arguments, answers usage errors, help and version before
// COM is started, and otherwise hands one ComJvLink to RunBridgeOnWindows. That run's status
// becomes the exit code.
int main() {
  SetConsoleOutputCP(CP_UTF8);
  int count = 0;
  wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
  std::vector<std::string> args;
  for (int i = 1; i < count; ++i) args.push_back(kvbridge::Utf8Of(wide[i]));
  // CommandLineToArgvW returns a single block, so it is freed only once the loop has copied each
  // argument.
  LocalFree(wide);

  std::string why;
  const auto options = kvbridge::ParseBridgeOptions(args, why);
  if (!options) {
    std::cerr << why << "\n" << kvbridge::BridgeUsage() << "\n";
    return kvbridge::kExitUsage;
  }
  if (options->help) {
    std::cout << kvbridge::BridgeHelp();
    return kvbridge::kExitDone;
  }
  if (options->version) {
    std::cout << "kelvane-jvbridge " << KELVANE_BRIDGE_VERSION << "\n";
    return kvbridge::kExitDone;
  }
  const HRESULT started = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  if (FAILED(started)) {
    std::cerr << "COM could not be started: " << kvbridge::HresultText(started) << "\n";
    return kvbridge::kExitComFailure;
  }
  // This value stands when link is not ready, since only a run replaces it.
  int status = kvbridge::kExitComFailure;
  {
    // The inner block destroys link before CoUninitialize, while its COM apartment still exists.
    kvbridge::ComJvLink link;
    if (!link.Ready()) {
      std::cerr << link.Why() << "\n";
    } else {
      status = kvbridge::RunBridgeOnWindows(*options, link, std::cout);
    }
  }
  CoUninitialize();
  return status;
}
