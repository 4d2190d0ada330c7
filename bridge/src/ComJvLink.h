#pragma once

#include <oaidl.h>

#include <map>
#include <string>
#include <vector>

#include "JvSource.h"

namespace kvbridge {

// JV-Link reached by late binding through IDispatch: every call looks its name up with
// GetIDsOfNames and goes through Invoke, because the type library's JVRead signature does not
// match what the server expects. Records come through JVGets as a SAFEARRAY of bytes, never as a
// BSTR, so no Shift-JIS byte is converted on the way. Texts go in as wide strings (UTF-8 here).
class ComJvLink final : public JvSource {
 public:
  // Creates the server "JVDTLab.JVLink"; `why` says what failed when Ready() is false.
  ComJvLink();
  // Drives an object the caller made (tests hand in their own IDispatch).
  explicit ComJvLink(IDispatch* object);
  ~ComJvLink() override;
  ComJvLink(const ComJvLink&) = delete;
  ComJvLink& operator=(const ComJvLink&) = delete;

  bool Ready() const { return m_object != nullptr; }
  const std::string& Why() const { return m_why; }

  int Init(const std::string& softwareId) override;
  int SetUIProperties() override;
  OpenResult Open(const std::string& dataSpec, const std::string& fromTime, int option) override;
  int RTOpen(const std::string& dataSpec, const std::string& key) override;
  int Status() override;
  int Gets(std::string& record, std::string& fileName) override;
  int Cancel() override;
  int Close() override;

  // The result JV-Link's caller gets when the COM call itself failed.
  static constexpr int kCallFailed = -501;

 private:
  // Calls `name` with `args` in the order the operation lists them; the LONG result, or
  // kCallFailed.
  int Call(const wchar_t* name, std::vector<VARIANT>& args);

  IDispatch* m_object = nullptr;
  std::map<std::wstring, DISPID> m_ids;
  std::string m_why;
};

std::wstring WideOf(const std::string& utf8);
std::string Utf8Of(const wchar_t* wide, int length = -1);

}  // namespace kvbridge
