// The JV-Link bridge's core: the names it gives delivered files, whole files only, reruns that
// skip what is there, its command line, and a whole delivery of the sample passed through it
// arriving byte for byte as the generator wrote it.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "BridgeOptions.h"
#include "BridgeRun.h"
#include "DeliveryWriter.h"
#include "JvResults.h"
#include "base/Progress.h"
#include "base/SettingsStore.h"
#include "jvlink/FolderJvLink.h"
#include "platform/FileIo.h"
#include "sample/SampleGenerator.h"
#include "support/TempDir.h"

namespace kvbridge {
namespace {

namespace fs = std::filesystem;

// A file that cannot be read yields a marker text instead of an exception, so the comparison fails
// with a readable message.
std::string Bytes(const fs::path& file) { return kv::ReadFileBytes(file).value_or("<missing>"); }

// Lists the regular files directly in the folder; subfolders such as "realtime" are left out.
// Directory iteration has no fixed order, so the names are sorted and can be compared as whole
// vectors.
std::vector<std::string> Names(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    if (entry.is_regular_file()) names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

TEST(DeliveryWriter, NamesCarryAValidTimestampAndNothingAPathCouldUse) {
  const std::string fallback = "20240105123456";
  // A name with a valid time keeps it and gains .jvd if it has no extension. Without one, the
  // fallback is added before the extension: 20240199123456 has day 99, so it does not count as a
  // time. A leading folder is dropped, while backslash, space and colon each become an underscore.
  const std::pair<std::string, std::string> cases[] = {
      {"RAVM20240105000102.jvd", "RAVM20240105000102.jvd"},
      {"SEVM20240105000102", "SEVM20240105000102.jvd"},
      {"H1VM.dat", "H1VM_20240105123456.jvd"},  // no time of its own
      {"RAVM2024019912345601.jvd", "RAVM2024019912345601_20240105123456.jvd"},  // not a time
      {"..\\O1 VM:20240105000102.jvd", ".._O1_VM_20240105000102.jvd"},
      {"dir/RAVM20240105000102.jvd", "RAVM20240105000102.jvd"},
  };
  for (const auto& [jvName, expected] : cases) {
    EXPECT_EQ(DeliveryWriter::FileNameFor(jvName, fallback), expected) << jvName;
  }
}

TEST(DeliveryWriter, WritesOnlyWholeFilesAndOneRecordTypePerFile) {
  kv::TempDir dir;
  const fs::path folder = dir.path() / "out";
  fs::create_directories(folder);
  kv::WriteFileAtomically(folder / "OLD20240101000000.jvd.part", "left by a killed run");
  {
    // The inner scope ends the writer's life before the last check, which depends on what its
    // destructor does with unfinished files.
    DeliveryWriter writer(folder);
    EXPECT_TRUE(Names(folder).empty()) << "an earlier run's temporary file is removed";
    writer.Add("RAVM20240105000102.jvd", "RA1\r\n");
    writer.Add("RAVM20240105000102.jvd", "SE1\r\n");
    writer.Add("RAVM20240105000102.jvd", "RA2\r\n");
    // The first two letters of a record pick the file: RA is the type the name begins with and
    // gets the plain name, SE gets a file of its own with _SE added. Until FinishFile both carry
    // .part, so a half-written file cannot pass for a complete one.
    EXPECT_EQ(Names(folder), (std::vector<std::string>{"RAVM20240105000102.jvd.part",
                                                       "RAVM20240105000102_SE.jvd.part"}));
    EXPECT_FALSE(writer.IsComplete("RAVM20240105000102.jvd"));
    writer.FinishFile();
    EXPECT_TRUE(writer.IsComplete("RAVM20240105000102.jvd"));
    // The SE record that came in between does not split the RA file: both RA records are there, in
    // the order they were added.
    EXPECT_EQ(Bytes(folder / "RAVM20240105000102.jvd"), "RA1\r\nRA2\r\n");
    EXPECT_EQ(Bytes(folder / "RAVM20240105000102_SE.jvd"), "SE1\r\n");
    writer.Add("SEVM20240105000103.jvd", "SE2\r\n");  // cut off by an error: never finished
  }
  EXPECT_EQ(Names(folder),
            (std::vector<std::string>{"RAVM20240105000102.jvd", "RAVM20240105000102_SE.jvd"}));
}

// A JV-Link that serves files from memory, answers with scripted result codes, and logs every
// call that opens, closes, cancels, skips or deletes.
class ScriptedSource final : public JvSource {
 public:
  // File name and its records, in delivery order. The keys of faults and shortRecords are
  // positions in this list, so {1, 0} means the first record of the second file.
  std::vector<std::pair<std::string, std::vector<std::string>>> files;
  OpenResult open{0, 0, 0, "20240105000103"};
  std::deque<int> openCodes;  // what JVOpen / JVRTOpen answer, one an open (then open.code)
  std::deque<int> statuses;   // what JVStatus answers, one a call (then the download count)
  bool stalls = false;        // JVStatus stays at 0
  // Codes Gets answers, one a call, before it serves record (file, record).
  std::map<std::pair<size_t, size_t>, std::deque<int>> faults;
  // Records announced whole whose last byte does not arrive.
  std::set<std::pair<size_t, size_t>> shortRecords;
  // Runs at the start of each JVStatus call, before the answer is chosen, so a test can change the
  // machine's state in the middle of a download.
  std::function<void()> onStatus;
  std::string softwareId, openedSpec, openedFrom, log;
  int openedOption = 0, gets = 0;

  int Init(const std::string& id) override {
    softwareId = id;
    return 0;
  }
  int SetUIProperties() override { return 0; }
  OpenResult Open(const std::string& spec, const std::string& from, int option) override {
    log += "open ";
    openedSpec = spec;
    openedFrom = from;
    openedOption = option;
    // Starts from the preset result, then replaces the code with the next scripted one and the
    // read count with the real number of files, so tests need to set only the download count.
    OpenResult result = open;
    result.code = NextOpenCode();
    result.readCount = static_cast<int>(files.size());
    return result;
  }
  int RTOpen(const std::string&, const std::string&) override {
    log += "rtopen ";
    return NextOpenCode();
  }
  int Status() override {
    if (onStatus) onStatus();
    if (stalls) return 0;
    // With no script left the answer is the full download count, so a test that scripts nothing
    // sees the download finished at the first call.
    const int status = statuses.empty() ? open.downloadCount : statuses.front();
    if (!statuses.empty()) statuses.pop_front();
    return status;
  }
  // Returns the record's length, -1 at the end of a file and 0 at the end of the delivery. Reading
  // the fixture's two files to the end takes six calls: two records and -1, one record and -1,
  // then 0.
  int Gets(std::string& record, std::string& fileName) override {
    ++gets;
    if (m_file >= files.size()) return 0;
    // Set before a fault is looked up, so an error answer still carries the name of the file it
    // concerns. The bridge's messages and its delete call show that name.
    fileName = files[m_file].first;
    // A fault is taken off its queue without moving the read position. The next call therefore
    // meets the same record again, and once the queue is empty that record is served normally.
    auto fault = faults.find({m_file, m_record});
    if (fault != faults.end() && !fault->second.empty()) {
      const int code = fault->second.front();
      fault->second.pop_front();
      return code;
    }
    if (m_record >= files[m_file].second.size()) {
      ++m_file;
      m_record = 0;
      return -1;
    }
    const bool cut = shortRecords.count({m_file, m_record}) > 0;
    record = files[m_file].second[m_record++];
    // The length is taken before the last byte is removed: a record of 6 bytes is announced as 6
    // but arrives with 5.
    const int length = static_cast<int>(record.size());
    if (cut) record.pop_back();
    return length;
  }
  // Moves to the start of the next file without a -1 answer, so a skipped file costs the one Gets
  // call that revealed its name.
  void Skip() override {
    log += "skip ";
    ++m_file;
    m_record = 0;
  }
  int FileDelete(const std::string& name) override {
    log += "delete:" + name + " ";
    return 0;
  }
  int Cancel() override {
    log += "cancel ";
    return 0;
  }
  int Close() override {
    log += "close ";
    return 0;
  }

 private:
  int NextOpenCode() {
    // Each open rewinds to the first file. That is why a run that opens again has to pass over the
    // files it has already written, seen as "skip" in the log.
    m_file = m_record = 0;
    if (openCodes.empty()) return open.code;
    const int code = openCodes.front();
    openCodes.pop_front();
    return code;
  }
  size_t m_file = 0, m_record = 0;
};

// The machine as the run sees it: a clock that moves only when the run waits, every wait of a
// second or more noted (in seconds), and Ctrl-C pressed when a test says so.
struct TestHost {
  long long clock = 0;
  std::vector<int> waits;
  bool interrupted = false;
  // The functions hold a pointer to this object, so it must outlive the run. Assigning a fresh
  // TestHost to the same variable between runs is fine, because the address stays.
  BridgeHost Host() {
    return {[] { return std::string("20250210093000"); }, [this] { return clock; },
            [this](int milliseconds) {
              // An interrupted wait returns false and leaves the clock where it was, which is why
              // the Ctrl-C cases expect no time to have passed.
              if (interrupted) return false;
              clock += milliseconds;
              // Short polling waits move the clock but are not listed, so waits shows just the
              // pauses before another open.
              if (milliseconds >= 1000) waits.push_back(milliseconds / 1000);
              return true;
            }};
  }
};

const std::string kRa = "RAVM20240105000102.jvd", kSe = "SEVM20240105000103.jvd";

class BridgeRunTest : public ::testing::Test {
 protected:
  BridgeRunTest() {
    // The records begin with the same two letters as their file's name, so each file is written to
    // a single output file.
    source.files = {{kRa, {"RA-a\r\n", "RA-b\r\n"}}, {kSe, {"SE-a\r\n"}}};
    options.outDir = (dir.path() / "out").string();
  }
  // Clears the output and the call log for each run. The gets counter, the host and the output
  // folder carry over, so a test that runs more than once resets those it depends on.
  int Run() {
    lines.str("");
    source.log.clear();
    return RunBridge(options, source, lines, host.Host());
  }
  std::vector<std::string> Written() {
    // A run that stops early may never create the folder; that counts as nothing written, where
    // listing it would throw.
    return fs::exists(options.outDir) ? Names(options.outDir) : std::vector<std::string>{};
  }
  kv::TempDir dir;
  ScriptedSource source;
  TestHost host;
  BridgeOptions options;
  std::ostringstream lines;
};

TEST_F(BridgeRunTest, ASetupWritesEveryFileAndTheNextStart) {
  options.kind = OpenKind::Setup;
  source.open.downloadCount = 2;
  // Four answers but three progress lines: the repeated 1 prints nothing, since the line appears
  // only when the count changes.
  source.statuses = {0, 1, 1, 2};
  ASSERT_EQ(Run(), kExitDone) << lines.str();
  EXPECT_EQ(source.softwareId, "UNKNOWN");
  EXPECT_EQ(source.openedFrom, kFullSetupStart);
  EXPECT_EQ(source.openedOption, 3);
  EXPECT_EQ(lines.str(),
            "JVInit正常終了:0\nJVOpen正常終了:0\nReadCount:2, DownloadCount:2\n"
            "ダウンロード中 0/2\nダウンロード中 1/2\nダウンロード中 2/2\n2 files written to " +
                options.outDir + "\nJVClose正常終了:0\n");
  const fs::path out = options.outDir;
  EXPECT_EQ(Bytes(out / kRa), "RA-a\r\nRA-b\r\n");
  EXPECT_EQ(Bytes(out / kSe), "SE-a\r\n");
  // The stored start is the timestamp that the open reported, not the time of the run.
  EXPECT_EQ(Bytes(out / kLastTimestampFile), "20240105000103\r\n");

  // The next normal run starts where this one ended and passes over what is already written
  // with JVSkip, reading one record of each file only.
  options.kind = OpenKind::Normal;
  // Different content under the finished name shows whether the file is written again: if the
  // second run did not skip it, "kept" would be lost.
  kv::WriteFileAtomically(out / kSe, "kept\r\n");
  source.gets = 0;
  ASSERT_EQ(Run(), kExitDone) << lines.str();
  EXPECT_EQ(source.openedFrom, "20240105000103");
  EXPECT_EQ(source.openedOption, 1);
  EXPECT_EQ(source.log, "open skip skip close ");
  // One call for each of the two files, which gives the name to check, and a last one that answers
  // 0.
  EXPECT_EQ(source.gets, 3);
  EXPECT_EQ(Bytes(out / kSe), "kept\r\n");
  EXPECT_NE(lines.str().find("0 files written to " + options.outDir + ", 2 already there"),
            std::string::npos)
      << lines.str();
}

TEST_F(BridgeRunTest, EachKindOpensWithItsOption) {
  const struct {
    OpenKind kind;
    bool noDialog;
    int option;
  } cases[] = {{OpenKind::Normal, false, 1},     {OpenKind::Normal, true, 1},
               {OpenKind::Setup, false, 3},      {OpenKind::Setup, true, 4},
               {OpenKind::QuickSetup, false, 3}, {OpenKind::QuickSetup, true, 4}};
  // Normal runs need a start time, so one is given for all the cases. The no-dialog flag changes
  // the option of the two setup kinds, from 3 to 4, and leaves a normal run at 1.
  options.fromTime = "20240101000000";
  for (const auto& c : cases) {
    options.kind = c.kind;
    options.noDialog = c.noDialog;
    ASSERT_EQ(Run(), kExitDone) << lines.str();
    EXPECT_EQ(source.openedOption, c.option) << static_cast<int>(c.kind) << " " << c.noDialog;
  }
}

// Each answer of JVOpen and JVGets that has a remedy, and some that have none: the calls the
// bridge makes, the waits, what is written, and the line that says what happened.
TEST_F(BridgeRunTest, ResultCodesAreAnsweredAsDocumented) {
  const std::vector<std::string> both = {kRa, kSe, kLastTimestampFile}, raOnly = {kRa};
  struct Case {
    const char* name;
    std::deque<int> openCodes = {};
    std::map<std::pair<size_t, size_t>, std::deque<int>> faults = {};
    bool shortRecord = false, interrupt = false;
    int status = kExitDone;
    std::string log;
    std::vector<int> waits = {};  // seconds, the waits of a second or more
    long long waited = 0;         // milliseconds, all the waits
    std::vector<std::string> written = {};
    std::string says;
  };
  // Most faults sit at {1, 0}, so the first file is already whole when the trouble comes and must
  // survive it. A reopen then logs "skip" for that file. For -403 the calls are: open, delete the
  // second file, close, open, skip the first, read the second, close. Three further opens are
  // allowed, so the fourth failure ends the run; the pauses before them double, 30 + 60 + 120 =
  // 210 seconds. The retries after -3 come 500 ms apart, so 120 waits make the 60 seconds of the
  // limit.
  const Case cases[] = {
      {.name = "-3: called again",
       .faults = {{{0, 0}, {-3, -3}}},
       .log = "open close ",
       .waited = 1000,
       .written = both,
       .says = "JVGets: the next file is still downloading"},
      {.name = "-3 past the time limit",
       .faults = {{{0, 0}, std::deque<int>(121, -3)}},  // the 121st comes 60 s after the first
       .status = kExitFailed,
       .log = "open cancel close ",
       .waited = 60000,
       .says = "JVGets: the next file did not arrive in 1 min"},
      {.name = "-3 and Ctrl-C",
       .faults = {{{1, 0}, {-3}}},
       .interrupt = true,
       .status = kExitFailed,
       .log = "open cancel close ",
       .written = raOnly,
       .says = "interrupted"},
      {.name = "-403: deleted, opened again",
       .faults = {{{1, 0}, {-403}}},
       .log = "open delete:" + kSe + " close open skip close ",
       .written = both,
       .says = "JVGetsエラー:-403 (" + kSe + ")\nJVFiledelete正常終了:0 (" + kSe +
               ")\nJVClose正常終了:0\nopening again (1 of 3)"},
      {.name = "-402 four times: given up",
       .faults = {{{1, 0}, {-402, -402, -402, -402}}},
       .status = kExitFailed,
       .log = "open delete:" + kSe + " close open skip delete:" + kSe +
              " close open skip delete:" + kSe + " close open skip delete:" + kSe + " close ",
       .written = raOnly,
       .says = kSe + " was damaged 4 times"},
      {.name = "-421 from JVGets: opened again later",
       .faults = {{{1, 0}, {-421}}},
       .log = "open close open skip close ",
       .waits = {30},
       .waited = 30000,
       .written = both,
       .says = "trying again in 30 s (1 of 3)"},
      {.name = "-502: no remedy",
       .faults = {{{1, 0}, {-502}}},
       .status = kExitFailed,
       .log = "open close ",
       .written = raOnly,
       .says = "JVGetsエラー:-502 (" + kSe + ")"},
      {.name = "a record short of its length",
       .shortRecord = true,
       .status = kExitFailed,
       .log = "open close ",
       .written = raOnly,
       .says = "JVGets: a record of 6 bytes came with 5 (" + kSe + ")"},
      {.name = "-504 twice",
       .openCodes = {-504, -504},
       .log = "open close open close open close ",
       .waits = {30, 60},
       .waited = 90000,
       .written = both,
       .says = "JVOpenエラー:-504\nJVClose正常終了:0\ntrying again in 60 s (2 of 3)"},
      {.name = "-504 four times",
       .openCodes = {-504, -504, -504, -504},
       .status = kExitFailed,
       .log = "open close open close open close open close ",
       .waits = {30, 60, 120},
       .waited = 210000,
       .says = "JVOpenエラー:-504"},
      {.name = "-504 and Ctrl-C in the wait",
       .openCodes = {-504},
       .interrupt = true,
       .status = kExitFailed,
       .log = "open close ",
       .says = "interrupted"},
      {.name = "-1: nothing to read",
       .openCodes = {-1},
       .log = "open close ",
       .says = "該当データなし\nJVClose正常終了:0"},
      {.name = "-201: no remedy",
       .openCodes = {-201},
       .status = kExitFailed,
       .log = "open close ",
       .says = "JVOpenエラー:-201"},
  };
  options.fromTime = "20240101000000";
  options.timeoutMinutes = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Files left by the previous case would count as already delivered and add skips to the log.
    fs::remove_all(options.outDir);
    // The source takes codes off its own copies as it answers, so the table stays unchanged.
    source.openCodes = c.openCodes;
    source.faults = c.faults;
    source.shortRecords.clear();
    if (c.shortRecord) source.shortRecords = {{1, 0}};
    // A new host puts the clock back to zero and empties the list of waits, so both hold this
    // case's values alone.
    host = TestHost();
    host.interrupted = c.interrupt;
    EXPECT_EQ(Run(), c.status) << lines.str();
    EXPECT_EQ(source.log, c.log);
    EXPECT_EQ(host.waits, c.waits);
    EXPECT_EQ(host.clock, c.waited);
    EXPECT_EQ(Written(), c.written);
    EXPECT_NE(lines.str().find(c.says), std::string::npos) << lines.str();
  }
}

// The download: JVStatus errors with and without a remedy, no progress for the time limit, and
// Ctrl-C; each cancels the download before it closes.
TEST_F(BridgeRunTest, TheDownloadWaitEndsCancelled) {
  struct Case {
    const char* name;
    std::deque<int> statuses = {};
    bool stalls = false, interrupt = false;
    int status = kExitFailed;
    long long waited = 0;  // milliseconds
    std::string log, says;
  };
  // After -431 the script is empty, so the second open finds the download finished and the run
  // succeeds, 30 seconds later. The -502 case waits one polling step of 100 ms between its two
  // answers. A stalled download uses up the whole minute set below.
  const Case cases[] = {
      {.name = "-431 once",
       .statuses = {-431},
       .status = kExitDone,
       .waited = 30000,
       .log = "open cancel close open close ",
       .says = "JVStatusエラー:-431\nJVCancel正常終了:0\nJVClose正常終了:0\ntrying again in 30 s"},
      {.name = "-502",
       .statuses = {0, -502},
       .waited = 100,
       .log = "open cancel close ",
       .says = "ダウンロード中 0/2\nJVStatusエラー:-502"},
      {.name = "no progress",
       .stalls = true,
       .waited = 60000,
       .log = "open cancel close ",
       .says = "JVStatus: no file arrived in the last 1 min"},
      {.name = "Ctrl-C",
       .stalls = true,
       .interrupt = true,
       .log = "open cancel close ",
       .says = "interrupted"},
  };
  options.fromTime = "20240101000000";
  options.timeoutMinutes = 1;
  source.open.downloadCount = 2;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(options.outDir);
    source.statuses = c.statuses;
    source.stalls = c.stalls;
    host = TestHost();
    // The key counts as pressed only once JVStatus is called. The open has succeeded by then, so
    // there is a download to cancel, and the expected log starts with "open cancel".
    source.onStatus = [&] { host.interrupted = c.interrupt; };
    EXPECT_EQ(Run(), c.status) << lines.str();
    EXPECT_EQ(source.log, c.log);
    EXPECT_EQ(host.clock, c.waited);
    EXPECT_NE(lines.str().find(c.says), std::string::npos) << lines.str();
    // A failed run must not store a new start: the next normal run would begin after files that
    // never arrived.
    EXPECT_EQ(fs::exists(fs::path(options.outDir) / kLastTimestampFile), c.status == kExitDone);
  }
}

TEST_F(BridgeRunTest, RealtimeOpensAreClosedAndNoDataFails) {
  options.kind = OpenKind::Realtime;
  options.realtimeSpec = "0B12";
  options.realtimeKey = "20240105";
  // The same -1 ends an ordinary run as done, but a real-time run as failed.
  source.openCodes = {-1};
  EXPECT_EQ(Run(), kExitFailed);
  EXPECT_EQ(source.log, "rtopen close ");
  EXPECT_NE(lines.str().find("JVRTOpenエラー:-1\n該当データなし\nJVClose正常終了:0\n"),
            std::string::npos)
      << lines.str();

  // A single -504 is retried as for an ordinary open: the script is then empty, so the second open
  // gets the default code 0.
  source.openCodes = {-504};
  EXPECT_EQ(Run(), kExitDone) << lines.str();
  EXPECT_EQ(source.log, "rtopen close rtopen close ");
  const fs::path folder = fs::path(options.outDir) / "realtime" / "0B12" / "20240105";
  // Real-time files go into a folder for their spec and key. The exact list also shows that no
  // start timestamp is stored beside them.
  EXPECT_EQ(Names(folder), (std::vector<std::string>{kRa, kSe}));
}

TEST_F(BridgeRunTest, WithoutAStartNothingIsOpened) {
  EXPECT_EQ(Run(), kExitUsage);  // a normal run with nothing stored to start from
  // The log records opens and closes but not Init, so an empty log means that the delivery was
  // never opened.
  EXPECT_EQ(source.log, "");
}

TEST(BridgeResults, RemediesFollowTheCodes) {
  // Neighbouring codes can need different remedies: -410 fails while -411 is retried, and -431 is
  // retried while -432 fails. Treating either pair as one range would break this table.
  const std::pair<int, Remedy> cases[] = {
      {-3, Remedy::CallAgain},
      {-402, Remedy::DeleteAndReopen},
      {-403, Remedy::DeleteAndReopen},
      {-410, Remedy::Fail},
      {-411, Remedy::RetryLater},
      {-421, Remedy::RetryLater},
      {-431, Remedy::RetryLater},
      {-432, Remedy::Fail},
      {-504, Remedy::RetryLater},
      {-501, Remedy::Fail},
      {-502, Remedy::Fail},
      {-201, Remedy::Fail},
  };
  for (const auto& [code, remedy] : cases) EXPECT_EQ(RemedyFor(code), remedy) << code;
}

TEST(BridgeOptions, RefusesWhatItCannotTake) {
  // Each row breaks one rule: month 13 in the start time, a spec of five characters, an unknown
  // real-time spec, a key that is too short, two setup kinds at once, a timeout of zero or with a
  // unit, an option without its value, no output folder, and an unknown option.
  const std::vector<std::vector<std::string>> refused = {
      {"--from", "20241399000000", "--out", "x"},
      {"--spec", "RACE1", "--out", "x"},
      {"--realtime", "0B99", "20240105", "--out", "x"},
      {"--realtime", "0B12", "2024", "--out", "x"},
      {"--setup", "--quick-setup", "--out", "x"},
      {"--timeout", "0", "--out", "x"},
      {"--timeout", "5m", "--out", "x"},
      {"--timeout"},
      {"--setup"},
      {"--out"},
      {"--bogus", "--out", "x"}};
  for (const auto& args : refused) {
    std::string why;
    EXPECT_FALSE(ParseBridgeOptions(args, why)) << args[0];
    // A refusal must also give a reason, or the user would see a failure without knowing which
    // argument caused it.
    EXPECT_FALSE(why.empty());
  }
  std::string why;
  const auto options =
      ParseBridgeOptions({"--realtime", "0B31", "2024010506010101", "--out", "d"}, why);
  ASSERT_TRUE(options) << why;
  EXPECT_EQ(options->kind, OpenKind::Realtime);
  const auto unattended =
      ParseBridgeOptions({"--setup", "--no-dialog", "--timeout", "90", "--out", "d"}, why);
  ASSERT_TRUE(unattended) << why;
  EXPECT_TRUE(unattended->noDialog);
  EXPECT_EQ(unattended->timeoutMinutes, 90);
  // These two are accepted without --out, unlike --setup alone, because nothing is going to be
  // written.
  for (const char* stop : {"--help", "--version"}) {
    const auto shown = ParseBridgeOptions({stop}, why);
    ASSERT_TRUE(shown) << stop << ": " << why;
    EXPECT_TRUE(std::string(stop) == "--help" ? shown->help : shown->version);
  }
  // A match at position 0 means that the help text begins with the usage text.
  EXPECT_EQ(BridgeHelp().rfind(BridgeUsage(), 0), 0u);
  // The start lies 400 days back: 34 days lead to 7 January 2025 and 366 more to 7 January 2024.
  // Counting 365 days for that year would give 6 January.
  EXPECT_EQ(QuickSetupStart("20250210093000"), "20240107000000");  // 2024 is a leap year
}

// Kelvane's own folder-backed JV-Link as the source: what the bridge writes of a delivery must be
// the very files it was served from.
class FolderSource final : public JvSource {
 public:
  FolderSource(kv::SettingsStore& settings, const fs::path& cache) : m_link(settings, cache) {}
  int Init(const std::string& id) override { return m_link.JVInit(id); }
  int SetUIProperties() override { return m_link.JVSetUIProperties(); }
  OpenResult Open(const std::string& spec, const std::string& from, int option) override {
    OpenResult result;
    // JVOpen fills the counts and the timestamp through its reference arguments, so they are
    // passed as fields of the result that is returned.
    result.code = m_link.JVOpen(spec, from, option, result.readCount, result.downloadCount,
                                result.lastFileTimestamp);
    return result;
  }
  int RTOpen(const std::string& spec, const std::string& key) override {
    return m_link.JVRTOpen(spec, key);
  }
  int Status() override { return m_link.JVStatus(); }
  int Gets(std::string& record, std::string& fileName) override {
    // JVRead takes the place of JVGets: a positive answer is a record's length, and the bridge
    // handles the other answers as it would those of the scripted source.
    return m_link.JVRead(record, fileName);
  }
  void Skip() override {  // the folder stand-in has no JVSkip: the rest of the file is dropped
    std::string record, name;
    // An answer of zero or less ends the loop, whether it marks the end of the file or an error.
    // The end mark is used up here, so the next Gets starts with the following file.
    while (m_link.JVRead(record, name) > 0) {
    }
  }
  int FileDelete(const std::string& name) override { return m_link.JVFiledelete(name); }
  // The comma drops whatever JVCancel yields and answers 0, the code for success.
  int Cancel() override { return m_link.JVCancel(), 0; }
  int Close() override { return m_link.JVClose(); }

 private:
  kv::FolderJvLink m_link;
};

TEST(BridgeWithSample, WritesTheDeliveredFilesByteForByte) {
  kv::TempDir dir;
  kv::SampleOptions sample;
  sample.out = dir.path() / "sample";
  sample.firstYear = 2024;
  sample.years = 1;
  sample.weeks = 2;
  sample.warmupWeeks = 2;
  kv::NoProgress quiet;
  kv::GenerateSample(sample, quiet);
  const fs::path delivered = sample.out / "source";

  kv::MemorySettingsStore settings;
  // This setting tells the link which folder to serve, so it has to be in the store before the
  // bridge opens.
  settings.Write(kv::kJvLinkSourceSetting, delivered.string());
  FolderSource source(settings, dir.path() / "cache");
  BridgeOptions options;
  options.kind = OpenKind::Setup;
  options.outDir = (dir.path() / "bridged").string();
  std::ostringstream lines;
  const auto start = std::chrono::steady_clock::now();
  // Time here is real, but each wait lasts 5 ms whatever length is asked for, so polling stays
  // quick while the time limits are still measured on a true clock. Waits always return true, so
  // the run is never interrupted.
  const BridgeHost host{
      [] { return std::string("20250210093000"); },
      [start] {
        return static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                          std::chrono::steady_clock::now() - start)
                                          .count());
      },
      [](int) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return true;
      }};
  ASSERT_EQ(RunBridge(options, source, lines, host), 0) << lines.str();

  std::vector<std::string> expected;
  for (const std::string& name : Names(delivered)) {
    // The size check keeps substr from throwing on names shorter than the extension. Other files
    // in the source folder are not part of the delivery and are left out.
    if (name.size() > 4 && name.substr(name.size() - 4) == ".jvd") expected.push_back(name);
  }
  std::vector<std::string> written = Names(options.outDir);
  // The bridge adds its timestamp file to the folder. It has no counterpart in the source, so it
  // is removed before the lists are compared.
  written.erase(std::remove(written.begin(), written.end(), kLastTimestampFile), written.end());
  ASSERT_EQ(written, expected);
  for (const std::string& name : expected) {
    EXPECT_EQ(Bytes(fs::path(options.outDir) / name), Bytes(delivered / name)) << name;
  }

  // The race day's flash results come through the real-time path into the same layout.
  const std::string day = [&] {
    for (const auto& entry : fs::directory_iterator(delivered / "realtime" / "0B12")) {
      const std::string key = entry.path().filename().string();
      // Takes the first folder named with an eight-character day and passes over keys of other
      // lengths. Which day comes first does not matter, because the same one is used for the
      // request and for both folders compared.
      if (key.size() == 8) return key;
    }
    return std::string();
  }();
  // Without such a folder the key would be empty, so the test stops before it asks the bridge for
  // it.
  ASSERT_FALSE(day.empty());
  options.kind = OpenKind::Realtime;
  options.realtimeSpec = "0B12";
  options.realtimeKey = day;
  ASSERT_EQ(RunBridge(options, source, lines, host), 0) << lines.str();
  const fs::path served = delivered / "realtime" / "0B12" / day;
  const fs::path bridged = fs::path(options.outDir) / "realtime" / "0B12" / day;
  // The output folder is the one the setup run used, but these files lie in a subfolder of their
  // own. No timestamp file has to be removed, so the two lists must match exactly.
  ASSERT_EQ(Names(bridged), Names(served));
  for (const std::string& name : Names(served)) {
    EXPECT_EQ(Bytes(bridged / name), Bytes(served / name)) << name;
  }
}

}  // namespace
}  // namespace kvbridge
