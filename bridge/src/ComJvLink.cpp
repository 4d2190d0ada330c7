/*
 * Calls JV-Link through COM's late-bound IDispatch interface and hands the results back as plain
 * integers and UTF-8 strings. Each public method packs its arguments into VARIANTs and passes them
 * to Call, which looks up the method by name, invokes it and frees the input strings. Output
 * arguments point at local variables of the calling method, which converts and releases them once
 * Call returns. If the object could not be created, Call returns kCallFailed and `m_why` holds the
 * reason.
 */
#include "ComJvLink.h"

// windows.h first: the other Win32 headers build on it.
// clang-format off
#include <windows.h>
#include <oleauto.h>
// clang-format on

#include <algorithm>
#include <cstring>

namespace kvbridge {

// Converts in two passes, first for the length and then for the text. Lengths are passed
// explicitly, so no terminator is counted. Empty input returns early because the Windows call
// treats a zero length as an error.
std::wstring WideOf(const std::string& utf8) {
  if (utf8.empty()) return {};
  const int length =
      MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring wide(static_cast<size_t>(length), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), length);
  return wide;
}

// A negative `length` means the text ends at its terminating null; null or zero-length input gives
// an empty string.
std::string Utf8Of(const wchar_t* wide, int length) {
  if (wide == nullptr || length == 0) return {};
  if (length < 0) length = static_cast<int>(wcslen(wide));
  const int size = WideCharToMultiByte(CP_UTF8, 0, wide, length, nullptr, 0, nullptr, nullptr);
  std::string utf8(static_cast<size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide, length, utf8.data(), size, nullptr, nullptr);
  return utf8;
}

namespace {

VARIANT Long(long value) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_I4;
  v.lVal = value;
  return v;
}

// A BSTR argument; Call frees it.
VARIANT Text(const std::string& utf8) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_BSTR;
  v.bstrVal = SysAllocString(WideOf(utf8).c_str());
  return v;
}

// The callee writes through `target`, so it must outlive the call. The VT_BYREF flag also keeps
// Call from freeing it.
VARIANT LongOut(LONG* target) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_BYREF | VT_I4;
  v.plVal = target;
  return v;
}

// `target` must start out null; whatever string the callee stores there belongs to the caller, who
// releases it with TakeText.
VARIANT TextOut(BSTR* target) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_BYREF | VT_BSTR;
  v.pbstrVal = target;
  return v;
}

// Converts and frees a string received from COM, then nulls the pointer so it cannot be freed
// twice. A null BSTR is valid and gives an empty string.
std::string TakeText(BSTR& text) {
  std::string utf8 = Utf8Of(text, text ? static_cast<int>(SysStringLen(text)) : 0);
  SysFreeString(text);
  text = nullptr;
  return utf8;
}

}  // namespace

// COM must already be initialized on the calling thread, or both steps fail.
ComJvLink::ComJvLink() {
  CLSID clsid;
  HRESULT hr = CLSIDFromProgID(L"JVDTLab.JVLink", &clsid);
  if (FAILED(hr)) {
    m_why = "JV-Link is not installed (JVDTLab.JVLink is not registered)";
    return;
  }
  hr = CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER, IID_IDispatch,
                        reinterpret_cast<void**>(&m_object));
  if (FAILED(hr)) {
    m_object = nullptr;
    m_why = "JV-Link could not be started (a 32-bit program is needed)";
  }
}

ComJvLink::ComJvLink(IDispatch* object) : m_object(object) {
  // Takes a reference of its own, which the destructor releases; the caller keeps theirs.
  if (m_object) m_object->AddRef();
}

ComJvLink::~ComJvLink() {
  if (m_object) m_object->Release();
}

// Returns the method's answer as an integer, or kCallFailed when there is no object or when the
// lookup, the call or the conversion fails. The VT_BSTR entries in `args` are used up either way,
// so the vector cannot serve a second call.
int ComJvLink::Call(const wchar_t* name, std::vector<VARIANT>& args) {
  int result = kCallFailed;
  if (m_object) {
    auto id = m_ids.find(name);
    if (id == m_ids.end()) {
      DISPID dispid = 0;
      LPOLESTR names[] = {const_cast<LPOLESTR>(name)};
      if (SUCCEEDED(m_object->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &dispid))) {
        // Only successful lookups are remembered; an unknown name is asked for again next time.
        id = m_ids.emplace(name, dispid).first;
      }
    }
    if (id != m_ids.end()) {
      // IDispatch takes its arguments last first.
      std::vector<VARIANT> reversed(args.rbegin(), args.rend());
      // These are shallow copies that share their BSTRs with `args`, so only `args` is cleared
      // below.
      DISPPARAMS params{reversed.data(), nullptr, static_cast<UINT>(reversed.size()), 0};
      VARIANT answer;
      VariantInit(&answer);
      if (SUCCEEDED(m_object->Invoke(id->second, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD,
                                     &params, &answer, nullptr, nullptr)) &&
          SUCCEEDED(VariantChangeType(&answer, &answer, 0, VT_I4))) {
        result = answer.lVal;
      }
      VariantClear(&answer);
    }
  }
  // Stands outside the checks above so that input strings are freed even when nothing was invoked.
  for (VARIANT& arg : args) {
    if (arg.vt == VT_BSTR) VariantClear(&arg);
  }
  return result;
}

int ComJvLink::Init(const std::string& softwareId) {
  std::vector<VARIANT> args = {Text(softwareId)};
  return Call(L"JVInit", args);
}

int ComJvLink::SetUIProperties() {
  std::vector<VARIANT> args;
  return Call(L"JVSetUIProperties", args);
}

OpenResult ComJvLink::Open(const std::string& dataSpec, const std::string& fromTime, int option) {
  LONG readCount = 0, downloadCount = 0;
  BSTR timestamp = nullptr;
  std::vector<VARIANT> args = {Text(dataSpec),      Text(fromTime),          Long(option),
                               LongOut(&readCount), LongOut(&downloadCount), TextOut(&timestamp)};
  OpenResult result;
  result.code = Call(L"JVOpen", args);
  // Copied even when the call failed; the counts are then 0 unless JV-Link had set them.
  result.readCount = readCount;
  result.downloadCount = downloadCount;
  result.lastFileTimestamp = TakeText(timestamp);
  return result;
}

int ComJvLink::RTOpen(const std::string& dataSpec, const std::string& key) {
  std::vector<VARIANT> args = {Text(dataSpec), Text(key)};
  return Call(L"JVRTOpen", args);
}

int ComJvLink::Status() {
  std::vector<VARIANT> args;
  return Call(L"JVStatus", args);
}

// Fetches the next record as a byte array that the callee allocates. `record` is filled only for a
// positive result, while `fileName` is replaced on each call.
int ComJvLink::Gets(std::string& record, std::string& fileName) {
  constexpr long kBufferSize = 1100000;
  SAFEARRAY* bytes = nullptr;
  BSTR name = nullptr;
  VARIANT buffer;
  VariantInit(&buffer);
  // Call frees only plain VT_BSTR arguments, so this array has to be destroyed here.
  buffer.vt = VT_BYREF | VT_ARRAY | VT_UI1;
  buffer.pparray = &bytes;
  std::vector<VARIANT> args = {buffer, Long(kBufferSize), TextOut(&name)};
  const int result = Call(L"JVGets", args);
  fileName = TakeText(name);
  record.clear();
  if (bytes) {
    void* data = nullptr;
    LONG lower = 0, upper = -1;
    SafeArrayGetLBound(bytes, 1, &lower);
    SafeArrayGetUBound(bytes, 1, &upper);
    // Bounds are inclusive: 0 to 1271 makes 1272 bytes. The initial 0 and -1 make 0, so nothing is
    // copied if the bounds cannot be read.
    const long available = upper - lower + 1;
    if (result > 0 && available > 0 && SUCCEEDED(SafeArrayAccessData(bytes, &data))) {
      // The array may be larger than the record, and a result beyond its end must not be read, so
      // the smaller of the two counts.
      record.assign(static_cast<const char*>(data),
                    static_cast<size_t>(std::min<long>(result, available)));
      // A locked array cannot be destroyed, so the access has to end first.
      SafeArrayUnaccessData(bytes);
    }
    SafeArrayDestroy(bytes);
  }
  return result;
}

int ComJvLink::Cancel() {
  std::vector<VARIANT> args;
  return Call(L"JVCancel", args);
}

int ComJvLink::Close() {
  std::vector<VARIANT> args;
  return Call(L"JVClose", args);
}

}  // namespace kvbridge
