// Imports on the in-memory file layer whose power is cut at every write point (every write,
// rename, removal, file or folder made, sync): what survives is only what was synced. The next
// normal import must then finish the store by itself to the bytes of an import that was never
// cut, and `check` must find nothing. A disk that fills up midway must leave a store that the next
// import completes the same way.

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/ProgramContext.h"
#include "base/SettingsStore.h"
#include "base/Startup.h"
#include "check/StoreCheck.h"
#include "import/ImportController.h"
#include "import/ScriptedLink.h"
#include "import/StartupLoads.h"
#include "jvlink/JvDataFiles.h"
#include "platform/FileIo.h"
#include "platform/KvError.h"
#include "platform/MemoryFileLayer.h"
#include "store/StoreWriter.h"
#include "support/CliRunner.h"
#include "support/StoreDifference.h"
#include "support/TempDir.h"

namespace kv {
namespace {

namespace fs = std::filesystem;

const fs::path kHome = "/home/user/Kelvane";

struct Delivered {
  std::string name;
  std::string timestamp;
  std::string bytes;
};

// A JV-Link that serves delivered files newer than the start time asked for, whole, after a
// download that is complete at the first look (FromTime moves before anything is filed).
class DeliveryLink final : public JvLink {
 public:
  explicit DeliveryLink(const std::vector<Delivered>& files) : m_files(files) {}
  int JVInit(const std::string&) override { return jv::kOk; }
  int JVSetUIProperties() override { return jv::kOk; }
  int JVOpen(const std::string&, const std::string& from, int, int& readCount, int& downloads,
             std::string& last) override {
    m_selected.clear();
    for (const Delivered& file : m_files) {
      if (file.timestamp > from) m_selected.push_back(&file);
    }
    readCount = downloads = static_cast<int>(m_selected.size());
    last = m_selected.empty() ? from : m_selected.back()->timestamp;
    m_next = 0;
    return m_selected.empty() ? jv::kNoData : jv::kOk;
  }
  int JVStatus() override { return static_cast<int>(m_selected.size()); }
  bool ServesWholeFiles() const override { return true; }
  int JVReadFile(std::string_view& content, std::string& fileName) override {
    if (m_next > 2 * m_selected.size()) return jv::kAllRead;
    if (m_next == 2 * m_selected.size()) {
      ++m_next;
      return jv::kAllRead;
    }
    const Delivered& file = *m_selected[m_next / 2];
    fileName = file.name;
    if (m_next++ % 2 == 0) {
      content = file.bytes;
      return static_cast<int>(file.bytes.size());
    }
    return jv::kEndOfFile;
  }
  int JVRead(std::string&, std::string&) override { return jv::kAllRead; }
  void JVCancel() override {}
  int JVClose() override { return jv::kOk; }
  int JVFiledelete(const std::string&) override { return jv::kNoData; }
  int JVRTOpen(const std::string&, const std::string&) override { return jv::kNoData; }
  int JVMVCheck(const std::string&) override { return 0; }
  int JVMVPlay(const std::string&) override { return jv::kNoData; }

 private:
  const std::vector<Delivered>& m_files;
  std::vector<const Delivered*> m_selected;
  size_t m_next = 0;
};

// The settings of a machine whose power can go: what is written once the power is cut is lost
// with the process that would have written it.
class PoweredSettings final : public SettingsStore {
 public:
  explicit PoweredSettings(const MemoryFileLayer& layer) : m_layer(layer) {}
  bool Open() override { return true; }
  std::optional<std::string> Read(const std::string& name) const override {
    return m_values.Read(name);
  }
  void Write(const std::string& name, const std::string& value) override {
    if (!m_layer.PowerIsCut()) m_values.Write(name, value);
  }
  void Close() override {}
  void CopyFrom(const PoweredSettings& other) { m_values = other.m_values; }

 private:
  const MemoryFileLayer& m_layer;
  MemorySettingsStore m_values;
};

// One run of `kelvane-cli import` (normal data, or a setup) on the current layer: its outcome,
// RoutingFailed with the error when the store could not even be taken.
// `filesPerFlush` > 0 hands the line files to the writer behind after so many delivered files.
ImportOutcome Import(SettingsStore& settings, const std::vector<Delivered>& files, bool setup,
                     int filesPerFlush = 0) {
  ImportOutcome failed;
  failed.kind = ImportOutcome::Kind::RoutingFailed;
  try {
    for (const char* folder : kDataFolders) {
      if (!MakeFolders(kHome / folder)) return failed;
    }
    StoreWriter writer(kHome, "import", std::chrono::milliseconds(0));
    ProgramContext program;
    program.DataDir = kHome;
    LoadStartupLists(program);
    DeliveryLink link(files);
    importtest::RecordingView view;
    NoProgress progress;
    ImportState state;
    ImportController controller(link, settings, program, progress, view, state);
    controller.SetLockWait(std::chrono::milliseconds(0));
    if (filesPerFlush > 0) controller.SetFilesPerFlush(filesPerFlush);
    controller.Show();
    const ImportOption option = setup ? ImportOption::FullSetup : ImportOption::Normal;
    controller.Start("RACEDIFF", controller.FromDateFor(option), option);
    while (controller.TimerRunning()) controller.PollDownload();
    return controller.Outcome();
  } catch (const KvError& e) {
    failed.message = e.what();
    return failed;
  }
}

// Every store file but the lock file (it names the last holder), by path.
std::map<std::string, std::string> StoreFiles(MemoryFileLayer& layer) {
  std::map<std::string, std::string> files = layer.FilesBelow(kHome / "Data");
  files.erase("kelvane.lock");
  return files;
}

std::string Problems() {
  std::string text;
  for (const StoreProblem& problem : CheckStore(kHome).problems) {
    text += problem.file.string() + ":" + std::to_string(problem.line) + " " + problem.what + "\n";
  }
  return text;
}

// A small sample in two deliveries: `base` holds the first, imported with a setup; the second is
// what the import under test reads; `reference` is base after an import that was never cut.
class PowerCut : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    TempDir work;
    const fs::path sample = work.path() / "sample";
    ASSERT_EQ(RunCli("sample --out " + ShellQuote(sample.string()) +
                     " --first-year 2024 --years 1 --weeks 3")
                  .status,
              0);
    s_files = new std::vector<Delivered>;
    for (const auto& entry : fs::directory_iterator(sample / "source")) {
      if (!entry.is_regular_file()) continue;
      const std::string name = entry.path().filename().string();
      s_files->push_back(
          {name, JvFileTimestamp(name).value_or(""), ReadFileBytes(entry.path()).value_or("")});
    }
    std::sort(s_files->begin(), s_files->end(),
              [](const Delivered& a, const Delivered& b) { return a.timestamp < b.timestamp; });
    ASSERT_GE(s_files->size(), 6u);
    s_base = new MemoryFileLayer;
    s_baseSettings = new PoweredSettings(*s_base);
    UseFileLayer(s_base);
    const std::vector<Delivered> first(s_files->begin(), s_files->begin() + s_files->size() / 2);
    EXPECT_EQ(Import(*s_baseSettings, first, true).kind, ImportOutcome::Kind::Completed);
    s_referenceLayer = new MemoryFileLayer;
    MemoryFileLayer& reference = *s_referenceLayer;
    reference.CopyFrom(*s_base);
    PoweredSettings settings(reference);
    settings.CopyFrom(*s_baseSettings);
    UseFileLayer(&reference);
    EXPECT_EQ(Import(settings, *s_files, false).kind, ImportOutcome::Kind::Completed);
    s_points = reference.WritePoints();
    s_reference = new std::map<std::string, std::string>(StoreFiles(reference));
    EXPECT_EQ(Problems(), "");
    UseFileLayer(nullptr);
    s_ready = true;
  }
  static void TearDownTestSuite() {
    delete s_reference;
    delete s_referenceLayer;
    delete s_baseSettings;
    delete s_base;
    delete s_files;
  }
  void SetUp() override {
    ASSERT_TRUE(s_ready) << "the sample stores could not be made";
    layer.CopyFrom(*s_base);
    settings.CopyFrom(*s_baseSettings);
    UseFileLayer(&layer);
  }
  void TearDown() override { UseFileLayer(nullptr); }

  // Cuts the power at `point` of the import of the second delivery (with a random mix of the
  // unsynced changes when `seed` is set), then runs the next import on what survived; "" when the
  // store ends as the reference and checks clean.
  std::string CutAndFinish(long point, std::optional<uint32_t> seed, int filesPerFlush = 0) {
    layer.CopyFrom(*s_base);
    settings.CopyFrom(*s_baseSettings);
    layer.CutPowerAt(point, seed);
    Import(settings, *s_files, false, filesPerFlush);
    if (!layer.PowerIsCut()) return "the import ended before point " + std::to_string(point);
    layer.RestorePower();
    // A cut after the import had filed everything leaves the next one nothing to read.
    if (const ImportOutcome next = Import(settings, *s_files, false);
        next.kind != ImportOutcome::Kind::Completed && next.kind != ImportOutcome::Kind::NoData) {
      return "the next import did not complete: " + next.message;
    }
    const std::string difference = FirstDifference(*s_reference, StoreFiles(layer));
    if (!difference.empty()) return difference;
    return Problems();
  }

  static std::vector<Delivered>* s_files;
  static MemoryFileLayer* s_base;
  static PoweredSettings* s_baseSettings;
  static std::map<std::string, std::string>* s_reference;
  static MemoryFileLayer* s_referenceLayer;
  static long s_points;
  static bool s_ready;

  MemoryFileLayer layer;
  PoweredSettings settings{layer};
};

std::vector<Delivered>* PowerCut::s_files = nullptr;
MemoryFileLayer* PowerCut::s_base = nullptr;
PoweredSettings* PowerCut::s_baseSettings = nullptr;
std::map<std::string, std::string>* PowerCut::s_reference = nullptr;
MemoryFileLayer* PowerCut::s_referenceLayer = nullptr;
long PowerCut::s_points = 0;
bool PowerCut::s_ready = false;

TEST_F(PowerCut, AtEveryWritePointTheNextImportFinishesTheStore) {
  RecordProperty("write_points", std::to_string(s_points));
  ASSERT_GT(s_points, 50);
  for (long point = 0; point < s_points; ++point) {
    EXPECT_EQ(CutAndFinish(point, std::nullopt), "") << "power cut at write point " << point;
  }
}

// Disks put unsynced changes down in any order: a cut keeps some of them.
TEST_F(PowerCut, WithARandomMixOfUnsyncedChangesKeptTheNextImportFinishesTheStore) {
  for (long point = 0; point < s_points; ++point) {
    const auto seed = static_cast<uint32_t>(point);
    EXPECT_EQ(CutAndFinish(point, seed), "") << "power cut at write point " << point;
  }
}

// An import that hands its line files to the writer behind after every delivered file (as a long
// one does every 64 MiB) has write points among the flushes; each is finished the same way.
TEST_F(PowerCut, AtEveryWritePointOfAnImportWritingBehindTheNextImportFinishesTheStore) {
  ASSERT_EQ(Import(settings, *s_files, false, 1).kind, ImportOutcome::Kind::Completed);
  ASSERT_EQ(FirstDifference(*s_reference, StoreFiles(layer)), "");
  const long points = layer.WritePoints();
  ASSERT_GT(points, s_points);
  for (long point = 0; point < points; ++point) {
    EXPECT_EQ(CutAndFinish(point, std::nullopt, 1), "") << "power cut at write point " << point;
  }
}

// `check --repair` rebuilds a horse-index pair whose index names a horse twice; a power cut at any
// of its write points leaves a store that the next `check --repair` mends to the same bytes.
TEST_F(PowerCut, AtEveryWritePointOfARepairTheNextRepairFinishesIt) {
  MemoryFileLayer damaged;
  damaged.CopyFrom(*s_referenceLayer);
  UseFileLayer(&damaged);
  int error = 0;
  std::vector<fs::path> pairs;
  for (const fs::path& file : FilesUnder(kHome / "Data/U_DATA", error)) {
    if (file.extension() == ".idx") pairs.push_back(file);
  }
  ASSERT_FALSE(pairs.empty());
  std::sort(pairs.begin(), pairs.end());
  const std::string idx = ReadFileBytes(pairs.front()).value_or("");
  ASSERT_GE(idx.size(), 5u);
  WriteFileAtomically(pairs.front(), idx + idx.substr(0, 5));
  ASSERT_NE(Problems(), "");
  layer.CopyFrom(damaged);
  UseFileLayer(&layer);
  ASSERT_FALSE(RepairStore(kHome).done.empty());
  const long points = layer.WritePoints();
  const auto repaired = StoreFiles(layer);
  ASSERT_EQ(Problems(), "");
  ASSERT_GT(points, 10);
  for (long point = 0; point < points; ++point) {
    layer.CopyFrom(damaged);
    layer.CutPowerAt(point);
    try {
      RepairStore(kHome);
    } catch (const KvError&) {
    }
    ASSERT_TRUE(layer.PowerIsCut());
    layer.RestorePower();
    RepairStore(kHome);
    EXPECT_EQ(FirstDifference(repaired, StoreFiles(layer)), "") << "power cut at point " << point;
    EXPECT_EQ(Problems(), "") << "power cut at point " << point;
  }
}

// A disk that fills up part of the way through the import: the import fails naming the file and
// the reason, FromTime stays before the delivery, and once there is room the next normal import
// reads the rest by itself.
TEST_F(PowerCut, ADiskFilledMidwayLeavesAStoreTheNextImportCompletes) {
  uint64_t used = 0;
  for (const auto& [name, bytes] : layer.FilesBelow("/")) used += bytes.size();
  const std::string before = settings.Read("FromTime").value_or("");
  ASSERT_FALSE(before.empty());
  int failed = 0;
  for (uint64_t room : {uint64_t{4096}, uint64_t{64} << 10, uint64_t{256} << 10}) {
    layer.CopyFrom(*s_base);
    settings.CopyFrom(*s_baseSettings);
    layer.SetQuota(used + room);
    if (Import(settings, *s_files, false).kind == ImportOutcome::Kind::Completed) continue;
    ++failed;
    EXPECT_EQ(settings.Read("FromTime").value_or(""), before) << room << " bytes of room";
    EXPECT_NE(Problems(), "") << "check must not call a store that lacks data clean";
    layer.SetQuota(std::nullopt);
    ASSERT_EQ(Import(settings, *s_files, false).kind, ImportOutcome::Kind::Completed);
    EXPECT_EQ(FirstDifference(*s_reference, StoreFiles(layer)), "") << room << " bytes of room";
    EXPECT_EQ(Problems(), "") << room << " bytes of room";
  }
  EXPECT_GT(failed, 0);
}

}  // namespace
}  // namespace kv
