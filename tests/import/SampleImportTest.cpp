// The import on the sample data set: every race and runner of the sample reaches the store, a
// second import changes no byte, a later delivery adds only its own data, and holding the records
// of several delivered files before writing gives the same store as writing after each file.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <thread>
#include <utility>

#include "import/ImportController.h"
#include "import/ImportFixtures.h"
#include "import/RecordRouting.h"
#include "import/ScriptedLink.h"
#include "jvlink/FolderJvLink.h"
#include "jvlink/JvDataFiles.h"
#include "sample/SampleGenerator.h"
#include "store/Calendar.h"
#include "store/LineFile.h"
#include "store/StoreBatch.h"
#include "store/StorePaths.h"
#include "store/StoreReport.h"
#include "support/ReplacedFiles.h"

namespace kv::importtest {
namespace {

using ::testing::IsEmpty;

// Hands every call to another link.
class ForwardingLink : public JvLink {
 public:
  explicit ForwardingLink(std::unique_ptr<JvLink> inner) : m_inner(std::move(inner)) {}
  int JVInit(const std::string& id) override { return m_inner->JVInit(id); }
  int JVSetUIProperties() override { return m_inner->JVSetUIProperties(); }
  int JVOpen(const std::string& spec, const std::string& from, int option, int& readCount,
             int& downloadCount, std::string& last) override {
    return m_inner->JVOpen(spec, from, option, readCount, downloadCount, last);
  }
  int JVStatus() override { return m_inner->JVStatus(); }
  int JVRead(std::string& record, std::string& fileName) override {
    return m_inner->JVRead(record, fileName);
  }
  void JVCancel() override { m_inner->JVCancel(); }
  int JVClose() override { return m_inner->JVClose(); }
  int JVFiledelete(const std::string& name) override { return m_inner->JVFiledelete(name); }
  int JVRTOpen(const std::string& spec, const std::string& key) override {
    return m_inner->JVRTOpen(spec, key);
  }
  int JVMVCheck(const std::string& key) override { return m_inner->JVMVCheck(key); }
  int JVMVPlay(const std::string& key) override { return m_inner->JVMVPlay(key); }

 protected:
  JvLink& Inner() { return *m_inner; }

 private:
  std::unique_ptr<JvLink> m_inner;
};

// The folder link served as JRA-VAN's component serves: record by record, no whole files.
class RecordByRecordLink final : public ForwardingLink {
 public:
  using ForwardingLink::ForwardingLink;
};

// The folder link, keeping a copy of every delivered file's content as it was served.
class KeepingLink final : public ForwardingLink {
 public:
  using ForwardingLink::ForwardingLink;
  bool ServesWholeFiles() const override { return true; }
  int JVReadFile(std::string_view& content, std::string& fileName) override {
    const int result = Inner().JVReadFile(content, fileName);
    if (result > 0) m_current += content;
    if (result == jv::kEndOfFile) files.push_back(std::exchange(m_current, {}));
    return result;
  }
  std::vector<std::string> files;

 private:
  std::string m_current;
};

// A store under `dataDir` with its own settings, JV-Link and import state: one desktop.
class Importer {
 public:
  enum class Link { WholeFiles, RecordByRecord, Keeping };
  Importer(const fs::path& dataDir, const fs::path& source, Link kind = Link::WholeFiles) {
    context.DataDir = dataDir;
    for (const char* folder : kDataFolders) fs::create_directories(dataDir / folder);
    settings.Write(kJvLinkSourceSetting, source.string());
    link = std::make_unique<FolderJvLink>(settings, JvCacheFolder(dataDir));
    if (kind == Link::RecordByRecord) link = std::make_unique<RecordByRecordLink>(std::move(link));
    if (kind == Link::Keeping) link = std::make_unique<KeepingLink>(std::move(link));
    link->JVInit("1234567890/12345/KELV/Ver1.20");
    controller =
        std::make_unique<ImportController>(*link, settings, context, progress, view, state);
  }

  const ImportOutcome& Import(ImportOption option) {
    view = RecordingView();
    const ImportProposal proposal = controller->Show();
    controller->Start("RACEDIFF", controller->FromDateFor(option), option);
    for (int tick = 0; controller->TimerRunning() && tick < 100000; ++tick) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      controller->PollDownload();
    }
    return controller->Outcome();
  }
  // The delivered files the last import read, in reading order.
  std::vector<std::string> FilesRead() const {
    std::vector<std::string> names;
    for (const std::string& line : view.log) {
      if (line.size() > 4 && line.substr(line.size() - 4) == ".jvd") names.push_back(line);
    }
    return names;
  }

  ProgramContext context;
  MemorySettingsStore settings;
  std::unique_ptr<JvLink> link;
  NoProgress progress;
  ImportState state;
  RecordingView view;
  std::unique_ptr<ImportController> controller;
};

// Stored lines of one kind of results file ("SR" races, "SU" runners) over every year.
size_t StoredLines(const fs::path& dataDir, const std::string& prefix) {
  size_t count = 0;
  for (const auto& entry : fs::recursive_directory_iterator(StoreRoot(dataDir) / "S_DATA")) {
    if (entry.path().filename().string().rfind(prefix, 0) != 0) continue;
    for (const std::string& line : ReadStoreLines(entry.path())) count += line.empty() ? 0 : 1;
  }
  return count;
}

std::set<std::string> DeliveredNames(const fs::path& source) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(source)) {
    if (entry.is_regular_file()) names.insert(entry.path().filename().string());
  }
  return names;
}

class SampleImport : public ::testing::Test {
 protected:
  // Two samples of the same seed: three race weekends, and the same season one weekend longer.
  static void SetUpTestSuite() {
    s_dir = std::make_unique<TempDir>();
    for (int weeks : {3, 4}) {
      SampleOptions options;
      options.out = s_dir->path() / ("weeks" + std::to_string(weeks));
      options.firstYear = 2019;
      options.years = 1;
      options.weeks = weeks;
      options.warmupWeeks = 8;
      options.seed = 5;
      NoProgress quiet;
      (weeks == 3 ? s_short : s_long) = GenerateSample(options, quiet);
    }
  }
  static void TearDownTestSuite() { s_dir.reset(); }
  static fs::path Source(int weeks) {
    return s_dir->path() / ("weeks" + std::to_string(weeks)) / "source";
  }

  TempDir temp;
  static std::unique_ptr<TempDir> s_dir;
  static SampleSummary s_short;
  static SampleSummary s_long;
};

std::unique_ptr<TempDir> SampleImport::s_dir;
SampleSummary SampleImport::s_short;
SampleSummary SampleImport::s_long;

TEST_F(SampleImport, EveryRaceIsFiledAndASecondImportChangesNoByte) {
  Importer desk(temp.path() / "data", Source(3));
  const ImportOutcome& outcome = desk.Import(ImportOption::FullSetup);
  ASSERT_EQ(outcome.kind, ImportOutcome::Kind::Completed) << outcome.message;
  EXPECT_THAT(desk.controller->Report().Messages(), IsEmpty());
  EXPECT_EQ(static_cast<size_t>(outcome.filesRead), DeliveredNames(Source(3)).size());

  std::vector<std::string> days;
  Calendar(desk.context.DataDir).ReadCalendar(days, CalendarFile(desk.context.DataDir));
  EXPECT_EQ(static_cast<int>(days.size()), s_short.raceDays);
  EXPECT_EQ(StoredLines(desk.context.DataDir, "SR"), static_cast<size_t>(s_short.races));
  EXPECT_EQ(StoredLines(desk.context.DataDir, "SU"), static_cast<size_t>(s_short.runners));
  EXPECT_FALSE(desk.context.JockeyList.Empty());
  EXPECT_FALSE(desk.context.RecordTimeList.Empty());

  const auto filed = Snapshot(desk.context.StorePath());
  {
    test::ReplacedFiles replaced(desk.context.StorePath());
    ASSERT_EQ(desk.Import(ImportOption::FullSetup).kind, ImportOutcome::Kind::Completed);
    EXPECT_EQ(Snapshot(desk.context.StorePath()), filed);
    EXPECT_THAT(replaced.Names(), IsEmpty());  // nothing was even rewritten
  }

  // Writing after every delivered file gives the same store as holding several files' records;
  // the runner thread has then filed each runner file before the next file is routed, as one
  // thread routing everything would.
  Importer fileByFile(temp.path() / "file-by-file", Source(3));
  fileByFile.controller->SetFilesPerFlush(1);
  ASSERT_EQ(fileByFile.Import(ImportOption::FullSetup).kind, ImportOutcome::Kind::Completed);
  EXPECT_EQ(Snapshot(fileByFile.context.StorePath()), filed);

  // Whole files handed over by the folder link give the store that records read one by one give.
  Importer byRecords(temp.path() / "by-records", Source(3), Importer::Link::RecordByRecord);
  ASSERT_FALSE(byRecords.link->ServesWholeFiles());
  ASSERT_EQ(byRecords.Import(ImportOption::FullSetup).kind, ImportOutcome::Kind::Completed);
  EXPECT_EQ(Snapshot(byRecords.context.StorePath()), filed);
  EXPECT_EQ(byRecords.FilesRead(), desk.FilesRead());
}

// The import routes runner files on a thread of its own beside the rest; the store files routed
// are byte for byte those of every delivered file routed in turn on one thread into one batch.
TEST_F(SampleImport, TwoRoutingThreadsFileWhatOneThreadFiles) {
  Importer desk(temp.path() / "data", Source(3), Importer::Link::Keeping);
  ASSERT_EQ(desk.Import(ImportOption::FullSetup).kind, ImportOutcome::Kind::Completed);
  const auto& delivered = dynamic_cast<KeepingLink&>(*desk.link).files;
  ASSERT_EQ(delivered.size(), DeliveredNames(Source(3)).size());

  ProgramContext alone;
  alone.DataDir = temp.path() / "one-thread";
  for (const char* folder : kDataFolders) fs::create_directories(alone.DataDir / folder);
  NoProgress quiet;
  StoreReport report;
  StoreBatch batch(alone.DataDir, &report);
  RoutingNames names(alone.DataDir);
  std::string changedCourses;
  for (const std::string& content : delivered) {
    RouteDeliveredFile(content, {alone, quiet, &report, &batch, &names}, changedCourses);
  }
  batch.Flush();
  EXPECT_THAT(report.Messages(), IsEmpty());

  const auto expected = Snapshot(alone.StorePath());
  const auto imported = Snapshot(desk.context.StorePath());
  size_t routed = 0;
  for (const auto& [file, bytes] : expected) {
    const auto found = imported.find(file);
    ASSERT_NE(found, imported.end()) << file;
    EXPECT_TRUE(found->second == bytes) << file << " differs";
    ++routed;
  }
  EXPECT_GT(routed, 20u);
  for (const auto& [file, bytes] : imported) {
    const bool routedKind = file.find("_DATA") != std::string::npos;
    EXPECT_TRUE(!routedKind || expected.count(file) != 0) << file << " only in the import";
  }
}

TEST_F(SampleImport, ALaterDeliveryAddsOnlyItsOwnData) {
  const fs::path source = temp.path() / "source";
  fs::create_directories(source);
  const auto firstNames = DeliveredNames(Source(3));
  for (const std::string& name : firstNames) fs::copy_file(Source(3) / name, source / name);
  Importer desk(temp.path() / "data", source);
  ASSERT_EQ(desk.Import(ImportOption::FullSetup).kind, ImportOutcome::Kind::Completed);
  const std::string fromTime = desk.settings.Read("FromTime").value_or("");
  const auto before = Snapshot(desk.context.StorePath());

  std::vector<std::string> expected;  // the later files, oldest first as JV-Link serves them
  for (const std::string& name : DeliveredNames(Source(4))) {
    if (firstNames.count(name) != 0) continue;
    fs::copy_file(Source(4) / name, source / name);
    if (JvFileTimestamp(name).value_or("") > fromTime) expected.push_back(name);
  }
  std::sort(expected.begin(), expected.end(), [](const std::string& a, const std::string& b) {
    return std::make_pair(*JvFileTimestamp(a), a) < std::make_pair(*JvFileTimestamp(b), b);
  });
  ASSERT_FALSE(expected.empty());
  ASSERT_EQ(desk.Import(ImportOption::Normal).kind, ImportOutcome::Kind::Completed);
  EXPECT_EQ(desk.FilesRead(), expected);
  EXPECT_EQ(StoredLines(desk.context.DataDir, "SR"), static_cast<size_t>(s_long.races));
  EXPECT_EQ(StoredLines(desk.context.DataDir, "SU"), static_cast<size_t>(s_long.runners));

  // Every results line filed by the first import is still there, byte for byte.
  const auto after = Snapshot(desk.context.StorePath());
  for (const auto& [name, bytes] : before) {
    if (name.rfind("S_DATA/", 0) != 0) continue;
    ASSERT_TRUE(after.count(name)) << name;
    const auto oldLines = SplitLines(bytes);
    const auto newLines = SplitLines(after.at(name));
    ASSERT_GE(newLines.size(), oldLines.size()) << name;
    for (size_t i = 0; i < oldLines.size(); ++i) {
      if (!oldLines[i].empty()) {
        EXPECT_EQ(newLines[i], oldLines[i]) << name << " line " << i;
      }
    }
  }
}

}  // namespace
}  // namespace kv::importtest
