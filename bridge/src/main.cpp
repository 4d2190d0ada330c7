// kelvane-jvbridge: writes what JV-Link delivers into a folder that Kelvane's import reads.

// windows.h first: the other Win32 headers build on it.
// clang-format off
#include <windows.h>
#include <objbase.h>
#include <shellapi.h>
// clang-format on

#include <cstdio>
#include <iostream>
#include <vector>

#include "BridgeOptions.h"
#include "BridgeRun.h"
#include "ComJvLink.h"

namespace {

std::string LocalNow() {
  SYSTEMTIME t;
  GetLocalTime(&t);
  // Fourteen digits and the terminating null fit in 16: 5 January 2024, 12:34:56 becomes
  // "20240105123456".
  char text[16];
  std::snprintf(text, sizeof text, "%04u%02u%02u%02u%02u%02u", t.wYear, t.wMonth, t.wDay, t.wHour,
                t.wMinute, t.wSecond);
  return text;
}

}  // namespace

int main() {
  SetConsoleOutputCP(CP_UTF8);
  int count = 0;
  wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
  std::vector<std::string> args;
  // Starts at 1 because entry 0 is the program itself.
  for (int i = 1; i < count; ++i) args.push_back(kvbridge::Utf8Of(wide[i]));
  LocalFree(wide);

  std::string why;
  const auto options = kvbridge::ParseBridgeOptions(args, why);
  if (!options) {
    std::cerr << why << "\n" << kvbridge::BridgeUsage() << "\n";
    // Exit code 2 marks bad options; 1 marks COM or the link failing to start; otherwise the code
    // is RunBridge's result.
    return 2;
  }
  if (FAILED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) {
    std::cerr << "COM could not be started\n";
    return 1;
  }
  int status = 1;
  {
    // The inner scope destroys the link before CoUninitialize runs, as a COM object must not be
    // used once its apartment is gone.
    kvbridge::ComJvLink link;
    if (!link.Ready()) {
      std::cerr << link.Why() << "\n";
    } else {
      const kvbridge::BridgeClock clock{LocalNow, [](int ms) { Sleep(static_cast<DWORD>(ms)); }};
      status = kvbridge::RunBridge(*options, link, std::cout, clock);
    }
  }
  CoUninitialize();
  return status;
}
