/*
 * Copies two backup values over their live counterparts within one open and close of the settings;
 * each copy is independent.
 */
#include "base/Recovery.h"

namespace kv {

bool RestoreImportBookkeeping(SettingsStore& settings) {
  if (!settings.Open()) return false;
  auto restore = [&settings](const char* backup, const char* value) {
    auto saved = settings.Read(backup);
    if (saved && !saved->empty()) settings.Write(value, *saved);
  };
  restore("LastRequest", "Request");
  restore("LastTimeBackUp", "FromTime");
  settings.Close();
  return true;
}

}  // namespace kv
