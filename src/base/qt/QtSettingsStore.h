#pragma once

#include <memory>

#include "base/SettingsStore.h"

class QSettings;

namespace kv {

// The settings key on a real machine: the registry key HKLM\Software\Dornet\Kelv on Windows,
// a QSettings file of organisation "Dornet", application "Kelv" under $XDG_CONFIG_HOME on Linux.
// The desktop application and the CLI both use it, so they see the same values.
class QtSettingsStore final : public SettingsStore {
 public:
  QtSettingsStore();
  ~QtSettingsStore() override;
  bool Open() override;
  std::optional<std::string> Read(const std::string& name) const override;
  void Write(const std::string& name, const std::string& value) override;
  void Close() override;

 private:
  std::unique_ptr<QSettings> m_settings;
};

}  // namespace kv
