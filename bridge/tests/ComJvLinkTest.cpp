// The COM layer against a fake JV-Link: an IDispatch object in this program that answers the
// operations by name, with by-reference out parameters and a SAFEARRAY of bytes from JVGets, as
// the JV-Link server does. Runs on Windows (or under wine).

// windows.h first: the other Win32 headers build on it.
// clang-format off
#include <windows.h>
#include <oleauto.h>
// clang-format on

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "BridgeRun.h"
#include "ComJvLink.h"

namespace {

int failures = 0;
// A failed check is counted and reported but doesn't stop the test, so one run shows all failures
// that it reaches. The do/while makes the macro a single statement, usable under an if without
// braces.
#define CHECK(condition)                                                                 \
  do {                                                                                   \
    if (!(condition)) {                                                                  \
      std::fprintf(stderr, "%s:%d: CHECK failed: %s\n", __FILE__, __LINE__, #condition); \
      ++failures;                                                                        \
    }                                                                                    \
  } while (0)

// One file for the fake to deliver, with its records in reading order.
struct Delivered {
  std::wstring name;
  std::vector<std::string> records;
};

// Tests fill `files` before the calls and afterwards read back the texts and counters that Invoke
// stored. The reading position, m_file and m_record, only moves forward, so each test makes its
// own fake.
class FakeJvLink final : public IDispatch {
 public:
  std::vector<Delivered> files;
  std::wstring softwareId, spec, from, rtSpec, rtKey;
  long option = 0;
  int statusCalls = 0, closes = 0;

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
  // Counts but never deletes: the fakes are local variables of the tests, and the count starts at
  // 1 for that owner.
  ULONG STDMETHODCALLTYPE Release() override { return --m_references; }
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
    *count = 0;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID,
                                          DISPID* ids) override {
    static const std::map<std::wstring, DISPID> known = {
        {L"JVInit", 1},  {L"JVOpen", 2},   {L"JVStatus", 3}, {L"JVGets", 4},
        {L"JVClose", 5}, {L"JVRTOpen", 6}, {L"JVCancel", 7}, {L"JVSetUIProperties", 8}};
    for (UINT i = 0; i < count; ++i) {
      const auto found = known.find(names[i]);
      // One unknown name fails the whole lookup.
      if (found == known.end()) return DISP_E_UNKNOWNNAME;
      ids[i] = found->second;
    }
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params,
                                   VARIANT* result, EXCEPINFO*, UINT*) override {
    // Arguments arrive last first.
    auto arg = [&](UINT i) -> VARIANT& { return params->rgvarg[params->cArgs - 1 - i]; };
    // Operations that set no answer of their own return 0, including JVSetUIProperties, whose id 8
    // falls to the default case.
    long answer = 0;
    switch (id) {
      case 1:
        softwareId = arg(0).bstrVal;
        break;
      case 2:
        spec = arg(0).bstrVal;
        from = arg(1).bstrVal;
        // The three inputs are kept for the test to compare. The other three arguments are
        // by-reference outputs: the number of files, a download count of 1 and a newly allocated
        // string that the caller has to free.
        option = arg(2).lVal;
        *arg(3).plVal = static_cast<LONG>(files.size());
        *arg(4).plVal = 1;
        *arg(5).pbstrVal = SysAllocString(L"20240105123456");
        break;
      case 3:
        // The first call reports 0 files downloaded and later calls 1, the count JVOpen announced,
        // so a caller that polls sees the download both pending and done.
        answer = statusCalls++ == 0 ? 0 : 1;
        break;
      case 4:
        // The array and the file name are handed on by reference, so NextRecord can store new ones
        // in the caller's variables. Argument 1 isn't looked at.
        answer = NextRecord(*arg(0).pparray, *arg(2).pbstrVal);
        break;
      case 5:
        ++closes;
        break;
      case 6:
        rtSpec = arg(0).bstrVal;
        rtKey = arg(1).bstrVal;
        break;
      default:
        break;
    }
    VariantInit(result);
    result->vt = VT_I4;
    result->lVal = answer;
    return S_OK;
  }

 private:
  // Returns the record's length, -1 at the end of each file and 0 when no file is left. A single
  // file with two 32-byte records therefore gives 32, 32, -1, 0.
  long NextRecord(SAFEARRAY*& bytes, BSTR& name) {
    if (m_file >= files.size()) return 0;
    const Delivered& file = files[m_file];
    // Set before the end-of-file test, so the -1 answer also carries the name of the file that
    // ended.
    name = SysAllocString(file.name.c_str());
    if (m_record >= file.records.size()) {
      // Moves to the next file here, so the call after a -1 starts with that file's first record.
      ++m_file;
      m_record = 0;
      return -1;
    }
    const std::string& record = file.records[m_record++];
    // A new byte array for each record, which passes to the caller. Its length is exactly the
    // record's, with no terminator added.
    bytes = SafeArrayCreateVector(VT_UI1, 0, static_cast<ULONG>(record.size()));
    void* data = nullptr;
    // The array's memory may be touched only between the access and unaccess calls, which lock and
    // unlock it.
    SafeArrayAccessData(bytes, &data);
    std::memcpy(data, record.data(), record.size());
    SafeArrayUnaccessData(bytes);
    return static_cast<long>(record.size());
  }

  ULONG m_references = 1;
  size_t m_file = 0, m_record = 0;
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

// Each text must reach the fake unchanged as a wide string and each by-reference output must come
// back in OpenResult. The one file in the fake is what makes readCount 1.
void OpensWithTextsAndReadsOutParameters() {
  FakeJvLink fake;
  fake.files = {{L"RAVM2024010512345601.jvd", {Record("RA", 'a')}}};
  kvbridge::ComJvLink link(&fake);
  CHECK(link.Init("UNREGISTERED/KELV") == 0);
  CHECK(fake.softwareId == L"UNREGISTERED/KELV");
  const kvbridge::OpenResult opened = link.Open("RACEDIFF", "20240101000000", 3);
  CHECK(opened.code == 0);
  CHECK(fake.spec == L"RACEDIFF" && fake.from == L"20240101000000" && fake.option == 3);
  CHECK(opened.readCount == 1 && opened.downloadCount == 1);
  CHECK(opened.lastFileTimestamp == "20240105123456");
  CHECK(link.RTOpen("0B12", "2024010506010101") == 0);
  CHECK(fake.rtSpec == L"0B12" && fake.rtKey == L"2024010506010101");
}

// Compares whole records, so a byte lost or converted on the way fails the test, and then expects
// -1 for the end of the file and 0 for the end of the delivery.
void GetsHandsBackTheBytesUntouched() {
  FakeJvLink fake;
  const std::string first = Record("RA", 'a'), second = Record("RA", 'b');
  fake.files = {{L"RAVM20240105123456.jvd", {first, second}}};
  kvbridge::ComJvLink link(&fake);
  std::string record, name;
  CHECK(link.Gets(record, name) == static_cast<int>(first.size()));
  CHECK(record == first);
  CHECK(name == "RAVM20240105123456.jvd");
  CHECK(link.Gets(record, name) == static_cast<int>(second.size()) && record == second);
  CHECK(link.Gets(record, name) == -1);
  CHECK(link.Gets(record, name) == 0);
}

// Covers two edges: an operation the fake knows but gives no special answer, which yields 0, and a
// link built on a null object, where the call yields kCallFailed.
void UnknownOperationsFailAsCalls() {
  FakeJvLink fake;
  kvbridge::ComJvLink link(&fake);
  CHECK(link.SetUIProperties() == 0);
  kvbridge::ComJvLink none(nullptr);
  CHECK(none.Status() == kvbridge::ComJvLink::kCallFailed);
}

// Runs the whole bridge over the fake: two files go in, and both must be in the folder under their
// delivered names with the link closed exactly once.
void ARunWritesTheDeliveredFiles() {
  FakeJvLink fake;
  fake.files = {{L"RAVM20240105123456.jvd", {Record("RA", 'a'), Record("RA", 'c')}},
                {L"SEVM20240105123457.jvd", {Record("SE", 'b')}}};
  kvbridge::ComJvLink link(&fake);
  const std::filesystem::path out = std::filesystem::temp_directory_path() / "kv-bridge-test";
  // Files left by an earlier run could otherwise satisfy the checks below.
  std::filesystem::remove_all(out);
  kvbridge::BridgeOptions options;
  options.kind = kvbridge::OpenKind::Setup;
  options.outDir = kvbridge::Utf8Text(out);
  std::ostringstream lines;
  // A fixed time keeps the result repeatable, and a sleep that does nothing keeps any waiting from
  // slowing the test.
  const kvbridge::BridgeClock clock{[] { return std::string("20240106000000"); }, [](int) {}};
  CHECK(kvbridge::RunBridge(options, link, lines, clock) == 0);
  std::stringstream bytes;
  {
    // The inner scope closes the file before remove_all, since Windows can't normally delete an
    // open one.
    std::ifstream ra(out / "RAVM20240105123456.jvd", std::ios::binary);
    bytes << ra.rdbuf();
  }
  // Both RA records must stand in one file in delivery order, with nothing between them.
  CHECK(bytes.str() == Record("RA", 'a') + Record("RA", 'c'));
  CHECK(std::filesystem::exists(out / "SEVM20240105123457.jvd"));
  CHECK(lines.str().find("JVOpen正常終了:0") != std::string::npos);
  CHECK(fake.closes == 1);
  std::filesystem::remove_all(out);
}

}  // namespace

int main() {
  OpensWithTextsAndReadsOutParameters();
  GetsHandsBackTheBytesUntouched();
  UnknownOperationsFailAsCalls();
  ARunWritesTheDeliveredFiles();
  std::printf("%s: %d failures\n", failures ? "FAILED" : "passed", failures);
  return failures ? 1 : 0;
}
