#pragma once

// windows.h first: the other Win32 headers build on it.
// clang-format off
#include <windows.h>
#include <oaidl.h>
// clang-format on

#include <map>
#include <string>
#include <vector>

#include "JvSource.h"

namespace kvbridge {

// JV-Link reached by late binding through IDispatch: every call looks its name up with
// GetIDsOfNames and goes through Invoke, with the VARIANT types of JV-Link's dual interface
// IJVLink. Records come through JVGets as a SAFEARRAY of bytes, never as a BSTR, so no Shift-JIS
// byte is converted on the way. Texts go in as wide strings (UTF-8 here). A COM call that fails
// (the name unknown, Invoke refused, an answer that is no number) throws JvCallFailed with its
// HRESULT; JV-Link's own result codes are returned as they are.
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

  // The window that JV-Link's dialogs belong to (its property ParentHWnd).
  void SetParentWindow(HWND window);

  int Init(const std::string& softwareId) override;
  int SetUIProperties() override;
  OpenResult Open(const std::string& dataSpec, const std::string& fromTime, int option) override;
  int RTOpen(const std::string& dataSpec, const std::string& key) override;
  int Status() override;
  // JVGets' array is taken wherever it comes back (see GetsBuffer in ComJvLink.cpp).
  int Gets(std::string& record, std::string& fileName) override;
  void Skip() override;
  int FileDelete(const std::string& fileName) override;
  int Cancel() override;
  int Close() override;

 private:
  DISPID IdOf(const wchar_t* name);
  // Calls `name` with `args` in the order the operation lists them and frees their BSTRs; the
  // LONG result (0 for an operation that answers nothing).
  int Call(const wchar_t* name, std::vector<VARIANT>& args);

  IDispatch* m_object = nullptr;
  std::map<std::wstring, DISPID> m_ids;
  std::string m_why;
};

// "HRESULT 0x80040154 (Class not registered.)": the code and, where Windows has one, its text.
std::string HresultText(HRESULT hr);

// Why JV-Link could not be created: `hr` from CLSIDFromProgID when `progIdFound` is false, else
// from CoCreateInstance. Says that a 32-bit program is needed only where that is the cause: the
// class is not registered for this process, and this process is a 64-bit one.
std::string StartFailureText(HRESULT hr, bool progIdFound, bool process64);

std::wstring WideOf(const std::string& utf8);
std::string Utf8Of(const wchar_t* wide, int length = -1);

}  // namespace kvbridge
