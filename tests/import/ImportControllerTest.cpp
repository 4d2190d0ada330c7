#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>

#include "base/SettingsStore.h"
#include "import/ImportController.h"
#include "import/ImportFixtures.h"
#include "import/ScriptedLink.h"
#include "reftimes/RecordTimes.h"
#include "reftimes/ReferenceLists.h"
#include "reftimes/TrackVariantTable.h"
#include "reftimes/VariantStore.h"
#include "store/ResultsFiles.h"
#include "store/StorePaths.h"
#include "store/StoreWriter.h"

namespace kv::importtest {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
namespace chr = std::chrono;

// 24 August 2020, 15:30: the quick setup starts 400 days earlier, on 21 July 2019.
const chr::local_seconds kNow =
    chr::local_days(chr::year(2020) / 8 / 24) + chr::hours(15) + chr::minutes(30);
constexpr const char* kNowText = "20200824153000";
constexpr const char* kNewTime = "20190721180000";
constexpr const char* kOldTime = "20190701000000";

class Controller : public StoreTest {
 protected:
  Controller() : controller(link, settings, context, progress, view, state, [] { return kNow; }) {}

  // A store that has been imported into before, with FromTime and Request stored.
  void ImportedBefore() {
    WriteFileAtomically(CalendarFile(context.DataDir), std::string(1024, '\0'));
    settings.Write("FromTime", kOldTime);
    settings.Write("Request", "RACEDIFF");
    controller.Show();
  }
  static ScriptedFile RaceFile(const std::string& name, int races) {
    ScriptedFile file{name, {}};
    for (int race = 1; race <= races; ++race) {
      RaceAt at;
      at.race = race;
      file.records.push_back(RaRecord(at));
    }
    return file;
  }
  void TwoFiles() {
    link.files = {RaceFile("RAVM20190721180000.jvd", 2), RaceFile("RAVM20190721180001.jvd", 1)};
    link.files[1].records[0] = RaRecord(RaceAt{.race = 3});
  }
  std::string Stored(const char* name) const { return settings.Read(name).value_or("<none>"); }
  std::string StoredRace(int race) const {
    return ResultsFiles(context.DataDir).ReadResultRace(Store("S_DATA/2019/SR201953"), 1, race);
  }
  bool Called(const std::string& call) const {
    return std::find(link.calls.begin(), link.calls.end(), call) != link.calls.end();
  }

  ScriptedLink link;
  MemorySettingsStore settings;
  ImportState state;
  RecordingView view;
  ImportController controller;
};

TEST_F(Controller, FirstImportProposesQuickSetupOfRaceDiffAndBacksUpNothing) {
  const ImportProposal proposal = controller.Show();
  EXPECT_EQ(proposal.dataSpec, "RACEDIFF");
  EXPECT_EQ(proposal.fromDate, "20190721000000");
  EXPECT_EQ(proposal.checked, ImportOption::QuickSetup);
  EXPECT_FALSE(proposal.normalEnabled);
  EXPECT_TRUE(proposal.quickSetupEnabled);
  EXPECT_FALSE(settings.Read("LastRequest"));
  EXPECT_FALSE(settings.Read("LastTimeBackUp"));
}

TEST_F(Controller, LaterOpeningShowsTheStoredImportAndBacksItUp) {
  ImportedBefore();
  const ImportProposal proposal = controller.Show();
  EXPECT_EQ(proposal.dataSpec, "RACEDIFF");
  EXPECT_EQ(proposal.fromDate, kOldTime);
  EXPECT_EQ(proposal.checked, ImportOption::Normal);
  EXPECT_EQ(Stored("LastRequest"), "RACEDIFF");
  EXPECT_EQ(Stored("LastTimeBackUp"), kOldTime);
  EXPECT_EQ(controller.FromDateFor(ImportOption::Normal), kOldTime);
  EXPECT_EQ(controller.FromDateFor(ImportOption::QuickSetup), "20190721000000");
  EXPECT_EQ(controller.FromDateFor(ImportOption::FullSetup), "20080719000000");
}

TEST_F(Controller, WithoutDownloadItReadsAtOnceAndAdvancesFromTime) {
  TwoFiles();
  ASSERT_TRUE(controller.Start("RACEDIFF", "20190721000000", ImportOption::QuickSetup));
  EXPECT_THAT(link.calls, ElementsAre("JVOpen RACEDIFF 20190721000000 3", "JVClose"));
  EXPECT_THAT(view.log, ElementsAre("開始 20200824153000\r\n", "JVOpen正常終了:0\r\n",
                                    "RAVM20190721180000.jvd", "RAVM20190721180001.jvd",
                                    "JVRead EndOfFile :0\r\n", "JVClose正常終了:0\r\n",
                                    "終了 20200824153000"));
  EXPECT_THAT(view.mainLog, ElementsAre("ReadCount:2, DownloadCount:0\r\n"));
  EXPECT_EQ(view.download, std::make_pair(100, 100));
  EXPECT_EQ(view.read, std::make_pair(2, 2));
  EXPECT_EQ(view.captions.back(), "データ登録完了");
  EXPECT_TRUE(view.Captioned("データ読込み中．．．(0/2)"));
  EXPECT_TRUE(view.Captioned("データ読込み完了(2/2)"));
  EXPECT_FALSE(view.timer);
  EXPECT_FALSE(view.busy);
  EXPECT_EQ(controller.Phase(), ImportPhase::Closed);
  EXPECT_EQ(controller.Outcome().kind, ImportOutcome::Kind::Completed);
  EXPECT_EQ(Stored("FromTime"), kNewTime);
  EXPECT_EQ(Stored("Request"), "RACEDIFF");
  EXPECT_EQ(state.rememberedFromTime, kNewTime);
  EXPECT_EQ(view.fromDate, kNewTime);
  EXPECT_EQ(context.HeaderFromTime, "20190721");
  EXPECT_FALSE(StoredRace(3).empty());
}

TEST_F(Controller, WithDownloadOfFiveReadingWaitsForTheFifthFile) {
  TwoFiles();
  link.downloadCount = 5;
  link.statuses = {0, 3, 5};
  ImportedBefore();
  controller.Start("RACEDIFF", kOldTime, ImportOption::Normal);
  EXPECT_EQ(controller.Phase(), ImportPhase::Downloading);
  EXPECT_TRUE(view.timer);
  EXPECT_TRUE(view.busy);
  EXPECT_EQ(view.captions.back(), "ダウンロード中・・・");
  EXPECT_EQ(view.download, std::make_pair(5, 0));
  // FromTime moves as soon as JVOpen has answered.
  EXPECT_EQ(Stored("FromTime"), kNewTime);

  controller.PollDownload();
  controller.PollDownload();
  EXPECT_EQ(view.captions.back(), "ダウンロード中．．．(3/5)");
  EXPECT_EQ(view.download, std::make_pair(5, 3));
  EXPECT_EQ(link.reads, 0);
  EXPECT_EQ(controller.Phase(), ImportPhase::Downloading);

  controller.PollDownload();
  EXPECT_GT(link.reads, 0);
  EXPECT_FALSE(view.timer);
  EXPECT_EQ(controller.Phase(), ImportPhase::Closed);
  EXPECT_TRUE(view.Captioned("読み込み中"));
  EXPECT_TRUE(view.Captioned("終了処理中"));
  EXPECT_EQ(view.captions.back(), "データ登録完了");
  EXPECT_EQ(controller.Outcome().kind, ImportOutcome::Kind::Completed);
  EXPECT_GE(view.headerRefreshes, 1);
  EXPECT_FALSE(StoredRace(3).empty());
  EXPECT_THAT(link.calls, ElementsAre("JVOpen RACEDIFF 20190701000000 1", "JVStatus", "JVStatus",
                                      "JVStatus", "JVClose"));
}

// Cancel during the read loop: the loop stops before its next read. FromTime keeps its old value
// when nothing was downloaded, and stays advanced (with the way back in the log) when it was.
TEST_F(Controller, CancelWhileReadingWithAndWithoutDownload) {
  for (int downloads : {0, 2}) {
    SCOPED_TRACE(downloads);
    TempDir dir;
    context.DataDir = dir.path();
    fs::create_directories(context.StorePath());
    view = RecordingView();
    link = ScriptedLink();
    TwoFiles();
    link.downloadCount = downloads;
    link.statuses = {2};
    settings = MemorySettingsStore();
    ImportedBefore();
    // The first yield comes before the first read, the second after the first file has ended.
    progress.onYield = [&](int yield) {
      if (yield == 2) controller.Cancel();
    };
    progress.yields = 0;
    controller.Start("RACEDIFF", kOldTime, ImportOption::Normal);
    controller.PollDownload();

    EXPECT_EQ(controller.Outcome().kind, ImportOutcome::Kind::Cancelled);
    EXPECT_TRUE(view.Logged("JVCancel:キャンセルされました\r\n"));
    EXPECT_EQ(view.captions.back(), "JVCancel:キャンセルされました");
    EXPECT_FALSE(StoredRace(1).empty()) << "the first file was filed before the cancel";
    EXPECT_TRUE(StoredRace(3).empty());
    EXPECT_THAT(link.calls, Contains("JVCancel"));
    EXPECT_EQ(link.calls.back(), "JVClose");
    EXPECT_FALSE(fs::exists(TrackVariantFile(context))) << "no post-processing after a cancel";
    if (downloads == 0) {
      EXPECT_EQ(Stored("FromTime"), kOldTime);
      EXPECT_FALSE(view.LoggedPart("リカバリー"));
    } else {
      EXPECT_EQ(Stored("FromTime"), kNewTime);
      EXPECT_TRUE(
          view.LoggedPart("リカバリー（ヘルプ→リカバリー）で前回の開始時刻 20190701000000"));
    }
  }
}

TEST_F(Controller, CancelWhileDownloadingStopsThePollWithoutClose) {
  TwoFiles();
  link.downloadCount = 2;
  link.statuses = {1};
  ImportedBefore();
  controller.Start("RACEDIFF", kOldTime, ImportOption::Normal);
  controller.PollDownload();
  controller.Cancel();
  EXPECT_FALSE(view.timer);
  EXPECT_FALSE(view.busy);
  EXPECT_EQ(controller.Phase(), ImportPhase::Closed);
  EXPECT_THAT(link.calls, ElementsAre("JVOpen RACEDIFF 20190701000000 1", "JVStatus", "JVCancel"));
  EXPECT_EQ(link.reads, 0);
  EXPECT_EQ(Stored("FromTime"), kNewTime);
  EXPECT_TRUE(view.LoggedPart("リカバリー"));
  controller.PollDownload();  // a tick already queued does nothing
  EXPECT_EQ(link.calls.size(), 3u);
}

// Record times that changed reload RecordTimeList and rebuild the track variants: one course
// digit rebuilds that course (other days of the table stay), two rebuild every course afresh.
TEST_F(Controller, ChangedCoursesChooseTheTrackVariantRebuild) {
  struct Case {
    std::vector<std::string> records;
    std::string changed;
    bool otherCourseKept;
  };
  const std::string stored = "05160011=1315";
  const std::vector<Case> cases = {
      {{RcRecord(5, 1600, 11, "1320")}, "", true},
      {{RcRecord(5, 1600, 11, "1310")}, "5", true},
      {{RcRecord(5, 1600, 11, "1310"), RcRecord(9, 2000, 24, "2010")}, "59", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.changed);
    TempDir dir;
    context.DataDir = dir.path();
    fs::create_directories(context.StorePath());
    RecordTimes(context).MergeRecordTime(RcRecord(5, 1600, 11, "1315"), RecordTimeFile(context),
                                         "");
    context.RecordTimeList.Assign({"sentinel=1"});
    context.TrackVariantList.Assign({"2019921=2019921009900000"});
    view = RecordingView();
    link = ScriptedLink();
    link.files = {{"RCVM20190721180000.jvd", c.records}};
    controller.Start("DIFF", kOldTime, ImportOption::Normal);

    EXPECT_EQ(controller.Outcome().kind, ImportOutcome::Kind::Completed);
    EXPECT_EQ(state.changedCourses, c.changed);
    EXPECT_EQ(view.Captioned("馬場差の再構築中"), !c.changed.empty());
    if (c.changed.empty()) {
      EXPECT_EQ(context.RecordTimeList.Lines(), std::vector<std::string>{"sentinel=1"});
    } else {
      EXPECT_EQ(context.RecordTimeList.Value("05160011"), "1310");
    }
    NameValueList saved;
    TrackVariantTable(context).LoadTrackVariants(saved, TrackVariantFile(context));
    EXPECT_EQ(saved.Contains("2019921"), c.otherCourseKept);
  }
}

// Three imports in one run of the program: the second brings a faster record time and rebuilds
// the day's variant; the third must not write the value from before the rebuild back.
TEST_F(Controller, TrackVariantRebuildHoldsForTheLaterImportsOfTheRun) {
  testing::VariantStore races(context);
  testing::VariantRace race;
  race.date = "20190720";
  race.runners = {{1, 1000}};  // 1:40.0 over 1600 m of turf at Tokyo
  races.Add(race);
  races.Flush();
  RecordTimes(context).MergeRecordTime(RcRecord(5, 1600, 11, "1368"), RecordTimeFile(context), "");
  RecordTimes(context).LoadRecordTimes(context.RecordTimeList, RecordTimeFile(context));
  auto importRecord = [&](const std::string& record) {
    link = ScriptedLink();
    link.files = {{"RCVM20190721180000.jvd", {record}}};
    controller.Start("DIFF", kOldTime, ImportOption::Normal);
    EXPECT_EQ(controller.Outcome().kind, ImportOutcome::Kind::Completed);
    NameValueList saved;
    TrackVariantTable(context).LoadTrackVariants(saved, TrackVariantFile(context));
    EXPECT_EQ(context.TrackVariantList.Lines(), saved.Lines()) << "the list and Dornet.dat agree";
    return saved.Lines();
  };
  using Lines = std::vector<std::string>;
  EXPECT_EQ(importRecord(RcRecord(5, 1600, 11, "1400")), Lines{"2019531=2019531009680000"});
  EXPECT_EQ(importRecord(RcRecord(5, 1600, 11, "1358")), Lines{"2019531=2019531009580000"});
  EXPECT_EQ(state.changedCourses, "5");
  EXPECT_EQ(importRecord(RcRecord(5, 1600, 11, "1400")), Lines{"2019531=2019531009580000"});
  EXPECT_EQ(state.changedCourses, "");
}

// Nothing after the start time: FromTime, and the start time the next normal import proposes,
// stay where they were, whatever start time was asked for.
TEST_F(Controller, OpenWithoutDataLeavesFromTime) {
  struct Case {
    const char* name;
    const char* from;
    ImportOption option;
  };
  for (const Case& c : {Case{"normal, later start", "20300101000000", ImportOption::Normal},
                        Case{"quick setup", "20190721000000", ImportOption::QuickSetup},
                        Case{"full setup", "20080719000000", ImportOption::FullSetup}}) {
    SCOPED_TRACE(c.name);
    ImportedBefore();
    link.openResult = jv::kNoData;
    view = RecordingView();
    controller.Start("RACEDIFF", c.from, c.option);
    EXPECT_TRUE(view.Logged("該当データなし\r\n"));
    EXPECT_EQ(controller.Outcome().kind, ImportOutcome::Kind::NoData);
    EXPECT_EQ(link.calls.back(), "JVClose");
    EXPECT_EQ(Stored("FromTime"), kOldTime);
    EXPECT_EQ(state.rememberedFromTime, kOldTime);
    EXPECT_EQ(controller.FromDateFor(ImportOption::Normal), kOldTime);
    EXPECT_EQ(context.HeaderFromTime, "20190701");
    EXPECT_FALSE(view.LoggedPart("FromTime は"));
  }
}

TEST_F(Controller, QuickSetupOfAnEmptyStoreThatFindsNothingStoresNoFromTime) {
  controller.Show();
  link.openResult = jv::kNoData;
  controller.Start("RACEDIFF", "20190721000000", ImportOption::QuickSetup);
  EXPECT_EQ(controller.Outcome().kind, ImportOutcome::Kind::NoData);
  EXPECT_EQ(Stored("FromTime"), "<none>");
  EXPECT_EQ(Stored("Request"), "RACEDIFF");
  EXPECT_EQ(state.rememberedFromTime, "");
}

TEST_F(Controller, OpenWithAnError) {
  ImportedBefore();
  settings.Write("FromTime", "20190710000000");
  link.openResult = jv::kBadDataSpec;
  view = RecordingView();
  controller.Start("RACX", "20190712000000", ImportOption::Normal);
  EXPECT_THAT(view.log, ElementsAre("開始 20200824153000\r\n", "JVOpenエラー:-111\r\n",
                                    "JVClose正常終了:0\r\n", "終了 20200824153000"));
  EXPECT_EQ(controller.Outcome().kind, ImportOutcome::Kind::OpenFailed);
  EXPECT_EQ(controller.Outcome().message, "JVOpenエラー:-111");
  // The failed open handed back no timestamp: the start time of the next import stays.
  EXPECT_EQ(Stored("FromTime"), "20190710000000");
  EXPECT_EQ(Stored("Request"), "RACX");

  // Without a source folder the log says where to set one.
  link.openResult = jv::kNoSourceFolder;
  view = RecordingView();
  controller.Start("RACEDIFF", "20190712000000", ImportOption::Normal);
  EXPECT_THAT(view.log, ElementsAre("開始 20200824153000\r\n", "JVOpenエラー:-211\r\n",
                                    "JV-Data の取得元フォルダが設定されていません。\r\n"
                                    "オプション → JVLink設定 で設定してください。\r\n",
                                    "JVClose正常終了:0\r\n", "終了 20200824153000"));
}

TEST_F(Controller, ReadErrorKeepsFiledFilesAndTellsTheWayBack) {
  TwoFiles();
  link.files[1].errorAt = 0;
  link.files[1].error = jv::kCorruptFile;
  ImportedBefore();
  controller.Start("RACEDIFF", kOldTime, ImportOption::Normal);
  EXPECT_EQ(controller.Outcome().kind, ImportOutcome::Kind::ReadFailed);
  EXPECT_EQ(controller.Outcome().message, "JVReadエラー:-403 FileName: RAVM20190721180001.jvd");
  EXPECT_TRUE(view.Logged("JVReadエラー:-403\r\n"));
  EXPECT_TRUE(view.Logged("FileName: RAVM20190721180001.jvd"));
  EXPECT_FALSE(view.Captioned("データ登録完了"));
  EXPECT_FALSE(StoredRace(1).empty());
  EXPECT_EQ(Stored("FromTime"), kNewTime);
  EXPECT_TRUE(view.LoggedPart("FromTime は 20190721180000 に進みましたが"));
  EXPECT_TRUE(view.LoggedPart("前回の開始時刻 20190701000000 に戻せます"));
  EXPECT_EQ(link.calls.back(), "JVClose");
}

TEST_F(Controller, RoutingErrorStopsAtOnceAndLeavesFromTime) {
  TwoFiles();
  ImportedBefore();
  WriteFileAtomically(Store("S_DATA/2019"), "in the way");
  controller.Start("RACEDIFF", kOldTime, ImportOption::Normal);
  const std::string message =
      "Cannot create" + Store("S_DATA/2019").string() + " (Not a directory)";
  EXPECT_THAT(view.errors, ElementsAre(message));
  EXPECT_EQ(controller.Outcome().kind, ImportOutcome::Kind::RoutingFailed);
  EXPECT_EQ(controller.Outcome().message, message);
  EXPECT_TRUE(view.Logged(message + "\r\n"));
  EXPECT_FALSE(view.LoggedPart("RAVM20190721180001.jvd")) << "the rest of the loop did not run";
  EXPECT_EQ(Stored("FromTime"), kOldTime);
  EXPECT_FALSE(view.LoggedPart("リカバリー"));
  EXPECT_TRUE(view.LoggedPart("FromTime は変わっていません"));
  // The connection was closed, so the next import opens.
  EXPECT_FALSE(link.Open());
  fs::remove(Store("S_DATA/2019"));
  controller.Start("RACEDIFF", kOldTime, ImportOption::Normal);
  EXPECT_EQ(controller.Outcome().kind, ImportOutcome::Kind::Completed);
}

// Another program holds the results file of the second delivered file: after the bounded wait the
// import ends with the lock message, the race of the first file is stored, nothing temporary is
// left, and FromTime, which moved when the download began, goes back to where the import started.
TEST_F(Controller, AFileHeldByAnotherProgramStopsTheImportAndKeepsWhatCameBefore) {
  TwoFiles();
  link.files[1].records[0] = RaRecord(RaceAt{.meeting = 4});
  link.downloadCount = 2;
  link.statuses = {2};
  ImportedBefore();
  const fs::path held = Store("S_DATA/2019/SR201954.dat");
  fs::create_directories(held.parent_path());
  WriteFileAtomically(held, "held\r\n");
  FileLock lock(held);
  ASSERT_TRUE(lock.Held());
  controller.SetLockWait(chr::milliseconds(50));
  controller.Start("RACEDIFF", kOldTime, ImportOption::Normal);
  controller.PollDownload();

  const std::string message = held.string() + " is in use by another program";
  EXPECT_EQ(controller.Outcome().kind, ImportOutcome::Kind::RoutingFailed);
  EXPECT_THAT(view.errors, ElementsAre(message));
  EXPECT_FALSE(StoredRace(1).empty());
  EXPECT_FALSE(StoredRace(2).empty());
  EXPECT_EQ(Bytes(held), "held\r\n");
  for (const auto& item : fs::directory_iterator(held.parent_path())) {
    EXPECT_EQ(item.path().extension(), ".dat") << item.path();
  }
  EXPECT_EQ(Stored("FromTime"), kOldTime);
  EXPECT_TRUE(view.LoggedPart("FromTime を取込み前の 20190701000000 に戻しました"));
  EXPECT_TRUE(ReadImportMark(context.DataDir)) << "check tells that the import did not end";
}

// Runner files are routed on a thread of their own beside the other files; the refused records
// are listed in delivery order all the same (each file here refuses its second record: a race on a
// day that is not a date, a runner whose registration number is not one).
TEST_F(Controller, RefusalsOfRaceAndRunnerFilesAreListedInDeliveryOrder) {
  link.files.clear();
  for (int race = 1; race <= 6; ++race) {
    const RaceAt at{.race = race};
    const RaceAt noDate{.date = "2019O720", .race = race};
    const std::string name = "VM20190721180" + Digits(race, 3) + ".jvd";
    if (race % 2 == 1) {
      link.files.push_back({"RA" + name, {RaRecord(at), RaRecord(noDate)}});
    } else {
      link.files.push_back({"SE" + name, {SeRecord(at, 1, "2015100001"), SeRecord(at, 2, "2O15")}});
    }
  }
  ImportedBefore();
  controller.Start("RACEDIFF", kOldTime, ImportOption::Normal);
  ASSERT_EQ(controller.Outcome().kind, ImportOutcome::Kind::Completed);
  const auto& refused = controller.Report().Messages();
  ASSERT_EQ(refused.size(), 6u) << ::testing::PrintToString(refused);
  for (size_t i = 0; i < refused.size(); ++i) {
    EXPECT_EQ(refused[i].find("AddHorseRun") != std::string::npos, i % 2 == 1) << refused[i];
  }
  const fs::path runners = Store("S_DATA/2019/SU201953");
  EXPECT_FALSE(ResultsFiles(context.DataDir).ReadResultRunners(runners, 1, 6)[0].empty());
}

// A runner file the store cannot take stops the import with its error, even when a race file
// delivered after it failed too meanwhile; runner files after it are not filed, those before it
// are.
TEST_F(Controller, ARunnerFileThatCannotBeFiledStopsTheImportWithItsError) {
  const RaceAt first{.race = 1};
  const RaceAt failing{.race = 2};
  const RaceAt after{.race = 3};
  const RaceAt local{.course = 30, .race = 4, .kind = 'A'};
  link.files = {{"SEVM20190721180001.jvd", {SeRecord(first, 1, "2015100001")}},
                {"SEVM20190721180002.jvd", {SeRecord(failing, 1, "2016100001")}},
                {"SEVM20190721180003.jvd", {SeRecord(after, 1, "2015100002")}},
                {"RAVM20190721180004.jvd", {RaRecord(local)}}};
  ImportedBefore();
  WriteFileAtomically(Store("U_DATA/2016"), "in the way");
  WriteFileAtomically(Store("T_DATA/2019"), "in the way");
  controller.Start("RACEDIFF", kOldTime, ImportOption::Normal);

  const std::string message =
      "Cannot create" + Store("U_DATA/2016").string() + " (Not a directory)";
  EXPECT_EQ(controller.Outcome().kind, ImportOutcome::Kind::RoutingFailed);
  EXPECT_THAT(view.errors, ElementsAre(message));
  const fs::path runners = Store("S_DATA/2019/SU201953");
  EXPECT_FALSE(ResultsFiles(context.DataDir).ReadResultRunners(runners, 1, 1)[0].empty());
  EXPECT_TRUE(ResultsFiles(context.DataDir).ReadResultRunners(runners, 1, 3)[0].empty());
  EXPECT_EQ(Stored("FromTime"), kOldTime);
}

// The desktop and the CLI show the store's error for a file that is there but cannot be read.
TEST_F(Controller, AnUnreadableStoreFileStopsTheImportNamingIt) {
  TwoFiles();
  ImportedBefore();
  const fs::path planted = Store("S_DATA/2019/SR201953.dat");
  fs::create_directories(planted);
  controller.Start("RACEDIFF", kOldTime, ImportOption::Normal);
  const std::string message = "Cannot read " + planted.string() + " (Is a directory)";
  EXPECT_EQ(controller.Outcome().kind, ImportOutcome::Kind::RoutingFailed);
  EXPECT_THAT(view.errors, ElementsAre(message));
  EXPECT_TRUE(fs::is_directory(planted));
  EXPECT_EQ(Stored("FromTime"), kOldTime);
  EXPECT_TRUE(view.LoggedPart("同じデータを読み込み直します"));
}

TEST_F(Controller, StatusErrorEndsTheDownloadVisibly) {
  TwoFiles();
  link.downloadCount = 2;
  link.statuses = {jv::kFileNotFound};
  ImportedBefore();
  controller.Start("RACEDIFF", kOldTime, ImportOption::Normal);
  controller.PollDownload();
  EXPECT_THAT(view.mainLog, Contains("JVStatusエラー:-503\r\n"));
  EXPECT_TRUE(view.Logged("JVStatusエラー:-503\r\n"));
  EXPECT_FALSE(view.timer);
  EXPECT_EQ(link.calls.back(), "JVClose");
  EXPECT_EQ(controller.Outcome().kind, ImportOutcome::Kind::StatusFailed);
  EXPECT_TRUE(view.LoggedPart("リカバリー"));
}

TEST_F(Controller, StartIsRefusedWhileAnImportRuns) {
  TwoFiles();
  link.downloadCount = 2;
  link.statuses = {0};
  controller.Start("RACEDIFF", kOldTime, ImportOption::Normal);
  EXPECT_TRUE(controller.Running());
  EXPECT_FALSE(controller.Start("RACEDIFF", kOldTime, ImportOption::Normal));
  EXPECT_EQ(link.calls.size(), 1u);
}

}  // namespace
}  // namespace kv::importtest

namespace kv::importtest {
namespace {

// Another process holding the store's writer lock (a plain flock, as any holder has it) until
// it is killed.
pid_t HoldStoreElsewhere(const fs::path& lockFile) {
  int ready[2];
  if (::pipe(ready) != 0) return -1;
  const pid_t child = ::fork();
  if (child == 0) {
    const int fd = ::open(lockFile.c_str(), O_RDWR | O_CREAT, 0644);
    const char byte = fd >= 0 && ::flock(fd, LOCK_EX) == 0 ? '1' : '0';
    [[maybe_unused]] ssize_t n = ::write(ready[1], &byte, 1);
    for (;;) ::pause();
  }
  ::close(ready[1]);
  char byte = '0';
  [[maybe_unused]] ssize_t n = ::read(ready[0], &byte, 1);
  ::close(ready[0]);
  return byte == '1' ? child : -1;
}

bool AnyLogHolds(const std::vector<std::string>& log, std::string_view text) {
  return std::any_of(log.begin(), log.end(),
                     [&](const std::string& line) { return line.find(text) != std::string::npos; });
}

// FromTime moved at JVOpen, then the import was killed: its mark tells the next opening where to
// start again. The mark of an import that another program runs now is not touched.
TEST_F(Controller, TheMarkOfACutImportPutsFromTimeBackWhenNobodyWrites) {
  ImportedBefore();
  settings.Write("FromTime", kNewTime);
  WriteImportMark(context.DataDir, ImportMark{kOldTime, "RACEDIFF", "20200824150000"});

  const pid_t other = HoldStoreElsewhere(StoreLockFile(context.DataDir));
  ASSERT_GT(other, 0);
  EXPECT_EQ(controller.Show().fromDate, kNewTime);
  EXPECT_TRUE(ReadImportMark(context.DataDir));
  EXPECT_FALSE(AnyLogHolds(view.log, "途中で終了"));
  ::kill(other, SIGKILL);
  ::waitpid(other, nullptr, 0);

  const ImportProposal proposal = controller.Show();
  EXPECT_EQ(proposal.fromDate, kOldTime);
  EXPECT_EQ(Stored("FromTime"), kOldTime);
  EXPECT_EQ(Stored("LastTimeBackUp"), kOldTime);
  EXPECT_FALSE(ReadImportMark(context.DataDir));
  EXPECT_TRUE(AnyLogHolds(view.log, "前回の取込み（開始 20200824150000）は途中で終了しました"));
  EXPECT_TRUE(AnyLogHolds(view.mainLog, kOldTime));
}

// A mark whose FromTime is not a time JVOpen takes, or lies after now, is damaged: the settings
// keep their FromTime, and the log says so and names the mark.
class DamagedMark : public Controller, public ::testing::WithParamInterface<const char*> {};

TEST_P(DamagedMark, KeepsTheSettingsFromTimeAndIsReported) {
  ImportedBefore();
  settings.Write("FromTime", kNewTime);
  WriteImportMark(context.DataDir, ImportMark{GetParam(), "RACEDIFF", "20200824150000"});
  EXPECT_EQ(controller.Show().fromDate, kNewTime);
  EXPECT_EQ(Stored("FromTime"), kNewTime);
  EXPECT_FALSE(ReadImportMark(context.DataDir));
  EXPECT_TRUE(AnyLogHolds(view.log, ImportMarkFile(context.DataDir).string() + " は壊れています"));
  EXPECT_TRUE(AnyLogHolds(view.mainLog, std::string("\"") + GetParam() + "\""));
}

INSTANTIATE_TEST_SUITE_P(FromTimes, DamagedMark,
                         ::testing::Values("garbage", "2019070100000", "99999999999999",
                                           "20991231235959", "20190732000000", "20190701240000",
                                           "20200824153001"),
                         [](const auto& info) { return "Mark" + std::to_string(info.index); });

TEST(MarkTime, AcceptsARealTimeUpToNow) {
  EXPECT_TRUE(IsUsableMarkTime(kOldTime, kNowText));
  EXPECT_TRUE(IsUsableMarkTime(kNowText, kNowText));
  EXPECT_FALSE(IsUsableMarkTime("20200824153001", kNowText));
  EXPECT_FALSE(IsUsableMarkTime("", kNowText));
}

// A cut import's mark that no opening took up (another program wrote the store then) is not lost
// by the next import: the opening after it still goes back to where the cut one started.
TEST_F(Controller, AMarkNotTakenUpOutlivesTheNextImport) {
  ImportedBefore();
  WriteImportMark(context.DataDir, ImportMark{kOldTime, "RACEDIFF", "20200824150000"});
  TwoFiles();
  ASSERT_TRUE(controller.Start("RACEDIFF", kNewTime, ImportOption::Normal));
  EXPECT_EQ(controller.Outcome().kind, ImportOutcome::Kind::Completed);
  ASSERT_TRUE(ReadImportMark(context.DataDir));
  EXPECT_EQ(ReadImportMark(context.DataDir)->fromTime, kOldTime);
  EXPECT_EQ(controller.Show().fromDate, kOldTime);
  EXPECT_FALSE(ReadImportMark(context.DataDir));
}

// While another program writes the store the import does not start: nothing opened, FromTime
// unchanged, the holder named.
TEST_F(Controller, AStoreInUseStopsTheImportBeforeJvOpen) {
  ImportedBefore();
  TwoFiles();
  const pid_t other = HoldStoreElsewhere(StoreLockFile(context.DataDir));
  ASSERT_GT(other, 0);
  controller.SetLockWait(std::chrono::milliseconds(50));
  ASSERT_TRUE(controller.Start("RACEDIFF", kOldTime, ImportOption::Normal));
  ::kill(other, SIGKILL);
  ::waitpid(other, nullptr, 0);
  EXPECT_EQ(controller.Outcome().kind, ImportOutcome::Kind::RoutingFailed);
  EXPECT_TRUE(std::none_of(link.calls.begin(), link.calls.end(),
                           [](const std::string& call) { return call.rfind("JVOpen", 0) == 0; }));
  EXPECT_EQ(Stored("FromTime"), kOldTime);
  ASSERT_EQ(view.errors.size(), 1u);
  EXPECT_EQ(view.errors[0].rfind("the store is in use by ", 0), 0u) << view.errors[0];
  EXPECT_FALSE(ReadImportMark(context.DataDir));
}

}  // namespace
}  // namespace kv::importtest
