#pragma once

#include "base/SettingsStore.h"

namespace kv {

// The recovery command: puts back the data spec and the import start time that the import dialog
// backed up when it opened (LastRequest -> Request, LastTimeBackUp -> FromTime), undoing the
// advance of FromTime made by a failed import. An empty or missing backup is not written.
// Returns false when the settings key cannot be opened (nothing is written then).
bool RestoreImportBookkeeping(SettingsStore& settings);

}  // namespace kv
