#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <set>

#include "base/NameValueList.h"
#include "import/ImportFixtures.h"
#include "import/RecordRouting.h"
#include "platform/KvError.h"
#include "reftimes/RecordTimes.h"
#include "store/Calendar.h"
#include "store/JvRecord.h"
#include "store/LineFile.h"
#include "store/ResultsFiles.h"
#include "store/StoreBatch.h"
#include "store/StorePaths.h"
#include "store/StoreReport.h"

namespace kv::importtest {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

class Routing : public StoreTest {
 protected:
  RoutedAs Route(const std::string& content) {
    return RouteDeliveredFile(content, RoutingTarget{context, progress, &report}, changed);
  }
  std::vector<std::string> CalendarDays() {
    std::vector<std::string> days;
    Calendar(context.DataDir).ReadCalendar(days, CalendarFile(context.DataDir));
    return days;
  }

  StoreReport report;
  std::string changed;
};

TEST_F(Routing, FinalResultsOfTwoMeetingsWriteTwoRaceFilesAndTheCalendar) {
  RaceAt tokyo;  // 2019-07-20, course 05, meeting 3
  RaceAt kyoto = tokyo;
  kyoto.course = 8;
  kyoto.meeting = 2;
  RaceAt tokyo2 = tokyo;
  tokyo2.race = 2;
  EXPECT_EQ(Route(Join({RaRecord(tokyo), RaRecord(kyoto), RaRecord(tokyo2)})), RoutedAs::Races);

  const ResultsFiles sei(context.DataDir);
  EXPECT_EQ(sei.ReadResultRace(Store("S_DATA/2019/SR201953"), 1, 1),
            StoredLine(RaRecord(tokyo), RecordKind::RA));
  EXPECT_EQ(sei.ReadResultRace(Store("S_DATA/2019/SR201953"), 1, 2),
            StoredLine(RaRecord(tokyo2), RecordKind::RA));
  EXPECT_EQ(sei.ReadResultRace(Store("S_DATA/2019/SR201982"), 1, 1),
            StoredLine(RaRecord(kyoto), RecordKind::RA));
  const auto days = CalendarDays();
  ASSERT_EQ(days.size(), 1u);
  EXPECT_EQ(days[0].substr(0, 8), "20190720");
  EXPECT_THAT(days[0], HasSubstr("531")) << "Tokyo meeting 3 day 1";
  EXPECT_THAT(days[0], HasSubstr("821")) << "Kyoto meeting 2 day 1";
  EXPECT_EQ(progress.maxima, std::vector<int>{3});
  EXPECT_EQ(progress.steps, 3);
  EXPECT_TRUE(report.Messages().empty());
}

// Each data kind lands in its own folder and file; kinds without a destination change nothing.
TEST_F(Routing, DataKindsChooseFolderAndFile) {
  struct Case {
    char kind;
    std::string type;
    int course;
    std::vector<std::string> files;  // relative to Data, all that the store holds afterwards
  };
  const std::vector<Case> cases = {
      {'1', "RA", 5, {"R_DATA/2019/DE20190720.dat"}},
      {'2', "RA", 5, {"R_DATA/2019/DE20190720.dat"}},
      {'A', "RA", 44, {"T_DATA/2019/SL201944.dat"}},
      {'B', "RA", 5, {"F_DATA/2019/SF2019.dat"}},
      {'3', "RA", 5, {}},
      {'7',
       "SE",
       5,
       {"S_DATA/2019/SU201953.dat", "U_DATA/2016/UR2016.dat", "U_DATA/2016/UR2016.idx"}},
      {'1', "SE", 5, {"R_DATA/2019/DU20190720.dat"}},
      {'A',
       "SE",
       44,
       {"T_DATA/2019/UL201944.dat", "U_DATA/2016/UR2016.dat", "U_DATA/2016/UR2016.idx"}},
      {'B',
       "SE",
       5,
       {"F_DATA/2019/UF2019.dat", "U_DATA/2016/UR2016.dat", "U_DATA/2016/UR2016.idx"}},
      {'4', "SE", 5, {}},
  };
  for (const Case& c : cases) {
    TempDir dir;
    context.DataDir = dir.path();
    RaceAt race;
    race.kind = c.kind;
    race.course = c.course;
    Route(c.type == "RA" ? RaRecord(race) : SeRecord(race, 1, "2016104123"));
    std::vector<std::string> files;
    for (const auto& [name, bytes] : Snapshot(context.StorePath())) files.push_back(name);
    EXPECT_EQ(files, c.files) << c.type << " kind " << c.kind;
    EXPECT_TRUE(report.Messages().empty()) << report.Messages().front();
  }
}

TEST_F(Routing, LocalAndOverseasRunnersWithoutRegistrationNumberAreDropped) {
  for (char kind : {'A', 'B'}) {
    RaceAt race;
    race.kind = kind;
    race.course = kind == 'A' ? 44 : 5;
    const auto before = Snapshot(context.DataDir);
    Route(SeRecord(race, 3, "0000000000"));
    EXPECT_EQ(Snapshot(context.DataDir), before) << kind;
  }
  EXPECT_TRUE(report.Messages().empty());
}

TEST_F(Routing, RecordsThatCannotNameAFileAreReportedAndTheRestIsFiled) {
  RaceAt good;
  RaceAt badYear = good;
  badYear.date = "20X90720";
  Route(Join({SeRecord(badYear, 1, "2016104123"), SeRecord(good, 2, "20161O4124"),
              SeRecord(good, 1, "2016104123")}));
  // Neither the bad year nor the bad registration number names both files of the runner, so each
  // goes nowhere and is reported once.
  EXPECT_THAT(report.Messages(), ElementsAre(HasSubstr("year \"20X9\""),
                                             HasSubstr("registration number \"20161O4124\"")));
  const auto runners =
      ResultsFiles(context.DataDir).ReadResultRunners(Store("S_DATA/2019/SU201953"), 1, 1);
  EXPECT_FALSE(runners[0].empty());
  EXPECT_TRUE(runners[1].empty());
  std::vector<std::string> runs;
  EXPECT_EQ(ResultsFiles(context.DataDir).HorseRuns("2016104123", runs), 1);
  EXPECT_FALSE(fs::exists(Store("S_DATA/20X9")));
}

TEST_F(Routing, FolderThatCannotBeMadeStopsTheFileAndKeepsWhatWasRouted) {
  RaceAt earlier;
  earlier.date = "20180721";
  RaceAt later;  // 2019: its year folder is blocked by a plain file of that name
  WriteFileAtomically(Store("S_DATA/2019"), "not a folder");
  RaceAt afterwards = earlier;
  afterwards.race = 2;
  try {
    Route(Join({RaRecord(earlier), RaRecord(later), RaRecord(afterwards)}));
    FAIL() << "routing went on past a folder it could not make";
  } catch (const KvError& e) {
    EXPECT_EQ(std::string(e.what()),
              "Cannot create" + Store("S_DATA/2019").string() + " (Not a directory)");
  }
  const ResultsFiles sei(context.DataDir);
  EXPECT_FALSE(sei.ReadResultRace(Store("S_DATA/2018/SR201853"), 1, 1).empty());
  EXPECT_TRUE(sei.ReadResultRace(Store("S_DATA/2018/SR201853"), 1, 2).empty());
  ASSERT_EQ(CalendarDays().size(), 1u);
  EXPECT_EQ(CalendarDays()[0].substr(0, 8), "20180721");
}

// A FIFO in place of a store file stops the import with the file's name at once; it is never
// opened to wait for a writer while the import holds the store.
TEST_F(Routing, AFifoInPlaceOfAStoreFileIsRefusedAtOnce) {
  ASSERT_TRUE(MakeFolders(Store("S_DATA/2019")));
  ASSERT_EQ(::mkfifo(Store("S_DATA/2019/SR201953.dat").c_str(), 0644), 0);
  ::alarm(20);
  try {
    Route(RaRecord(RaceAt{}));
    FAIL() << "a race was filed into a FIFO";
  } catch (const KvError& e) {
    EXPECT_EQ(std::string(e.what()), "Cannot read " + Store("S_DATA/2019/SR201953.dat").string() +
                                         " (not a regular file)");
  }
  ::alarm(0);
  EXPECT_FALSE(fs::exists(CalendarFile(context.DataDir)));
}

TEST_F(Routing, JockeyCountsAndReplacementByDataKind) {
  const auto line = [](const std::string& code, int first) {
    return code + "=" + Digits(first, 6) + "000110000100001170";
  };
  // New jockeys are added whatever their kind; a known one is replaced only by kind 2.
  Route(Join({KsRecord("00666", '1', {120, 110, 100, 90, 80, 1000}),
              KsRecord("01077", '2', {5, 110, 100, 90, 80, 1000})}));
  EXPECT_EQ(Bytes(Store("kisyu.dat")),
            "00666=000120000110000100001170\r\n01077=000005000110000100001170\r\n");
  Route(Join({KsRecord("00666", '1', {999, 110, 100, 90, 80, 1000}),
              KsRecord("01077", '2', {7, 110, 100, 90, 80, 1000})}));
  EXPECT_EQ(context.JockeyList.Lines(),
            (std::vector<std::string>{line("00666", 120), line("01077", 7)}));
  EXPECT_EQ(Bytes(Store("kisyu.dat")), JoinLines(context.JockeyList.Lines()));
}

TEST_F(Routing, JockeysStartFromTheFileNotFromTheListInMemory) {
  WriteFileAtomically(Store("kisyu.dat"), "00001=000001000002000003000004\r\n");
  context.JockeyList.Assign({"99999=000000000000000000000000"});
  Route(KsRecord("00666", '1', {120, 110, 100, 90, 80, 1000}));
  EXPECT_EQ(context.JockeyList.Lines(),
            (std::vector<std::string>{"00001=000001000002000003000004",
                                      "00666=000120000110000100001170"}));
}

TEST_F(Routing, RecordTimesOfKindsOneAndTwoCollectTheChangedCourses) {
  EXPECT_EQ(Route(Join({RcRecord(5, 1600, 11, "1315"), RcRecord(9, 2000, 24, "2010", '2'),
                        RcRecord(6, 1200, 24, "1077", '3'), RcRecord(5, 1600, 11, "1320")})),
            RoutedAs::RecordTimes);
  EXPECT_EQ(changed, "59");
  RecordTimes recTime(context);
  NameValueList times;
  recTime.LoadRecordTimes(times, Store("record.dat"));
  EXPECT_EQ(times.Lines(), (std::vector<std::string>{"05160011=1315", "09200024=2010"}));
}

TEST_F(Routing, OddsGoToTheMeetingOddsFile) {
  RaceAt race;
  race.race = 3;
  EXPECT_EQ(Route(OddsRecord(race, "07201530")), RoutedAs::Odds);
  const auto lines = SplitLines(Bytes(Store("O_DATA/2019/TA201953.dat")));
  ASSERT_EQ(lines.size(), 12u);
  EXPECT_EQ(lines[2].substr(0, 12), "072015300012");

  // One file of two meetings and back, with a course that names no file between them: each record
  // reaches its own meeting's file, and the refused one is reported in its place.
  RaceAt other = race;
  other.course = 6;
  other.race = 4;
  RaceAt nowhere = race;
  nowhere.course = 11;
  RaceAt later = race;
  later.race = 5;
  EXPECT_EQ(Route(OddsRecord(other, "07201531") + OddsRecord(nowhere, "07201532") +
                  OddsRecord(later, "07201533")),
            RoutedAs::Odds);
  EXPECT_EQ(SplitLines(Bytes(Store("O_DATA/2019/TA201963.dat")))[3].substr(0, 8), "07201531");
  const auto again = SplitLines(Bytes(Store("O_DATA/2019/TA201953.dat")));
  EXPECT_EQ(again[2].substr(0, 8), "07201530");
  EXPECT_EQ(again[4].substr(0, 8), "07201533");
  ASSERT_EQ(report.Messages().size(), 1u);
  EXPECT_THAT(report.Messages()[0], HasSubstr("JRA course 01-10"));
}

TEST_F(Routing, OtherRecordTypesAreSkippedUntouched) {
  const auto before = Snapshot(context.DataDir);
  EXPECT_EQ(Route(RecordBuilder("UM", 1609).Set(3, "1")), RoutedAs::Skipped);
  EXPECT_EQ(Route(RecordBuilder("H1", 719).Set(3, "2")), RoutedAs::Skipped);  // HR: payouts
  EXPECT_EQ(Route(""), RoutedAs::Skipped);
  EXPECT_EQ(Snapshot(context.DataDir), before);
}

TEST_F(Routing, ForeignRecordsAndATrailingPartialRecordAreReportedNotFiled) {
  RaceAt race;
  // A runner record padded to the race length sits where a race record belongs.
  const std::string content = RaRecord(race) + std::string(RecordBuilder("SE", 1272).Set(3, "7")) +
                              RaRecord(race).substr(0, 300);
  Route(content);
  EXPECT_THAT(report.Messages(),
              ElementsAre(HasSubstr("record type differs"), HasSubstr("partial record")));
  EXPECT_FALSE(fs::exists(Store("S_DATA/2019/SU201953.dat")));
}

TEST(LastPayout, TakesTheLastWholeRecord) {
  const std::string first = RecordBuilder("HR", 719).Set(3, "1").Set(12, "20190720");
  const std::string second = RecordBuilder("HR", 719).Set(3, "2").Set(12, "20190721");
  EXPECT_EQ(LastPayoutRecord(first + second), second);
  EXPECT_EQ(LastPayoutRecord(first + second.substr(0, 100)), first);
  EXPECT_EQ(LastPayoutRecord(""), "");
}

// A record that one of its writers refuses is filed by none of them and reported once: a runner
// goes to neither the horse index nor its results file, a final race to neither the calendar nor
// its SR file.
struct OneVerdictCase {
  const char* name;
  std::string record;
  const char* why;
};

void PrintTo(const OneVerdictCase& c, std::ostream* out) { *out << c.name; }

class OneVerdict : public Routing, public ::testing::WithParamInterface<OneVerdictCase> {};

// Everything under `root`, folders too.
std::set<std::string> Entries(const fs::path& root) {
  std::set<std::string> entries;
  std::error_code error;
  for (const auto& item : fs::recursive_directory_iterator(root, error)) {
    entries.insert(item.path().lexically_relative(root).generic_string());
  }
  return entries;
}

TEST_P(OneVerdict, ARefusedRecordIsFiledNowhereAndReportedOnce) {
  const std::set<std::string> before = Entries(context.StorePath());
  Route(GetParam().record);
  // Neither a file nor an empty year folder.
  EXPECT_EQ(Entries(context.StorePath()), before);
  ASSERT_EQ(report.Messages().size(), 1u);
  EXPECT_THAT(report.Messages()[0], HasSubstr(GetParam().why));
}

std::vector<OneVerdictCase> OneVerdictCases() {
  RaceAt at;
  auto runner = [&](auto change, int horse = 1, std::string registration = "2016104123") {
    RaceAt r = at;
    change(r);
    return SeRecord(r, horse, registration);
  };
  auto race = [&](auto change) {
    RaceAt r = at;
    change(r);
    return RaRecord(r);
  };
  auto same = [](RaceAt&) {};
  RaceAt local = at;
  local.kind = 'A';
  local.course = 44;
  local.day = 16;
  return {
      {"HorseNumber00", runner(same, 0), "horse number is not 01-18"},
      {"HorseNumber19", runner(same, 19), "horse number is not 01-18"},
      {"Day00", runner([](RaceAt& r) { r.day = 0; }), "day of the meeting"},
      {"Day16", runner([](RaceAt& r) { r.day = 16; }), "day of the meeting is not 00-15"},
      {"RaceDate", runner([](RaceAt& r) { r.date = "20190732"; }), "race date is not a date"},
      {"CreationDate", runner([](RaceAt& r) { r.created = "2019X721"; }), "creation date"},
      {"Registration", runner(same, 1, "/x10044612"), "registration number"},
      {"LocalRunnerDay16", SeRecord(local, 1, "2016104123"), "day of the meeting is not 00-15"},
      {"RaceMonthDay", race([](RaceAt& r) { r.date = "201909XY"; }), "race date is not a date"},
      {"RaceDay00", race([](RaceAt& r) { r.day = 0; }), "day of the meeting"},
      {"FarFutureRace", race([](RaceAt& r) { r.date = "47710101"; }), "4770-11-24"},
      {"EntryMonthDay1399", race([](RaceAt& r) {
         r.kind = '1';
         r.date = "20261399";
       }),
       "month and day \"1399\" is not a date"},
  };
}

INSTANTIATE_TEST_SUITE_P(EveryRefusingField, OneVerdict, ::testing::ValuesIn(OneVerdictCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// A second run of the same records changes nothing, also when the calendar refused some.
TEST_F(Routing, OneCourseUnderTwoDayNumbersReimportsWithoutChange) {
  RaceAt first;
  RaceAt second = first;
  second.day = 2;
  const std::string delivery = Join({RaRecord(first), RaRecord(second)});
  Route(delivery);
  const auto once = Snapshot(context.StorePath());
  Route(delivery);
  Route(delivery);
  EXPECT_EQ(Snapshot(context.StorePath()), once);
  EXPECT_EQ(CalendarDays(), std::vector<std::string>{"2019072011531000000"});
}

// Jockey counts that do not fit kisyu.dat's six digits are refused, not written a digit too wide.
TEST_F(Routing, JockeyCountsThatDoNotFitAreRefused) {
  Route(Join({KsRecord("00666", '1', {1, 2, 3, 4, 5, 6}),
              KsRecord("00777", '1', {999999, 999999, 999999, 999999, 999999, 999999}),
              KsRecord("00666", '2', {1, 2, 3, 400000, 300000, 300000})}));
  EXPECT_EQ(Bytes(Store("kisyu.dat")), "00666=000001000002000003000015\r\n");
  ASSERT_EQ(report.Messages().size(), 2u);
  EXPECT_THAT(report.Messages()[0], HasSubstr("do not fit"));
}

// Record-time records that cannot be read are reported like every other refused record; those of
// tracks outside the ten JRA courses are not records of ours and pass silently.
TEST_F(Routing, UnreadableRecordTimesAreReported) {
  std::string badDistance = RcRecord(5, 2400, 11, "2221");
  badDistance.replace(95, 4, "24X0");
  std::string badTrack = RcRecord(5, 2400, 11, "2221");
  badTrack.replace(99, 2, "1A");
  Route(Join({badDistance, badTrack, RcRecord(5, 2400, 11, "2X21"), RcRecord(5, 2400, 11, "0000"),
              RcRecord(44, 1600, 23, "1372")}));
  EXPECT_THAT(report.Messages(), ElementsAre(HasSubstr("distance is not four digits"),
                                             HasSubstr("track code is not two digits"),
                                             HasSubstr("record time is not four digits"),
                                             HasSubstr("record time is zero")));
  EXPECT_THAT(report.Messages()[0], HasSubstr("MergeRecordTime"));
  EXPECT_TRUE(changed.empty());
}

// A refused runner is named in the report by its head and its name, as text.
TEST_F(Routing, ReportsShowShiftJisAsText) {
  std::string record = SeRecord({}, 19, "2016104123");
  std::string name = "\x83\x41\x83\x43";  // アイ
  while (name.size() < 36) name += "\x81\x40";
  record.replace(40, 36, name);
  Route(record);
  ASSERT_EQ(report.Messages().size(), 1u);
  EXPECT_THAT(report.Messages()[0], ::testing::EndsWith("192016104123 アイ"));
  EXPECT_EQ(report.Messages()[0].find('?'), std::string::npos) << report.Messages()[0];
}

// Files may not grow past `bytes` while this lives (a full disk, a quota): writes beyond fail.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    m_signal = std::signal(SIGXFSZ, SIG_IGN);
    getrlimit(RLIMIT_FSIZE, &m_old);
    rlimit limit = m_old;
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &m_old);
    std::signal(SIGXFSZ, m_signal);
  }

 private:
  rlimit m_old{};
  void (*m_signal)(int) = nullptr;
};

// A write that fails midway through a flush (the runner file of day 2 outgrows the limit) leaves
// the whole store as it was at the last flush: the race file does not gain day 2 while the
// calendar and the horse index lack it. The batch still holds everything and writes it all later.
TEST_F(Routing, AWriteThatFailsMidwayLeavesTheStoreAsAtTheLastFlush) {
  auto route = [&](StoreBatch& batch, const std::string& content) {
    RouteDeliveredFile(content, RoutingTarget{context, progress, &report, &batch}, changed);
  };
  StoreBatch first(context.DataDir, &report);
  route(first, RaRecord({}));
  route(first, SeRecord({}, 1, "2016104123"));
  first.Flush();
  const auto lastFlush = Snapshot(context.StorePath());

  RaceAt day2;
  day2.date = "20190721";
  day2.day = 2;
  std::vector<std::string> runners;
  for (int horse = 1; horse <= 18; ++horse) {
    runners.push_back(SeRecord(day2, horse, "20161042" + Digits(horse, 2)));
  }
  StoreBatch second(context.DataDir, &report);
  route(second, RaRecord(day2));
  route(second, Join(runners));
  try {
    FileSizeLimit limit(6000);  // the race file fits, the runner file of two days does not
    second.Flush();
    FAIL() << "the limit did not bite";
  } catch (const KvError& e) {
    EXPECT_THAT(e.what(), HasSubstr("SU201953.dat"));
  }
  EXPECT_EQ(Snapshot(context.StorePath()), lastFlush);

  second.Flush();
  EXPECT_EQ(CalendarDays().size(), 2u);
  std::vector<std::string> runs;
  EXPECT_EQ(ResultsFiles(context.DataDir).HorseRuns("2016104218", runs), 1);
  EXPECT_FALSE(
      ResultsFiles(context.DataDir).ReadResultRace(Store("S_DATA/2019/SR201953"), 2, 1).empty());
  EXPECT_TRUE(report.Messages().empty());
}

}  // namespace
}  // namespace kv::importtest
