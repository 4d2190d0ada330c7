/*
 * Drives the JV-Link COM server by name, turning each operation into a late-bound IDispatch call
 * and its outcome into integers, UTF-8 strings and raw bytes. An operation packs its arguments
 * into VARIANTs for Call, which gets the name's id from IdOf, invokes it and frees the input
 * strings. What the server writes by reference lands in locals of the operation, where OutText and
 * GetsBuffer release it even when a call throws.
 */
#include "ComJvLink.h"

// clang-format off
#include <oleauto.h>
// clang-format on

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace kvbridge {

// Measures first, then converts into a string of exactly that size. Because the byte count is
// passed, no terminator is counted. Empty input returns early, since MultiByteToWideChar rejects a
// length of 0.
std::wstring WideOf(const std::string& utf8) {
  if (utf8.empty()) return {};
  const int length =
      MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring wide(static_cast<size_t>(length), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), length);
  return wide;
}

// A negative `length` means the text ends at its NUL and is measured here; a length given by the
// caller is used as it is, so NULs inside a BSTR survive. Null gives an empty string.
std::string Utf8Of(const wchar_t* wide, int length) {
  if (wide == nullptr || length == 0) return {};
  if (length < 0) length = static_cast<int>(wcslen(wide));
  const int size = WideCharToMultiByte(CP_UTF8, 0, wide, length, nullptr, 0, nullptr, nullptr);
  std::string utf8(static_cast<size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide, length, utf8.data(), size, nullptr, nullptr);
  return utf8;
}

std::string HresultText(HRESULT hr) {
  char code[32];
  std::snprintf(code, sizeof code, "HRESULT 0x%08lX", static_cast<unsigned long>(hr));
  std::string text = code;
  wchar_t* message = nullptr;
  // With ALLOCATE_BUFFER the function allocates the text itself and stores its address in
  // `message`, hence the cast and the LocalFree below.
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, static_cast<DWORD>(hr), 0, reinterpret_cast<wchar_t*>(&message), 0, nullptr);
  if (length > 0 && message != nullptr) {
    std::string words = Utf8Of(message, static_cast<int>(length));
    while (!words.empty() &&
           (words.back() == '\n' || words.back() == '\r' || words.back() == ' ')) {
      words.pop_back();
    }
    if (!words.empty()) text += " (" + words + ")";
  }
  if (message != nullptr) LocalFree(message);
  return text;
}

std::string StartFailureText(HRESULT hr, bool progIdFound, bool process64) {
  std::string text = progIdFound ? "JV-Link could not be started (CoCreateInstance: "
                                 : "JV-Link is not installed: JVDTLab.JVLink is not registered "
                                   "(CLSIDFromProgID: ";
  text += HresultText(hr) + ")";
  if (hr == REGDB_E_CLASSNOTREG && process64) {
    text +=
        ". JV-Link is a 32-bit COM server, which only a 32-bit program can use: run the "
        "32-bit kelvane-jvbridge.exe";
  }
  return text;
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

VARIANT LongOut(LONG* target) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_BYREF | VT_I4;
  v.plVal = target;
  return v;
}

// VT_BYREF keeps this argument out of Call's clean-up, which frees plain VT_BSTR only: the string
// the server stores in `target` is freed by its OutText.
VARIANT TextOut(BSTR* target) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_BYREF | VT_BSTR;
  v.pbstrVal = target;
  return v;
}

VARIANT VariantOut(VARIANT* target) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_BYREF | VT_VARIANT;
  v.pvarVal = target;
  return v;
}

// A BSTR out parameter, freed however the call ends.
struct OutText {
  BSTR text = nullptr;
  ~OutText() { SysFreeString(text); }
  std::string Take() {
    std::string utf8 = Utf8Of(text, text ? static_cast<int>(SysStringLen(text)) : 0);
    SysFreeString(text);
    text = nullptr;
    return utf8;
  }
};

// The by-reference VARIANT that JVGets fills, and every form its array comes back in: a server
// may put the array into the VARIANT (VT_ARRAY|VT_UI1, ours to free), write it through the
// reference the VARIANT arrives with (VT_BYREF|VT_ARRAY|VT_UI1 pointing at `ours`, ours to free),
// point the VARIANT at an array of its own (VT_BYREF|VT_ARRAY|VT_UI1 elsewhere), or hand the
// SAFEARRAY pointer over as a pointer-sized integer. An array reached by a pointer of the server's
// stays the server's: it is copied, never freed.
class GetsBuffer {
 public:
  GetsBuffer() {
    VariantInit(&m_buffer);
    // Offers the server a reference to `m_ours`, null at first. As the VARIANT points into this
    // object, a copy would refer to the original's array, so copying is deleted.
    m_buffer.vt = VT_BYREF | VT_ARRAY | VT_UI1;
    m_buffer.pparray = &m_ours;
  }
  ~GetsBuffer() {
    // When the VARIANT now holds the very array that `m_ours` points to, VariantClear below frees
    // it; forgetting it here prevents a second free.
    if (m_buffer.vt == (VT_ARRAY | VT_UI1) && m_buffer.parray == m_ours) m_ours = nullptr;
    VariantClear(&m_buffer);  // frees an array put into the VARIANT, nothing referred to
    if (m_ours != nullptr) SafeArrayDestroy(m_ours);
  }
  GetsBuffer(const GetsBuffer&) = delete;
  GetsBuffer& operator=(const GetsBuffer&) = delete;

  VARIANT* Variant() { return &m_buffer; }

  // Up to `length` bytes of the array, wherever it came back; fewer (none) when there are fewer.
  std::string Bytes(long length) const {
    SAFEARRAY* array = Array();
    // Only a one-dimensional array of one-byte elements is read as a record. A `length` of 0 or
    // less is a result code, not a size.
    if (array == nullptr || length <= 0 || SafeArrayGetDim(array) != 1 ||
        SafeArrayGetElemsize(array) != 1) {
      return {};
    }
    // These starting values describe an empty array, so bounds that cannot be read count as 0
    // bytes.
    LONG lower = 0, upper = -1;
    SafeArrayGetLBound(array, 1, &lower);
    SafeArrayGetUBound(array, 1, &upper);
    const long available = upper - lower + 1;
    void* data = nullptr;
    if (available <= 0 || FAILED(SafeArrayAccessData(array, &data))) return {};
    // The smaller of both counts is copied: 1000 announced but 600 in the array gives 600 bytes,
    // and the caller can tell the shortfall from the size. The array stays locked until
    // SafeArrayUnaccessData.
    std::string bytes(static_cast<const char*>(data),
                      static_cast<size_t>(std::min<long>(length, available)));
    SafeArrayUnaccessData(array);
    return bytes;
  }

 private:
  SAFEARRAY* Array() const {
    const VARTYPE type = m_buffer.vt;
    if (type == (VT_ARRAY | VT_UI1)) return m_buffer.parray;
    if (type == (VT_BYREF | VT_ARRAY | VT_UI1)) {
      return m_buffer.pparray != nullptr ? *m_buffer.pparray : nullptr;
    }
    // An integer counts as a pointer only when it is as wide as one in this process; a 32-bit
    // value in a 64-bit process falls through to null and yields no bytes.
    if constexpr (sizeof(void*) == 4) {
      if (type == VT_I4 || type == VT_UI4 || type == VT_INT || type == VT_UINT) {
        return reinterpret_cast<SAFEARRAY*>(static_cast<std::uintptr_t>(m_buffer.ulVal));
      }
    } else {
      if (type == VT_I8 || type == VT_UI8) {
        return reinterpret_cast<SAFEARRAY*>(static_cast<std::uintptr_t>(m_buffer.ullVal));
      }
    }
    return nullptr;
  }

  SAFEARRAY* m_ours = nullptr;
  VARIANT m_buffer;
};

std::string ExceptionText(EXCEPINFO& exception) {
  std::string text;
  if (exception.bstrDescription != nullptr) {
    text = Utf8Of(exception.bstrDescription,
                  static_cast<int>(SysStringLen(exception.bstrDescription)));
  }
  SysFreeString(exception.bstrSource);
  SysFreeString(exception.bstrDescription);
  SysFreeString(exception.bstrHelpFile);
  return text;
}

[[noreturn]] void ThrowCallFailed(const wchar_t* name, HRESULT hr, const std::string& detail = {}) {
  throw JvCallFailed(Utf8Of(name) + ": the COM call failed: " + HresultText(hr) +
                     (detail.empty() ? "" : ": " + detail));
}

}  // namespace

// COM must already be initialised on this thread. A failure does not throw: it leaves `m_object`
// null, so Ready() is false, and the reason in `m_why`.
ComJvLink::ComJvLink() {
  constexpr bool kProcess64 = sizeof(void*) == 8;
  CLSID clsid;
  HRESULT hr = CLSIDFromProgID(L"JVDTLab.JVLink", &clsid);
  if (FAILED(hr)) {
    m_why = StartFailureText(hr, false, kProcess64);
    return;
  }
  hr = CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER, IID_IDispatch,
                        reinterpret_cast<void**>(&m_object));
  if (FAILED(hr)) {
    m_object = nullptr;
    m_why = StartFailureText(hr, true, kProcess64);
  }
}

ComJvLink::ComJvLink(IDispatch* object) : m_object(object) {
  if (m_object) m_object->AddRef();
}

ComJvLink::~ComJvLink() {
  if (m_object) m_object->Release();
}

DISPID ComJvLink::IdOf(const wchar_t* name) {
  // Call and SetParentWindow both come through here before they touch `m_object`, so this check
  // covers them when the server was never created.
  if (m_object == nullptr) ThrowCallFailed(name, E_POINTER, "JV-Link is not there");
  auto id = m_ids.find(name);
  if (id == m_ids.end()) {
    DISPID dispid = 0;
    LPOLESTR names[] = {const_cast<LPOLESTR>(name)};
    const HRESULT hr = m_object->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &dispid);
    if (FAILED(hr)) ThrowCallFailed(name, hr, "GetIDsOfNames");
    id = m_ids.emplace(name, dispid).first;
  }
  return id->second;
}

int ComJvLink::Call(const wchar_t* name, std::vector<VARIANT>& args) {
  // Declared before IdOf and Invoke run, so that the strings are freed even if the call ends in a
  // throw. By-reference arguments carry another `vt` and stay with their owners.
  struct FreeTexts {
    std::vector<VARIANT>& args;
    ~FreeTexts() {
      for (VARIANT& arg : args) {
        if (arg.vt == VT_BSTR) VariantClear(&arg);
      }
    }
  } freeTexts{args};
  const DISPID id = IdOf(name);
  // IDispatch takes its arguments last first.
  std::vector<VARIANT> reversed(args.rbegin(), args.rend());
  // The reversed VARIANTs are shallow copies sharing the BSTRs of `args`; clearing them too would
  // free each string twice. JVRTOpen's spec and key, for example, go out as {key, spec}.
  DISPPARAMS params{reversed.data(), nullptr, static_cast<UINT>(reversed.size()), 0};
  VARIANT answer;
  VariantInit(&answer);
  EXCEPINFO exception{};
  UINT badArgument = 0;
  HRESULT hr = m_object->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &params,
                                &answer, &exception, &badArgument);
  if (hr == DISP_E_EXCEPTION) ThrowCallFailed(name, hr, ExceptionText(exception));
  if (FAILED(hr)) ThrowCallFailed(name, hr);
  if (answer.vt == VT_EMPTY) return 0;
  // Converts in place, e.g. a VT_I2 of -3 to a VT_I4 of -3. On failure the answer keeps its old
  // value, which may own memory and is cleared before the throw.
  hr = VariantChangeType(&answer, &answer, 0, VT_I4);
  if (FAILED(hr)) {
    VariantClear(&answer);
    ThrowCallFailed(name, hr, "the answer is no number");
  }
  return answer.lVal;
}

void ComJvLink::SetParentWindow(HWND window) {
  const wchar_t* name = L"ParentHWnd";
  const DISPID id = IdOf(name);
  // Window handles carry only 32 significant bits even in a 64-bit process, so narrowing to `long`
  // loses nothing.
  VARIANT value = Long(static_cast<long>(reinterpret_cast<std::intptr_t>(window)));
  // Automation requires the new value of a property put to be a named argument with the id
  // DISPID_PROPERTYPUT.
  DISPID named = DISPID_PROPERTYPUT;
  DISPPARAMS params{&value, &named, 1, 1};
  EXCEPINFO exception{};
  UINT badArgument = 0;
  const HRESULT hr = m_object->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_PROPERTYPUT,
                                      &params, nullptr, &exception, &badArgument);
  if (hr == DISP_E_EXCEPTION) ThrowCallFailed(name, hr, ExceptionText(exception));
  if (FAILED(hr)) ThrowCallFailed(name, hr);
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
  OutText timestamp;
  std::vector<VARIANT> args = {
      Text(dataSpec),      Text(fromTime),          Long(option),
      LongOut(&readCount), LongOut(&downloadCount), TextOut(&timestamp.text)};
  OpenResult result;
  result.code = Call(L"JVOpen", args);
  result.readCount = readCount;
  result.downloadCount = downloadCount;
  result.lastFileTimestamp = timestamp.Take();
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

int ComJvLink::Gets(std::string& record, std::string& fileName) {
  constexpr long kBufferSize = 1100000;
  GetsBuffer buffer;
  OutText name;
  std::vector<VARIANT> args = {VariantOut(buffer.Variant()), Long(kBufferSize),
                               TextOut(&name.text)};
  const int result = Call(L"JVGets", args);
  fileName = name.Take();
  // A result of 0 or below, such as -1 at the end of a file, makes `record` empty. `result` is
  // returned as announced, so that the caller can compare it with the record's size.
  record = buffer.Bytes(result);
  return result;
}

// The answer is dropped because the interface returns nothing here, but a COM failure still throws
// JvCallFailed.
void ComJvLink::Skip() {
  std::vector<VARIANT> args;
  Call(L"JVSkip", args);
}

int ComJvLink::FileDelete(const std::string& fileName) {
  std::vector<VARIANT> args = {Text(fileName)};
  return Call(L"JVFiledelete", args);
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
