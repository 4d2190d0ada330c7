// The JV-Link bridge's core: the names it gives delivered files, whole files only, reruns that
// skip what is there, its command line, and a whole delivery of the sample passed through it
// arriving byte for byte as the generator wrote it.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <deque>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "BridgeOptions.h"
#include "BridgeRun.h"
#include "DeliveryWriter.h"
#include "base/Progress.h"
#include "base/SettingsStore.h"
#include "jvlink/FolderJvLink.h"
#include "platform/FileIo.h"
#include "sample/SampleGenerator.h"
#include "support/TempDir.h"

namespace kvbridge {
namespace {

namespace fs = std::filesystem;

std::string Bytes(const fs::path& file) { return kv::ReadFileBytes(file).value_or("<missing>"); }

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
    DeliveryWriter writer(folder);
    EXPECT_TRUE(Names(folder).empty()) << "an earlier run's temporary file is removed";
    writer.Add("RAVM20240105000102.jvd", "RA1\r\n");
    writer.Add("RAVM20240105000102.jvd", "SE1\r\n");
    writer.Add("RAVM20240105000102.jvd", "RA2\r\n");
    EXPECT_EQ(Names(folder), (std::vector<std::string>{"RAVM20240105000102.jvd.part",
                                                       "RAVM20240105000102_SE.jvd.part"}));
    EXPECT_FALSE(writer.IsComplete("RAVM20240105000102.jvd"));
    writer.FinishFile();
    EXPECT_TRUE(writer.IsComplete("RAVM20240105000102.jvd"));
    EXPECT_EQ(Bytes(folder / "RAVM20240105000102.jvd"), "RA1\r\nRA2\r\n");
    EXPECT_EQ(Bytes(folder / "RAVM20240105000102_SE.jvd"), "SE1\r\n");
    writer.Add("SEVM20240105000103.jvd", "SE2\r\n");  // cut off by an error: never finished
  }
  EXPECT_EQ(Names(folder),
            (std::vector<std::string>{"RAVM20240105000102.jvd", "RAVM20240105000102_SE.jvd"}));
}

// A JV-Link that serves files from memory and counts its downloads.
class ScriptedSource final : public JvSource {
 public:
  std::vector<std::pair<std::string, std::vector<std::string>>> files;
  OpenResult open{0, 0, 0, "20240105000103"};
  std::deque<int> statuses;
  std::string openedSpec, openedFrom;
  int openedOption = 0, gets = 0, readError = 0, cancels = 0;

  int Init(const std::string&) override { return 0; }
  int SetUIProperties() override { return 0; }
  OpenResult Open(const std::string& spec, const std::string& from, int option) override {
    openedSpec = spec;
    openedFrom = from;
    openedOption = option;
    m_file = m_record = 0;
    open.readCount = static_cast<int>(files.size());
    return open;
  }
  int RTOpen(const std::string&, const std::string&) override { return Open("", "", 0).code; }
  int Status() override {
    const int status = statuses.empty() ? open.downloadCount : statuses.front();
    if (!statuses.empty()) statuses.pop_front();
    return status;
  }
  int Gets(std::string& record, std::string& fileName) override {
    ++gets;
    if (readError != 0 && m_file == 1) return readError;
    if (m_file >= files.size()) return 0;
    fileName = files[m_file].first;
    if (m_record >= files[m_file].second.size()) {
      ++m_file;
      m_record = 0;
      return -1;
    }
    record = files[m_file].second[m_record++];
    return static_cast<int>(record.size());
  }
  int Cancel() override { return ++cancels, 0; }
  int Close() override { return 0; }

 private:
  size_t m_file = 0, m_record = 0;
};

const BridgeClock kClock{[] { return std::string("20250210093000"); }, [](int) {}};

class BridgeRunTest : public ::testing::Test {
 protected:
  BridgeRunTest() {
    source.files = {{"RAVM20240105000102.jvd", {"RA-a\r\n", "RA-b\r\n"}},
                    {"SEVM20240105000103.jvd", {"SE-a\r\n"}}};
    options.outDir = (dir.path() / "out").string();
  }
  int Run() {
    lines.str("");
    return RunBridge(options, source, lines, kClock);
  }
  kv::TempDir dir;
  ScriptedSource source;
  BridgeOptions options;
  std::ostringstream lines;
};

TEST_F(BridgeRunTest, ASetupWritesEveryFileAndTheNextStart) {
  options.kind = OpenKind::Setup;
  source.open.downloadCount = 2;
  source.statuses = {0, 1, 1, 2};
  ASSERT_EQ(Run(), 0) << lines.str();
  EXPECT_EQ(source.openedFrom, kFullSetupStart);
  EXPECT_EQ(source.openedOption, 3);
  EXPECT_EQ(lines.str(),
            "JVInit正常終了:0\nJVOpen正常終了:0\nReadCount:2, DownloadCount:2\n"
            "ダウンロード中 0/2\nダウンロード中 1/2\nダウンロード中 2/2\n2 files written to " +
                options.outDir + "\nJVClose正常終了:0\n");
  const fs::path out = options.outDir;
  EXPECT_EQ(Bytes(out / "RAVM20240105000102.jvd"), "RA-a\r\nRA-b\r\n");
  EXPECT_EQ(Bytes(out / "SEVM20240105000103.jvd"), "SE-a\r\n");
  EXPECT_EQ(Bytes(out / kLastTimestampFile), "20240105000103\r\n");

  // The next normal run starts where this one ended and skips what is already written.
  options.kind = OpenKind::Normal;
  kv::WriteFileAtomically(out / "SEVM20240105000103.jvd", "kept\r\n");
  ASSERT_EQ(Run(), 0) << lines.str();
  EXPECT_EQ(source.openedFrom, "20240105000103");
  EXPECT_EQ(source.openedOption, 1);
  EXPECT_EQ(Bytes(out / "SEVM20240105000103.jvd"), "kept\r\n");
  EXPECT_NE(lines.str().find("0 files written"), std::string::npos) << lines.str();
}

TEST_F(BridgeRunTest, FailuresLeaveNoPartialFileAndNoNewStart) {
  options.fromTime = "20240101000000";
  source.readError = -403;
  EXPECT_EQ(Run(), 1);
  EXPECT_NE(lines.str().find("JVReadエラー:-403"), std::string::npos) << lines.str();
  const fs::path out = options.outDir;
  EXPECT_EQ(Names(out), std::vector<std::string>{"RAVM20240105000102.jvd"});

  source.readError = 0;
  source.open.downloadCount = 1;
  source.statuses = {-502};
  EXPECT_EQ(Run(), 1);
  EXPECT_NE(lines.str().find("JVStatusエラー:-502"), std::string::npos) << lines.str();
  EXPECT_EQ(source.cancels, 1);

  source.open.code = -1;
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(lines.str(), "JVInit正常終了:0\n該当データなし\n");
  EXPECT_FALSE(fs::exists(out / kLastTimestampFile));

  options.fromTime.clear();  // a normal run with nothing stored to start from
  EXPECT_EQ(Run(), 2);
}

TEST(BridgeOptions, RefusesWhatItCannotTake) {
  const std::vector<std::vector<std::string>> refused = {
      {"--from", "20241399000000", "--out", "x"},
      {"--spec", "RACE1", "--out", "x"},
      {"--realtime", "0B99", "20240105", "--out", "x"},
      {"--realtime", "0B12", "2024", "--out", "x"},
      {"--setup", "--quick-setup", "--out", "x"},
      {"--setup"},
      {"--out"},
      {"--bogus", "--out", "x"}};
  for (const auto& args : refused) {
    std::string why;
    EXPECT_FALSE(ParseBridgeOptions(args, why)) << args[0];
    EXPECT_FALSE(why.empty());
  }
  std::string why;
  const auto options =
      ParseBridgeOptions({"--realtime", "0B31", "2024010506010101", "--out", "d"}, why);
  ASSERT_TRUE(options) << why;
  EXPECT_EQ(options->kind, OpenKind::Realtime);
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
    result.code = m_link.JVOpen(spec, from, option, result.readCount, result.downloadCount,
                                result.lastFileTimestamp);
    return result;
  }
  int RTOpen(const std::string& spec, const std::string& key) override {
    return m_link.JVRTOpen(spec, key);
  }
  int Status() override { return m_link.JVStatus(); }
  int Gets(std::string& record, std::string& fileName) override {
    return m_link.JVRead(record, fileName);
  }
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
  settings.Write(kv::kJvLinkSourceSetting, delivered.string());
  FolderSource source(settings, dir.path() / "cache");
  BridgeOptions options;
  options.kind = OpenKind::Setup;
  options.outDir = (dir.path() / "bridged").string();
  std::ostringstream lines;
  const BridgeClock clock{[] { return std::string("20250210093000"); },
                          [](int) { std::this_thread::sleep_for(std::chrono::milliseconds(5)); }};
  ASSERT_EQ(RunBridge(options, source, lines, clock), 0) << lines.str();

  std::vector<std::string> expected;
  for (const std::string& name : Names(delivered)) {
    if (name.size() > 4 && name.substr(name.size() - 4) == ".jvd") expected.push_back(name);
  }
  std::vector<std::string> written = Names(options.outDir);
  written.erase(std::remove(written.begin(), written.end(), kLastTimestampFile), written.end());
  ASSERT_EQ(written, expected);
  for (const std::string& name : expected) {
    EXPECT_EQ(Bytes(fs::path(options.outDir) / name), Bytes(delivered / name)) << name;
  }

  // The race day's flash results come through the real-time path into the same layout.
  const std::string day = [&] {
    for (const auto& entry : fs::directory_iterator(delivered / "realtime" / "0B12")) {
      const std::string key = entry.path().filename().string();
      if (key.size() == 8) return key;
    }
    return std::string();
  }();
  ASSERT_FALSE(day.empty());
  options.kind = OpenKind::Realtime;
  options.realtimeSpec = "0B12";
  options.realtimeKey = day;
  ASSERT_EQ(RunBridge(options, source, lines, clock), 0) << lines.str();
  const fs::path served = delivered / "realtime" / "0B12" / day;
  const fs::path bridged = fs::path(options.outDir) / "realtime" / "0B12" / day;
  ASSERT_EQ(Names(bridged), Names(served));
  for (const std::string& name : Names(served)) {
    EXPECT_EQ(Bytes(bridged / name), Bytes(served / name)) << name;
  }
}

}  // namespace
}  // namespace kvbridge
