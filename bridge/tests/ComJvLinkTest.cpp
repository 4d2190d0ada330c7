// The COM layer against a fake JV-Link: an IDispatch object in this program that answers the
// operations by name with the VARIANT types of JV-Link's interface, refuses any other, hands
// JVGets' bytes back in each form a server may use, downloads through messages to a window of its
// own (so that nothing arrives unless the caller's thread answers its messages), and fails on
// request. Runs on Windows (or under wine), as a 64-bit and as a 32-bit program.

// windows.h first: the other Win32 headers build on it.
// clang-format off
#include <windows.h>
#include <oleauto.h>
// clang-format on

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "BridgeRun.h"
#include "ComJvLink.h"
#include "WindowsHost.h"

namespace {

namespace fs = std::filesystem;

int failures = 0;
#define CHECK(condition)                                                                 \
  do {                                                                                   \
    if (!(condition)) {                                                                  \
      std::fprintf(stderr, "%s:%d: CHECK failed: %s\n", __FILE__, __LINE__, #condition); \
      ++failures;                                                                        \
    }                                                                                    \
  } while (0)
#define CHECK_IN(needle, text)                                                \
  do {                                                                        \
    if ((text).find(needle) == std::string::npos) {                           \
      std::fprintf(stderr, "%s:%d: \"%s\" not in:\n%s\n", __FILE__, __LINE__, \
                   std::string(needle).c_str(), std::string(text).c_str());   \
      ++failures;                                                             \
    }                                                                         \
  } while (0)

// Where the fake's JVGets puts the record's bytes.
enum class ArrayForm {
  InVariant,         // the by-reference VARIANT becomes VT_ARRAY|VT_UI1 (the caller frees it)
  ThroughReference,  // written through the VT_BYREF|VT_ARRAY|VT_UI1 the VARIANT arrived as
  ServerReference,   // the VARIANT becomes VT_BYREF|VT_ARRAY|VT_UI1 to an array of the fake's
  PointerAsInteger,  // the VARIANT becomes a pointer-sized integer holding the fake's SAFEARRAY*
  AsText,            // the bytes as a BSTR: no array at all
  Nowhere,           // the length is announced and the VARIANT left as it was
  Short,             // an array one byte shorter than the length announced
};

// One file for the fake to deliver, with its records in reading order.
struct Delivered {
  std::wstring name;
  std::vector<std::string> records;
};

constexpr UINT kFileDownloaded = WM_APP + 1;

class FakeJvLink final : public IDispatch {
 public:
  std::vector<Delivered> files;
  ArrayForm form = ArrayForm::InVariant;
  // Codes JVGets answers, one a call, before it serves record (file, record).
  std::map<std::pair<size_t, size_t>, std::deque<long>> faults;
  std::deque<long> openCodes;  // what JVOpen answers, one an open (then 0)
  int downloadCount = 0;       // files JVOpen leaves to download
  bool downloads = true;       // false: the download never gets anywhere
  HRESULT getsFails = S_OK;
  std::set<std::wstring> unknown;  // names GetIDsOfNames does not know
  std::function<void()> onStatus;  // runs inside every JVStatus
  std::wstring softwareId, spec, from, rtSpec, rtKey;
  long option = 0;
  LONG parent = 0;
  bool parentHidden = false;
  std::string log;  // every call but JVGets and JVStatus, in order
  int gets = 0;

  FakeJvLink() {
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = DownloadWindow;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = L"FakeJvLinkDownload";
    RegisterClassW(&windowClass);
    m_window = CreateWindowExW(0, windowClass.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE,
                               nullptr, windowClass.hInstance, nullptr);
    SetWindowLongPtrW(m_window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  }
  ~FakeJvLink() {
    DestroyWindow(m_window);
    if (m_kept) SafeArrayDestroy(m_kept);
  }

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override {
    if (riid == IID_IUnknown || riid == IID_IDispatch) {
      *object = this;
      AddRef();
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++m_references; }
  ULONG STDMETHODCALLTYPE Release() override { return --m_references; }
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
    *count = 0;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID,
                                          DISPID* ids) override {
    static const std::map<std::wstring, DISPID> known = {
        {L"JVInit", 1},  {L"JVOpen", 2},        {L"JVStatus", 3},   {L"JVGets", 4},
        {L"JVClose", 5}, {L"JVRTOpen", 6},      {L"JVCancel", 7},   {L"JVSetUIProperties", 8},
        {L"JVSkip", 9},  {L"JVFiledelete", 10}, {L"ParentHWnd", 11}};
    for (UINT i = 0; i < count; ++i) {
      const auto found = known.find(names[i]);
      if (found == known.end() || unknown.count(names[i])) return DISP_E_UNKNOWNNAME;
      ids[i] = found->second;
    }
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* params,
                                   VARIANT* result, EXCEPINFO*, UINT*) override {
    if (id == 11) return PutParent(flags, params);
    if (!(flags & DISPATCH_METHOD) || params->cNamedArgs != 0) return DISP_E_MEMBERNOTFOUND;
    // Arguments arrive last first.
    auto arg = [&](UINT i) -> VARIANT& { return params->rgvarg[params->cArgs - 1 - i]; };
    long answer = 0;
    bool answers = true;
    HRESULT hr = S_OK;
    switch (id) {
      case 1:
        if ((hr = Expect(params, {VT_BSTR})) == S_OK) {
          softwareId = arg(0).bstrVal;
          log += "JVInit ";
        }
        break;
      case 2:
        if ((hr = Expect(params, {VT_BSTR, VT_BSTR, VT_I4, VT_BYREF | VT_I4, VT_BYREF | VT_I4,
                                  VT_BYREF | VT_BSTR})) == S_OK) {
          spec = arg(0).bstrVal;
          from = arg(1).bstrVal;
          option = arg(2).lVal;
          *arg(3).plVal = static_cast<LONG>(files.size());
          *arg(4).plVal = downloadCount;
          *arg(5).pbstrVal = SysAllocString(L"20240105123456");
          log += "JVOpen:" + std::to_string(option) + " ";
          if (!openCodes.empty()) {
            answer = openCodes.front();
            openCodes.pop_front();
            break;
          }
          m_file = m_record = 0;
          m_downloaded = 0;
          if (downloadCount > 0 && downloads) PostMessageW(m_window, kFileDownloaded, 0, 0);
        }
        break;
      case 3:
        if ((hr = Expect(params, {})) == S_OK) {
          if (onStatus) onStatus();
          answer = m_downloaded;
        }
        break;
      case 4:
        if (getsFails != S_OK) return getsFails;
        if ((hr = Expect(params, {VT_BYREF | VT_VARIANT, VT_I4, VT_BYREF | VT_BSTR})) == S_OK) {
          ++gets;
          answer = NextRecord(*arg(0).pvarVal, *arg(2).pbstrVal);
        }
        break;
      case 5:
        if ((hr = Expect(params, {})) == S_OK) log += "JVClose ";
        break;
      case 6:
        if ((hr = Expect(params, {VT_BSTR, VT_BSTR})) == S_OK) {
          rtSpec = arg(0).bstrVal;
          rtKey = arg(1).bstrVal;
          log += "JVRTOpen ";
        }
        break;
      case 7:
        answers = false;
        if ((hr = Expect(params, {})) == S_OK) log += "JVCancel ";
        break;
      case 9:
        answers = false;
        if ((hr = Expect(params, {})) == S_OK) {
          log += "JVSkip ";
          ++m_file;
          m_record = 0;
        }
        break;
      case 10:
        if ((hr = Expect(params, {VT_BSTR})) == S_OK) {
          log += "JVFiledelete:" + kvbridge::Utf8Of(arg(0).bstrVal) + " ";
        }
        break;
      default:
        break;
    }
    if (hr != S_OK) return hr;
    if (result) {
      VariantInit(result);
      if (answers) {
        result->vt = VT_I4;
        result->lVal = answer;
      }
    }
    return S_OK;
  }

 private:
  static HRESULT Expect(DISPPARAMS* params, std::initializer_list<VARTYPE> types) {
    if (params->cArgs != types.size()) return DISP_E_BADPARAMCOUNT;
    UINT i = 0;
    for (const VARTYPE type : types) {
      if (params->rgvarg[params->cArgs - 1 - i++].vt != type) return DISP_E_TYPEMISMATCH;
    }
    return S_OK;
  }

  HRESULT PutParent(WORD flags, DISPPARAMS* params) {
    if (flags != DISPATCH_PROPERTYPUT || params->cArgs != 1 || params->cNamedArgs != 1 ||
        params->rgdispidNamedArgs[0] != DISPID_PROPERTYPUT) {
      return DISP_E_MEMBERNOTFOUND;
    }
    if (params->rgvarg[0].vt != VT_I4) return DISP_E_TYPEMISMATCH;
    parent = params->rgvarg[0].lVal;
    const HWND window = reinterpret_cast<HWND>(static_cast<std::intptr_t>(parent));
    parentHidden = IsWindow(window) && !IsWindowVisible(window);
    log += "ParentHWnd ";
    return S_OK;
  }

  // The download: one file a message, so that it moves only while the caller answers messages.
  static LRESULT CALLBACK DownloadWindow(HWND window, UINT message, WPARAM w, LPARAM l) {
    if (message != kFileDownloaded) return DefWindowProcW(window, message, w, l);
    auto* fake = reinterpret_cast<FakeJvLink*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (++fake->m_downloaded < fake->downloadCount) PostMessageW(window, kFileDownloaded, 0, 0);
    return 0;
  }

  static SAFEARRAY* ArrayOf(const std::string& bytes) {
    SAFEARRAY* array = SafeArrayCreateVector(VT_UI1, 0, static_cast<ULONG>(bytes.size()));
    void* data = nullptr;
    SafeArrayAccessData(array, &data);
    std::memcpy(data, bytes.data(), bytes.size());
    SafeArrayUnaccessData(array);
    return array;
  }

  // An array the fake keeps: the one it handed out last is freed when it hands out the next.
  SAFEARRAY* Keep(SAFEARRAY* array) {
    if (m_kept) SafeArrayDestroy(m_kept);
    return m_kept = array;
  }

  void PutBytes(VARIANT& buffer, const std::string& record) {
    switch (form) {
      case ArrayForm::InVariant:
      case ArrayForm::Short:
        VariantClear(&buffer);
        buffer.vt = VT_ARRAY | VT_UI1;
        buffer.parray =
            ArrayOf(form == ArrayForm::Short ? record.substr(0, record.size() - 1) : record);
        break;
      case ArrayForm::ThroughReference:
        if (buffer.vt == (VT_BYREF | VT_ARRAY | VT_UI1)) {
          if (*buffer.pparray) SafeArrayDestroy(*buffer.pparray);
          *buffer.pparray = ArrayOf(record);
        }
        break;
      case ArrayForm::ServerReference:
        Keep(ArrayOf(record));
        VariantClear(&buffer);
        buffer.vt = VT_BYREF | VT_ARRAY | VT_UI1;
        buffer.pparray = &m_kept;
        break;
      case ArrayForm::PointerAsInteger: {
        const auto pointer = reinterpret_cast<std::uintptr_t>(Keep(ArrayOf(record)));
        VariantClear(&buffer);
        if constexpr (sizeof(void*) == 4) {
          buffer.vt = VT_I4;
          buffer.lVal = static_cast<LONG>(pointer);
        } else {
          buffer.vt = VT_I8;
          buffer.llVal = static_cast<LONGLONG>(pointer);
        }
        break;
      }
      case ArrayForm::AsText:
        VariantClear(&buffer);
        buffer.vt = VT_BSTR;
        buffer.bstrVal = SysAllocStringByteLen(record.data(), static_cast<UINT>(record.size()));
        break;
      case ArrayForm::Nowhere:
        break;
    }
  }

  long NextRecord(VARIANT& buffer, BSTR& name) {
    if (m_file >= files.size()) return 0;
    const Delivered& file = files[m_file];
    name = SysAllocString(file.name.c_str());
    auto fault = faults.find({m_file, m_record});
    if (fault != faults.end() && !fault->second.empty()) {
      const long code = fault->second.front();
      fault->second.pop_front();
      return code;
    }
    if (m_record >= file.records.size()) {
      ++m_file;
      m_record = 0;
      return -1;
    }
    const std::string& record = file.records[m_record++];
    PutBytes(buffer, record);
    return static_cast<long>(record.size());
  }

  ULONG m_references = 1;
  size_t m_file = 0, m_record = 0;
  int m_downloaded = 0;
  HWND m_window = nullptr;
  SAFEARRAY* m_kept = nullptr;
};

// An "RA" record whose name field holds Shift-JIS bytes, among them 0x5C as a second byte.
std::string Record(const char* type, char fill) {
  // Thirty fill bytes, of which 0-1 become the type and 10-13 the Shift-JIS bytes; with the line
  // end the record is 32 bytes long.
  std::string record(30, fill);
  record.replace(0, 2, type);
  record.replace(10, 4, "\x83\x5C\x82\xA0");
  return record + "\r\n";
}

std::string Bytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return in ? bytes.str() : "<missing>";
}

std::vector<std::string> Names(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

const std::string kRaName = "RAVM20240105123456.jvd", kSeName = "SEVM20240105123457.jvd";

void Deliver(FakeJvLink& fake) {
  fake.files = {{L"RAVM20240105123456.jvd", {Record("RA", 'a'), Record("RA", 'c')}},
                {L"SEVM20240105123457.jvd", {Record("SE", 'b')}}};
}

// A whole run of the bridge on Windows' terms into a fresh folder.
struct Run {
  explicit Run(const char* name) : out(fs::temp_directory_path() / name) {
    fs::remove_all(out);
    options.kind = kvbridge::OpenKind::Setup;
    options.outDir = kvbridge::Utf8Text(out);
    options.timeoutMinutes = 1;
  }
  ~Run() { fs::remove_all(out); }
  int Go(FakeJvLink& fake) {
    kvbridge::ComJvLink link(&fake);
    std::ostringstream printed;
    const int status = kvbridge::RunBridgeOnWindows(options, link, printed);
    lines = printed.str();
    return status;
  }
  fs::path out;
  kvbridge::BridgeOptions options;
  std::string lines;
};

void OpensWithTextsAndReadsOutParameters() {
  FakeJvLink fake;
  fake.files = {{L"RAVM2024010512345601.jvd", {Record("RA", 'a')}}};
  fake.downloadCount = 1;
  kvbridge::ComJvLink link(&fake);
  CHECK(link.Init("UNREGISTERED/KELV") == 0);
  CHECK(fake.softwareId == L"UNREGISTERED/KELV");
  const kvbridge::OpenResult opened = link.Open("RACEDIFF", "20240101000000", 4);
  CHECK(opened.code == 0);
  CHECK(fake.spec == L"RACEDIFF" && fake.from == L"20240101000000" && fake.option == 4);
  CHECK(opened.readCount == 1 && opened.downloadCount == 1);
  CHECK(opened.lastFileTimestamp == "20240105123456");
  CHECK(link.RTOpen("0B12", "2024010506010101") == 0);
  CHECK(fake.rtSpec == L"0B12" && fake.rtKey == L"2024010506010101");
  CHECK(link.FileDelete(kRaName) == 0);
  CHECK(fake.log.find("JVFiledelete:" + kRaName) != std::string::npos);
}

// Every form in which JVGets' array can come back, through a whole run: the forms that carry the
// bytes write the files byte for byte and the next start; the others lose nothing quietly: the
// run fails naming the file, no .jvd is there and last-timestamp.txt is not written.
void EveryFormOfTheArray() {
  const struct {
    const char* name;
    ArrayForm form;
    bool arrives;
  } cases[] = {
      {"in the VARIANT", ArrayForm::InVariant, true},
      {"through the reference", ArrayForm::ThroughReference, true},
      {"the server's reference", ArrayForm::ServerReference, true},
      {"pointer as integer", ArrayForm::PointerAsInteger, true},
      {"as text", ArrayForm::AsText, false},
      {"nowhere", ArrayForm::Nowhere, false},
      {"one byte short", ArrayForm::Short, false},
  };
  for (const auto& c : cases) {
    const int before = failures;
    FakeJvLink fake;
    Deliver(fake);
    fake.form = c.form;
    Run run("kv-bridge-forms");
    const int status = run.Go(fake);
    if (c.arrives) {
      CHECK(status == kvbridge::kExitDone);
      CHECK(Bytes(run.out / kRaName) == Record("RA", 'a') + Record("RA", 'c'));
      CHECK(Bytes(run.out / kSeName) == Record("SE", 'b'));
      CHECK(Bytes(run.out / kvbridge::kLastTimestampFile) == "20240105123456\r\n");
    } else {
      CHECK(status == kvbridge::kExitFailed);
      CHECK(Names(run.out).empty());
      CHECK_IN("JVGets", run.lines);
      CHECK_IN(kRaName, run.lines);
    }
    if (failures > before) std::fprintf(stderr, "  (form: %s)\n%s", c.name, run.lines.c_str());
  }
}

// JV-Link's documented answers through COM: -3 is asked again, a damaged file deleted by name,
// JV-Link closed and opened again with the file already written passed over by JVSkip, and
// maintenance waited out. Every file arrives whole. JVInit gets "UNKNOWN".
void RemediesReachJvLinkByName() {
  const struct {
    const char* name;
    std::deque<long> openCodes;
    std::map<std::pair<size_t, size_t>, std::deque<long>> faults;
    std::string log;
  } cases[] = {
      {"-3", {}, {{{0, 0}, {-3, -3}}}, "JVInit JVOpen:4 JVClose "},
      {"-403",
       {},
       {{{1, 0}, {-403}}},
       "JVInit JVOpen:4 JVFiledelete:" + kSeName + " JVClose JVOpen:4 JVSkip JVClose "},
      {"-402",
       {},
       {{{1, 0}, {-402}}},
       "JVInit JVOpen:4 JVFiledelete:" + kSeName + " JVClose JVOpen:4 JVSkip JVClose "},
      {"-504", {-504}, {}, "JVInit JVOpen:4 JVClose JVOpen:4 JVClose "},
  };
  for (const auto& c : cases) {
    const int before = failures;
    FakeJvLink fake;
    Deliver(fake);
    fake.openCodes = c.openCodes;
    fake.faults = c.faults;
    Run run("kv-bridge-remedies");
    run.options.noDialog = true;
    kvbridge::ComJvLink link(&fake);
    std::ostringstream printed;
    long long clock = 0;
    const kvbridge::BridgeHost host{[] { return std::string("20240106000000"); },
                                    [&clock] { return clock; },
                                    [&clock](int milliseconds) {
                                      clock += milliseconds;
                                      return true;
                                    }};
    CHECK(kvbridge::RunBridge(run.options, link, printed, host) == kvbridge::kExitDone);
    CHECK(fake.log == c.log);
    CHECK(fake.softwareId == L"UNKNOWN");
    CHECK(Bytes(run.out / kRaName) == Record("RA", 'a') + Record("RA", 'c'));
    CHECK(Bytes(run.out / kSeName) == Record("SE", 'b'));
    CHECK(fs::exists(run.out / kvbridge::kLastTimestampFile));
    if (failures > before) {
      std::fprintf(stderr, "  (%s)\n%s%s\n", c.name, printed.str().c_str(), fake.log.c_str());
    }
  }
}

// The fake's download moves only while the bridge's thread answers window messages; JV-Link's
// dialogs belong to a hidden window of the bridge, set before JVInit.
void TheDownloadMovesWhileTheBridgeWaits() {
  FakeJvLink fake;
  Deliver(fake);
  fake.downloadCount = 3;
  Run run("kv-bridge-pump");
  CHECK(run.Go(fake) == kvbridge::kExitDone);
  CHECK(fake.log == "ParentHWnd JVInit JVOpen:3 JVClose ");
  CHECK(fake.parent != 0 && fake.parentHidden);
  CHECK_IN("ダウンロード中 3/3", run.lines);
  CHECK(fs::exists(run.out / kvbridge::kLastTimestampFile));
}

// Presses Ctrl-C from a thread of its own, as Windows does.
DWORD WINAPI PressCtrlC(void* taken) {
  *static_cast<BOOL*>(taken) = kvbridge::WindowsHost::OnConsoleControl(CTRL_C_EVENT);
  return 0;
}

// Ctrl-C while JV-Link downloads: JVCancel, then JVClose, and nothing moved.
void CtrlCCancelsThenCloses() {
  FakeJvLink fake;
  Deliver(fake);
  fake.downloadCount = 2;
  fake.downloads = false;
  HANDLE presser = nullptr;
  BOOL taken = FALSE;
  fake.onStatus = [&] {
    if (presser) return;
    presser = CreateThread(nullptr, 0, PressCtrlC, &taken, 0, nullptr);
  };
  Run run("kv-bridge-ctrlc");
  CHECK(run.Go(fake) == kvbridge::kExitFailed);
  WaitForSingleObject(presser, INFINITE);
  CloseHandle(presser);
  CHECK(taken == TRUE);
  CHECK(fake.log == "ParentHWnd JVInit JVOpen:3 JVCancel JVClose ");
  CHECK_IN("interrupted", run.lines);
  CHECK(run.lines.find("no file arrived") == std::string::npos);
  CHECK(!fs::exists(run.out / kvbridge::kLastTimestampFile));
  CHECK(kvbridge::WindowsHost::OnConsoleControl(CTRL_C_EVENT) == FALSE);  // a second press ends it
}

// A failed COM call names the operation and its HRESULT, never a JV-Link result code; the run
// ends with the status of its own and closes JV-Link.
void ComFailuresCarryTheirHresult() {
  {
    FakeJvLink fake;
    Deliver(fake);
    fake.getsFails = DISP_E_TYPEMISMATCH;
    Run run("kv-bridge-com");
    CHECK(run.Go(fake) == kvbridge::kExitComFailure);
    CHECK_IN("JVGets: the COM call failed: HRESULT 0x80020005", run.lines);
    CHECK(run.lines.find("-501") == std::string::npos);
    CHECK(fake.log == "ParentHWnd JVInit JVOpen:3 JVClose ");
  }
  const struct {
    const wchar_t* missing;
    std::function<void(kvbridge::ComJvLink&)> call;
    const char* message;
  } cases[] = {
      {L"JVStatus", [](kvbridge::ComJvLink& link) { link.Status(); },
       "JVStatus: the COM call failed: HRESULT 0x80020006"},
      {L"JVSkip", [](kvbridge::ComJvLink& link) { link.Skip(); },
       "JVSkip: the COM call failed: HRESULT 0x80020006"},
      {L"ParentHWnd", [](kvbridge::ComJvLink& link) { link.SetParentWindow(nullptr); },
       "ParentHWnd: the COM call failed: HRESULT 0x80020006"},
  };
  for (const auto& c : cases) {
    FakeJvLink fake;
    fake.unknown = {c.missing};
    kvbridge::ComJvLink link(&fake);
    std::string message;
    try {
      c.call(link);
    } catch (const kvbridge::JvCallFailed& error) {
      message = error.what();
    }
    CHECK_IN(c.message, message);
  }
  kvbridge::ComJvLink none(nullptr);
  bool thrown = false;
  try {
    none.Close();
  } catch (const kvbridge::JvCallFailed&) {
    thrown = true;
  }
  CHECK(thrown);
}

void StartFailuresSayWhatIsNeeded() {
  const std::string bitness = "a 32-bit program";
  const struct {
    HRESULT hr;
    bool progIdFound, process64, needs32;
    const char* says;
  } cases[] = {
      {REGDB_E_CLASSNOTREG, true, true, true, "CoCreateInstance: HRESULT 0x80040154"},
      {REGDB_E_CLASSNOTREG, true, false, false, "HRESULT 0x80040154"},
      {E_ACCESSDENIED, true, true, false, "HRESULT 0x80070005"},
      {CO_E_CLASSSTRING, false, true, false, "JVDTLab.JVLink is not registered"},
  };
  for (const auto& c : cases) {
    const std::string text = kvbridge::StartFailureText(c.hr, c.progIdFound, c.process64);
    CHECK_IN(c.says, text);
    CHECK((text.find(bitness) != std::string::npos) == c.needs32);
  }
}

}  // namespace

int main() {
  CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  OpensWithTextsAndReadsOutParameters();
  EveryFormOfTheArray();
  RemediesReachJvLinkByName();
  TheDownloadMovesWhileTheBridgeWaits();
  CtrlCCancelsThenCloses();
  ComFailuresCarryTheirHresult();
  StartFailuresSayWhatIsNeeded();
  CoUninitialize();
  std::printf("%s (%d-bit): %d failures\n", failures ? "FAILED" : "passed",
              static_cast<int>(sizeof(void*) * 8), failures);
  return failures ? 1 : 0;
}
