// The import end to end: delivered files in a source folder, the folder-backed JV-Link, the
// controller and the store, in process and through kelvane-cli.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stdio.h>
#include <sys/wait.h>

#include <optional>
#include <thread>

#include "import/ImportController.h"
#include "import/ImportFixtures.h"
#include "import/ScriptedLink.h"
#include "jvlink/FolderJvLink.h"
#include "store/Calendar.h"
#include "store/JvRecord.h"
#include "store/ResultsFiles.h"
#include "store/StorePaths.h"
#include "support/CliRunner.h"

namespace kv::importtest {
namespace {

using ::testing::Contains;
using ::testing::HasSubstr;

constexpr const char* kSoftwareId = "1234567890/12345/KELV/Ver1.20";

// One race day of a small delivery: `races` races of Tokyo meeting 3, four runners each, plus one
// jockey and one record time.
struct DeliveryDay {
  std::string date;
  int day;
  std::string timestamp;  // of the day's files
  int races = 3;
};

std::vector<std::string> DayRaces(const DeliveryDay& d) {
  std::vector<std::string> records;
  for (int race = 1; race <= d.races; ++race) {
    records.push_back(RaRecord(RaceAt{.date = d.date, .day = d.day, .race = race}));
  }
  return records;
}

std::vector<std::string> DayRunners(const DeliveryDay& d) {
  std::vector<std::string> records;
  for (int race = 1; race <= d.races; ++race) {
    for (int horse = 1; horse <= 4; ++horse) {
      records.push_back(SeRecord(RaceAt{.date = d.date, .day = d.day, .race = race}, horse,
                                 "20161" + Digits(race * 10 + horse, 5)));
    }
  }
  return records;
}

void WriteDay(const fs::path& source, const DeliveryDay& d) {
  WriteFileAtomically(source / ("RAVM" + d.date + d.timestamp + ".jvd"), Join(DayRaces(d)));
  WriteFileAtomically(source / ("SEVM" + d.date + d.timestamp + ".jvd"), Join(DayRunners(d)));
  WriteFileAtomically(source / ("KSVM" + d.timestamp + ".jvd"),
                      KsRecord("00666", '2', {120 + d.day, 110, 100, 90, 80, 1000}));
  WriteFileAtomically(source / ("RCVM" + d.timestamp + ".jvd"),
                      RcRecord(5, 1600, 11, d.day == 1 ? "1330" : "1315"));
}

const DeliveryDay kFirst{"20190720", 1, "20190721180000"};
const DeliveryDay kSecond{"20190727", 3, "20190728180000"};

class EndToEnd : public StoreTest {
 protected:
  EndToEnd() : source(temp.path() / "source") {
    fs::create_directories(source);
    settings.Write(kJvLinkSourceSetting, source.string());
    EXPECT_EQ(link.JVInit(kSoftwareId), jv::kOk);
  }

  // Opens the dialog's controller and runs one import to its end, as the 10 ms timer would.
  const ImportOutcome& Import(std::optional<ImportOption> option = std::nullopt) {
    view = RecordingView();
    const ImportProposal proposal = controller.Show();
    const ImportOption chosen = option.value_or(proposal.checked);
    controller.Start(proposal.dataSpec.empty() ? "RACEDIFF" : proposal.dataSpec,
                     option ? controller.FromDateFor(*option) : proposal.fromDate, chosen);
    for (int tick = 0; controller.TimerRunning() && tick < 100000; ++tick) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      controller.PollDownload();
    }
    return controller.Outcome();
  }
  std::map<std::string, std::string> StoreFiles() const { return Snapshot(context.StorePath()); }

  fs::path source;
  MemorySettingsStore settings;
  FolderJvLink link{settings, JvCacheFolder(context.DataDir)};
  ImportState state;
  RecordingView view;
  ImportController controller{
      link, settings, context, progress, view, state, [] { return LocalNow(); }};
};

TEST_F(EndToEnd, ImportFilesTheDeliveryAndAgainChangesNoByte) {
  WriteDay(source, kFirst);
  ASSERT_EQ(Import(ImportOption::FullSetup).kind, ImportOutcome::Kind::Completed);
  EXPECT_THAT(view.mainLog, Contains("ReadCount:4, DownloadCount:4\r\n"));
  EXPECT_EQ(controller.Outcome().filesRead, 4);
  EXPECT_EQ(settings.Read("FromTime").value_or(""), kFirst.timestamp);

  const ResultsFiles sei(context.DataDir);
  const fs::path races = Store("S_DATA/2019/SR201953");
  const auto delivered = DayRaces(kFirst);
  for (int race = 1; race <= 3; ++race) {
    EXPECT_EQ(sei.ReadResultRace(races, 1, race), StoredLine(delivered[race - 1], RecordKind::RA));
  }
  const auto runners = sei.ReadResultRunners(Store("S_DATA/2019/SU201953"), 1, 2);
  EXPECT_EQ(runners[3], StoredLine(DayRunners(kFirst)[7], RecordKind::SE));
  std::vector<std::string> runs;
  EXPECT_EQ(sei.HorseRuns("2016100024", runs), 1);
  std::vector<std::string> days;
  Calendar(context.DataDir).ReadCalendar(days, CalendarFile(context.DataDir));
  ASSERT_EQ(days.size(), 1u);
  EXPECT_EQ(days[0].substr(0, 8), "20190720");
  EXPECT_EQ(context.JockeyList.Value("00666"), "000121000110000100001170");
  EXPECT_EQ(context.RecordTimeList.Value("05160011"), "1330");
  EXPECT_EQ(state.changedCourses, "5");

  // The same delivery again, from the first day on, from the cache this time.
  const auto before = StoreFiles();
  ASSERT_EQ(Import(ImportOption::FullSetup).kind, ImportOutcome::Kind::Completed);
  EXPECT_THAT(view.mainLog, Contains("ReadCount:4, DownloadCount:0\r\n"));
  EXPECT_EQ(StoreFiles(), before);
}

TEST_F(EndToEnd, ALaterDeliveryAddsOnlyItsNewData) {
  WriteDay(source, kFirst);
  ASSERT_EQ(Import(ImportOption::FullSetup).kind, ImportOutcome::Kind::Completed);
  const auto before = StoreFiles();

  WriteDay(source, kSecond);
  ASSERT_EQ(Import().kind, ImportOutcome::Kind::Completed);  // normal data from FromTime
  EXPECT_THAT(view.mainLog, Contains("ReadCount:4, DownloadCount:4\r\n"));
  EXPECT_FALSE(view.LoggedPart(kFirst.timestamp + ".jvd"));
  EXPECT_EQ(settings.Read("FromTime").value_or(""), kSecond.timestamp);

  const ResultsFiles sei(context.DataDir);
  const fs::path races = Store("S_DATA/2019/SR201953");
  for (int race = 1; race <= 3; ++race) {
    EXPECT_EQ(sei.ReadResultRace(races, 1, race),
              StoredLine(DayRaces(kFirst)[race - 1], RecordKind::RA));
    EXPECT_EQ(sei.ReadResultRace(races, 3, race),
              StoredLine(DayRaces(kSecond)[race - 1], RecordKind::RA));
  }
  std::vector<std::string> runs;
  EXPECT_EQ(sei.HorseRuns("2016100024", runs), 2);
  // Race lines of day 1 keep their bytes: the file grew by day 3's lines and nothing else.
  const std::string oldRaces = before.at("S_DATA/2019/SR201953.dat");
  EXPECT_EQ(StoreFiles().at("S_DATA/2019/SR201953.dat").substr(0, oldRaces.size()), oldRaces);
  EXPECT_EQ(context.RecordTimeList.Value("05160011"), "1315");
}

TEST_F(EndToEnd, ARecordCutShortStopsTheImportAndKeepsWhatWasFiled) {
  WriteDay(source, kFirst);
  ASSERT_EQ(Import(ImportOption::FullSetup).kind, ImportOutcome::Kind::Completed);
  const auto before = StoreFiles();

  // Day 3's runner file loses the last bytes of its last record.
  WriteDay(source, kSecond);
  const fs::path runners = source / ("SEVM" + kSecond.date + kSecond.timestamp + ".jvd");
  const std::string bytes = Bytes(runners);
  WriteFileAtomically(runners, bytes.substr(0, bytes.size() - 100));
  const ImportOutcome& outcome = Import();
  EXPECT_EQ(outcome.kind, ImportOutcome::Kind::ReadFailed);
  EXPECT_EQ(outcome.message,
            "JVReadエラー:-403 FileName: SEVM20190727" + kSecond.timestamp +
                ".jvd offset 6105: record type \"SE\" needs 555 bytes, 455 are left");
  EXPECT_TRUE(view.LoggedPart("リカバリー"));
  EXPECT_TRUE(view.LoggedPart("20190721180000 に戻せます"));
  // Every file is still there; nothing of the broken runner file reached the runner lines or the
  // horse index, while the files delivered before it were filed.
  const auto after = StoreFiles();
  for (const auto& [name, content] : before) EXPECT_TRUE(after.count(name)) << name;
  for (const char* name : {"S_DATA/2019/SU201953.dat", "U_DATA/2016/UR2016.idx"}) {
    EXPECT_EQ(after.at(name), before.at(name)) << name;
  }
  EXPECT_EQ(context.JockeyList.Value("00666"), "000123000110000100001170");
  EXPECT_FALSE(
      ResultsFiles(context.DataDir).ReadResultRace(Store("S_DATA/2019/SR201953"), 3, 1).empty());
}

TEST_F(EndToEnd, LettersWhereDigitsBelongAreListedAndTheRestIsFiled) {
  WriteDay(source, kFirst);
  const fs::path runners = source / ("SEVM" + kFirst.date + kFirst.timestamp + ".jvd");
  std::string bytes = Bytes(runners);
  bytes.replace(555 + 11, 4, "2O19");  // the second runner's year
  WriteFileAtomically(runners, bytes);
  const ImportOutcome& outcome = Import(ImportOption::FullSetup);
  EXPECT_EQ(outcome.kind, ImportOutcome::Kind::Completed);
  EXPECT_EQ(outcome.refusedRecords, 1u);  // one record, one report: filed nowhere
  EXPECT_TRUE(view.Logged("登録できないレコードを 1 件読み飛ばしました"));
  EXPECT_TRUE(view.LoggedPart("year \"2O19\" is not 4 digits"));
  const auto slots =
      ResultsFiles(context.DataDir).ReadResultRunners(Store("S_DATA/2019/SU201953"), 1, 1);
  EXPECT_FALSE(slots[0].empty());
  EXPECT_TRUE(slots[1].empty());
  EXPECT_FALSE(slots[2].empty());
}

// A file named with 14 digits that are no time would become FromTime, and every later import
// would be refused (-112): it is passed over, named in the log, and FromTime follows the files
// read.
TEST_F(EndToEnd, AFileWhoseNameHoldsNoValidTimeIsSkippedAndNamed) {
  WriteDay(source, kFirst);
  const std::string bad = "RAVM20190720_99999999999999.jvd";
  WriteFileAtomically(source / bad, Join(DayRaces(kFirst)));
  EXPECT_EQ(Import(ImportOption::FullSetup).kind, ImportOutcome::Kind::Completed);
  EXPECT_TRUE(view.LoggedPart(bad));
  EXPECT_EQ(settings.Read("FromTime").value_or(""), kFirst.timestamp);
  EXPECT_EQ(Import().kind, ImportOutcome::Kind::NoData);
  EXPECT_TRUE(view.LoggedPart(bad));
}

// Runs kelvane-cli with its settings under `config`, error output included.
CliRun RunCli(const fs::path& config, const std::string& args) {
  return kv::RunCli(args, "XDG_CONFIG_HOME=" + ShellQuote(config.string()), CliStderr::Merge);
}

TEST_F(EndToEnd, CommandLineImport) {
  ASSERT_TRUE(fs::exists(KELVANE_CLI_PATH)) << "build kelvane-cli first";
  const fs::path config = temp.path() / "config";
  const fs::path home = temp.path() / "home";
  const std::string homeArg = "--home '" + home.string() + "' ";
  WriteDay(source, kFirst);

  CliRun run = RunCli(config, homeArg + "import");
  EXPECT_EQ(run.status, 1);
  EXPECT_THAT(run.out, HasSubstr("no JV-Link source folder is set"));
  EXPECT_EQ(RunCli(config, homeArg + "import --setup --quick-setup").status, 2);
  EXPECT_EQ(RunCli(config, homeArg + "import --from 2019").status, 2);

  run = RunCli(config, homeArg + "import --setup --source '" + source.string() + "'");
  EXPECT_EQ(run.status, 0) << run.out;
  EXPECT_THAT(run.out, HasSubstr("JVOpen正常終了:0\nKSVM" + kFirst.timestamp +
                                 ".jvd\nRAVM20190720" + kFirst.timestamp + ".jvd\n"));
  EXPECT_THAT(run.out, HasSubstr("JVRead EndOfFile :0\nJVClose正常終了:0\n終了 "));
  EXPECT_EQ(run.out.find('\r'), std::string::npos) << "no progress bar on a pipe";
  EXPECT_TRUE(fs::exists(home / "Data/S_DATA/2019/SR201953.dat"));
  EXPECT_TRUE(fs::exists(home / "Data/calendar.dat"));

  // The stored source and FromTime carry the next import: nothing newer yet.
  run = RunCli(config, homeArg + "import");
  EXPECT_EQ(run.status, 0) << run.out;
  EXPECT_THAT(run.out, HasSubstr("該当データなし"));
  // A start time past every delivery finds nothing and must not become the stored FromTime, or
  // the next normal import would pass over the second day.
  run = RunCli(config, homeArg + "import --from 20300101000000");
  EXPECT_EQ(run.status, 0) << run.out;
  EXPECT_THAT(run.out, HasSubstr("該当データなし"));

  WriteDay(source, kSecond);
  const fs::path runners = source / ("SEVM" + kSecond.date + kSecond.timestamp + ".jvd");
  WriteFileAtomically(runners, Bytes(runners).substr(0, 1000));
  run = RunCli(config, homeArg + "import");
  EXPECT_EQ(run.status, 1);
  // Said once, with what is wrong where.
  EXPECT_THAT(run.out,
              HasSubstr("JVReadエラー:-403\nFileName: SEVM" + kSecond.date + kSecond.timestamp +
                        ".jvd\noffset 555: record type \"SE\" needs 555 bytes, 445 are "
                        "left\n"));
  EXPECT_EQ(run.out.find("JVReadエラー"), run.out.rfind("JVReadエラー")) << run.out;
}

}  // namespace
}  // namespace kv::importtest
