#include <gtest/gtest.h>

#include "card/CardStoreFixture.h"
#include "meetings/CsvBatch.h"
#include "meetings/MeetingDay.h"
#include "meetings/MeetingLoad.h"
#include "platform/KvError.h"

namespace kv {
namespace {

using namespace cardtest;

std::string Name(const std::string& name) { return name + std::string(36 - name.size(), ' '); }

// The fixture's card race with one more runner (horse number 5, no past runs, 4th), so that
// horse number 4 is an element that no runner line filled.
class CsvBatchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    StoreWriter(context.DataDir).Runner({kCardRaceKey, 5, 6, "2021100005", "1350", 350, 4, "ECHO"});
    LoadDay();
  }

  void LoadDay() {
    context.CurrentMeetingDay = MeetingDay{};
    context.CurrentMeetingDay.Line = "2024012011616000000";
    ASSERT_TRUE(ParseMeetingDay(context.CurrentMeetingDay));
    LoadMeetingDay(context.DataDir, context.CurrentMeetingDay);
  }

  std::vector<RaceRunner>& CardRunners() {
    return *context.CurrentMeetingDay.Courses[0].Races[10].Horses;
  }

  FixtureContext fixture;
  ProgramContext& context = fixture.context;
  CardReadCache cache;
  NoProgress progress;
};

const std::string kRace = "06,1,6,18,1600,13,005, ,";

TEST(CsvBatchHeader, ExactShiftJisBytes) {
  const std::string& header = CsvHeaderLine();
  EXPECT_EQ(header.substr(0, 9), "\x8f\xea,\x89\xf1,\x93\xfa,");  // 場,回,日,
  EXPECT_NE(header.find(",\x82\x66,"), std::string::npos);        // full-width Ｇ
  EXPECT_NE(header.find(",T\xc3N,T\xc3M,T\xc3"
                        "A,D\xc3N,"),
            std::string::npos);                           // Tﾃ..., half-width
  EXPECT_NE(header.find(",T\xb1N,"), std::string::npos);  // Tｱ
  EXPECT_TRUE(
      std::string_view(header).ends_with(",LeA,HoN,HoM,HoA,UD,TyN,TyM,TyA,THN,THM,THA,Loss"));
  EXPECT_EQ(std::count(header.begin(), header.end(), ','), 43);
  EXPECT_EQ(header.find('\r'), std::string::npos);
}

TEST_F(CsvBatchTest, WritesOneLinePerRunnerAndTheSameBytesTwice) {
  MakeFolders(context.CsvDir);
  BatchResult result = BatchDay(context, true, progress, cache);
  EXPECT_EQ(result.Status, BatchStatus::Written);
  EXPECT_EQ(result.File, context.CsvDir / "20240120.csv");
  EXPECT_EQ(result.RunnerLines, 4u);

  const std::string expected =
      CsvHeaderLine() + "\r\n" + kRace + "1,1," + Name("ALPHA") +
      ",3,350,350,350,0,0,0,342,342,342,0,0,0,965,965,965,960,960,960,972,972,972,962,962,962, "
      ",994,994,994,984,984,984,1010\r\n" +
      kRace + "5,2," + Name("BRAVO") +
      ",2,345,345,354,0,0,0,340,320,334,0,0,0,979,979,941,965,991,973,977,978,976,973,974,972, "
      ",1005,1005,1002,1000,1000,998,1004\r\n" +
      kRace + "8,3," + Name("CHARLIE") +
      ",1,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0, ,0,0,0,0,0,0,0\r\n" + kRace + "6,5," +
      Name("ECHO") + ",4,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0, ,0,0,0,0,0,0,0\r\n";
  auto bytes = ReadFileBytes(result.File);
  ASSERT_TRUE(bytes.has_value());
  EXPECT_EQ(*bytes, expected);

  // The figures stay on the runners of the day; a runner without runs has the all-zero texts.
  EXPECT_EQ(CardRunners()[1].Hosei, 1004);
  EXPECT_EQ(CardRunners()[2].PerfText, " 000000000000");
  EXPECT_EQ(CardRunners()[2].RaceFinish, 1);

  // A second batch over the same loaded day, and one over a freshly loaded day, give the same
  // bytes again.
  BatchDay(context, true, progress, cache);
  EXPECT_EQ(*ReadFileBytes(result.File), expected);
  LoadDay();
  CardReadCache fresh;
  BatchDay(context, true, progress, fresh);
  EXPECT_EQ(*ReadFileBytes(result.File), expected);
}

TEST_F(CsvBatchTest, WithoutTheTickOrTheFolder) {
  EXPECT_EQ(BatchDay(context, true, progress, cache).Status, BatchStatus::NoCsvFolder);
  EXPECT_EQ(CardRunners()[0].TenText, "");  // nothing was computed

  MakeFolders(context.CsvDir);
  EXPECT_EQ(BatchDay(context, false, progress, cache).Status, BatchStatus::Computed);
  EXPECT_EQ(CardRunners()[0].TenText, "350000350000350000");
  EXPECT_FALSE(std::filesystem::exists(context.CsvDir / "20240120.csv"));
}

// The file is named after the loaded day; a day text that is not a date must not steer where
// the batch writes.
TEST_F(CsvBatchTest, ADayThatIsNotADateNamesNoFile) {
  MakeFolders(context.CsvDir);
  // Both planted names stay inside the test's own folder.
  const std::filesystem::path absolute = context.UserDir / "abs";
  for (const std::string& date :
       {std::string("../xx"), absolute.string(), std::string("2024012"), std::string("202401200"),
        std::string("20240230"), std::string("2024O120"), std::string()}) {
    SCOPED_TRACE(date);
    context.CurrentMeetingDay.Date = date;
    EXPECT_THROW(CsvFileOf(context), KvError);
    EXPECT_THROW(BatchDay(context, true, progress, cache), KvError);
    EXPECT_FALSE(std::filesystem::exists(context.UserDir / "xx.csv"));
    EXPECT_FALSE(std::filesystem::exists(context.UserDir / "abs.csv"));
    EXPECT_TRUE(std::filesystem::is_empty(context.CsvDir));
  }
  context.CurrentMeetingDay.Date = "20240229";
  EXPECT_EQ(CsvFileOf(context), context.CsvDir / "20240229.csv");
}

TEST_F(CsvBatchTest, LinesGatheredBeforeAnErrorAreStillWritten) {
  // Race 12 has a runner whose horse-index entry points past the end of the run-list file.
  StoreWriter store(context.DataDir);
  store.Race(RaceSpec("2024012006010612", 1200, 24, "005"));
  store.Runner({"2024012006010612", 1, 1, "2021100099", "1120", 360, 1, "BROKEN"}, false);
  auto pair = HorseIndexName(context.DataDir, "2021100099");
  AppendToFile(pair->string() + ".idx", std::string("\x10\x00\x99\x00\xff", 5));
  LoadDay();
  MakeFolders(context.CsvDir);

  EXPECT_THROW(BatchDay(context, true, progress, cache), KvError);
  auto bytes = ReadFileBytes(context.CsvDir / "20240120.csv");
  ASSERT_TRUE(bytes.has_value());
  EXPECT_EQ(std::count(bytes->begin(), bytes->end(), '\n'), 5);  // header and race 11's runners
  EXPECT_EQ(bytes->find("BROKEN"), std::string::npos);
}

TEST(CsvBatchLine, StoredTextsCannotShiftTheColumns) {
  MeetingRace race;
  race.CourseCode = "06";
  race.Grade = "A";
  RaceRunner horse;
  horse.HorseName = "BAD,NAME\r\n";
  horse.RaceFinish = -1;
  std::string line = CsvRunnerLine(race, horse);
  EXPECT_EQ(std::count(line.begin(), line.end(), ','), 43);
  EXPECT_NE(line.find(",BAD NAME  ,0,"), std::string::npos);
}

}  // namespace
}  // namespace kv
