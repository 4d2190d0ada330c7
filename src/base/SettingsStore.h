#pragma once

#include <map>
#include <optional>
#include <string>

namespace kv {

// The per-machine settings key \Software\Dornet\Kelv with its text values ("FromTime", "LastPos",
// "Ratio1".."Ratio3", "Request", "LastRequest", "LastTimeBackUp", "FirstTime", and our own
// "JVLinkSource" and "PositionUrl"). Values are UTF-8 text.
class SettingsStore {
 public:
  virtual ~SettingsStore() = default;
  // False when the key cannot be opened or created; callers then skip their settings steps.
  virtual bool Open() = 0;
  virtual std::optional<std::string> Read(const std::string& name) const = 0;
  virtual void Write(const std::string& name, const std::string& value) = 0;
  virtual void Close() = 0;
};

inline constexpr const char* kSettingsKeyPath = "\\Software\\Dornet\\Kelv";

// Settings held in memory, for tests and for callers that must not touch the real store.
class MemorySettingsStore final : public SettingsStore {
 public:
  bool Open() override { return m_openable; }
  std::optional<std::string> Read(const std::string& name) const override {
    auto it = m_values.find(name);
    if (it == m_values.end()) return std::nullopt;
    return it->second;
  }
  void Write(const std::string& name, const std::string& value) override { m_values[name] = value; }
  void Close() override {}
  void SetOpenable(bool openable) { m_openable = openable; }

 private:
  std::map<std::string, std::string> m_values;
  bool m_openable = true;
};

}  // namespace kv
