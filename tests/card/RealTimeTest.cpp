#include <gtest/gtest.h>

#include "card/OddsLine.h"
#include "card/RealTime.h"
#include "jvlink/FolderJvLink.h"
#include "platform/FileIo.h"
#include "store/OddsStore.h"
#include "support/RecordBuilder.h"
#include "support/TempDir.h"

namespace kv {
namespace {

namespace fs = std::filesystem;

constexpr const char* kKey = "2019072010020203";

// Counts the message-loop turns a read gives.
class YieldCounter final : public Progress {
 public:
  void SetMax(int) override {}
  void Step() override {}
  void Yield() override { ++yields; }
  void SetStatusText(std::string_view) override {}
  int yields = 0;
};

std::string OddsRecord(const std::string& key, const std::string& time, const std::string& win) {
  return RecordBuilder("O1", 962).Set(3, "1").Set(12, key).Set(28, time).Set(46, win);
}
std::string PayoutRecord(const std::string& key, const std::string& winner) {
  return RecordBuilder("HR", 719).Set(3, "1").Set(12, key).Set(103, winner).bytes();
}
// A flash runner record: data kind, race date and number, jockey, abnormality, finish.
std::string FlashRunner(char kind, const std::string& date, int race, const std::string& jockey,
                        int abnormal, int finish) {
  return RecordBuilder("SE", 555)
      .Set(3, std::string(1, kind))
      .Set(12, date)
      .Set(20, "100202")
      .SetNumber(26, race, 2)
      .Set(297, jockey)
      .SetNumber(332, abnormal, 1)
      .SetNumber(335, finish, 2);
}

// A source folder with real-time deliveries, a home folder holding Data/, and a folder-backed
// link over them.
class RealTimeTest : public ::testing::Test {
 protected:
  RealTimeTest() : source(temp.path() / "source"), home(temp.path() / "home") {
    fs::create_directories(source);
    fs::create_directories(home);
    settings.Write(kJvLinkSourceSetting, source.string());
    link = std::make_unique<FolderJvLink>(settings, JvCacheFolder(home));
    EXPECT_EQ(link->JVInit("1234567890/12345/KELV/Ver1.20"), jv::kOk);
    race.RaceLine = RecordBuilder("RA", 1272).Set(12, kKey).bytes();
    context.DataDir = home;
  }

  void Deliver(const std::string& spec, const std::string& key, const std::string& name,
               const std::vector<std::string>& records) {
    std::string bytes;
    for (const std::string& record : records) bytes += record;
    ASSERT_TRUE(MakeFolders(source / "realtime" / spec / key));
    WriteFileAtomically(source / "realtime" / spec / key / name, bytes);
  }
  // No delivery is left open: a new real-time open is accepted.
  bool Closed() {
    const int result = link->JVRTOpen("0B31", "2000010101010101");
    link->JVClose();
    return result != jv::kStillOpen;
  }

  TempDir temp;
  fs::path source, home;
  MemorySettingsStore settings;
  std::unique_ptr<FolderJvLink> link;
  MeetingRace race;
  ProgramContext context;
  FlashState state;
  YieldCounter progress;
};

TEST_F(RealTimeTest, OddsAreStoredThenReadBackFromTheStore) {
  Deliver("0B31", kKey, "O11_20190720143500.jvd", {OddsRecord(kKey, "07201435", "0029")});
  EXPECT_TRUE(RealTimeOdds(*link, home, race, state, progress));
  EXPECT_TRUE(Closed());
  const std::string line = RaceOddsLine(home, race);
  EXPECT_EQ(OddsStatusText(line), "14:35 現在");
  EXPECT_EQ(OddsCell(OddsField(line, 1)).text, "2.9  ");
  // One turn of the message loop before every read: the record, the file's end, the last read.
  EXPECT_EQ(progress.yields, 3);

  // Without real-time odds the open fails and the line stored earlier still shows.
  fs::remove_all(source / "realtime");
  EXPECT_FALSE(RealTimeOdds(*link, home, race, state, progress));
  EXPECT_EQ(RaceOddsLine(home, race), line);
  EXPECT_TRUE(Closed());
}

TEST_F(RealTimeTest, ReadKeepsTheLastPayoutAndFailsOnOtherFiles) {
  const std::string first = PayoutRecord(kKey, "05"), last = PayoutRecord(kKey, "07");
  Deliver("0B12", kKey, "HR1_20190720150000.jvd", {first, last});
  ASSERT_EQ(OpenFlash(*link, home, race, state, progress), jv::kOk);
  EXPECT_FALSE(Closed());  // the caller closes after the window
  link->JVClose();
  EXPECT_EQ(state.FlashKey, kKey);
  EXPECT_EQ(state.FlashOpenResult, jv::kOk);
  EXPECT_TRUE(state.FlashReadResult);
  EXPECT_EQ(state.PayoutRecord, last);

  // A flash race file besides the payouts: the read fails, the payout is still taken.
  Deliver("0B12", kKey, "RA6_20190720150100.jvd", {RecordBuilder("RA", 1272).Set(3, "6")});
  Deliver("0B12", kKey, "HR1_20190720150200.jvd", {first});
  ASSERT_EQ(OpenFlash(*link, home, race, state, progress), jv::kOk);
  link->JVClose();
  EXPECT_FALSE(state.FlashReadResult);
  EXPECT_EQ(state.PayoutRecord, first);
}

TEST_F(RealTimeTest, FailedFlashOpenKeepsTheEarlierPayout) {
  state.PayoutRecord = PayoutRecord(kKey, "05");
  EXPECT_EQ(OpenFlash(*link, home, race, state, progress), jv::kNoData);
  EXPECT_EQ(state.FlashOpenResult, jv::kNoData);
  EXPECT_EQ(state.FlashKey, kKey);
  EXPECT_EQ(state.PayoutRecord, PayoutRecord(kKey, "05"));
  EXPECT_TRUE(Closed());
}

TEST_F(RealTimeTest, DayTallyCountsTheDaysFlashRunners) {
  const std::string day = "20190720";
  Deliver(
      "0B12", day, "SE6_20190720160000.jvd",
      {FlashRunner('6', day, 3, "00001", 0, 1), FlashRunner('5', day, 10, "00001", 0, 4),
       FlashRunner('7', day, 5, "00002", 0, 2),
       // did not start: no ride, not even a line for the jockey, but the race number counts
       FlashRunner('6', day, 11, "00003", 1, 0), FlashRunner('6', day, 11, "00004", 3, 0),
       // another day, and an entries record of the day: neither counts
       FlashRunner('6', "20190721", 12, "00001", 0, 1), FlashRunner('2', day, 12, "00001", 0, 1)});
  Deliver("0B12", day, "HR1_20190720160100.jvd", {PayoutRecord("2019072010020212", "05")});
  ASSERT_EQ(link->JVRTOpen("0B12", day), jv::kOk);
  NameValueList tally;
  EXPECT_EQ(FlashDayTally(*link, tally, day, progress), 11);
  link->JVClose();
  EXPECT_EQ(tally.Lines(), (std::vector<std::string>{"00001=001000000001", "00002=000001000000"}));
}

TEST_F(RealTimeTest, KisyuWalksBackFromTheDayBeforeOverConsecutiveFlashDays) {
  // The race day itself has no flash results yet; the three days before it have, with a gap.
  for (const char* day : {"20190720", "20190719", "20190717"}) {
    Deliver("0B12", day, "SE6_20190720160000.jvd",
            {FlashRunner('6', day, day[7] == '0' ? 9 : 12, "00001", 0, 1)});
  }
  context.ThisWeekTally.Add("09999=009000000000");
  EXPECT_EQ(RealTimeKisyu(*link, context, "20190721", state, progress), 9);
  EXPECT_EQ(state.TallyDate, "20190720");
  EXPECT_EQ(state.TallyRaces, 9);
  EXPECT_EQ(context.ThisWeekDayCount, 2);
  EXPECT_EQ(context.ThisWeekTally.Lines(), (std::vector<std::string>{"00001=002000000000"}));
  EXPECT_TRUE(Closed());

  // From the race day itself when it has flash results.
  EXPECT_EQ(RealTimeKisyu(*link, context, "20190719", state, progress), 12);
  EXPECT_EQ(state.TallyDate, "20190719");
  EXPECT_EQ(context.ThisWeekDayCount, 1);
  EXPECT_TRUE(Closed());
}

TEST_F(RealTimeTest, KisyuWithoutFlashResultsTalliesNothing) {
  Deliver("0B12", "20190718", "SE6_20190718160000.jvd",
          {FlashRunner('6', "20190718", 4, "00001", 0, 1)});
  context.ThisWeekTally.Add("09999=009000000000");
  context.ThisWeekDayCount = 3;
  EXPECT_EQ(RealTimeKisyu(*link, context, "20190721", state, progress), 0);
  EXPECT_EQ(state.TallyDate, "20190721");
  EXPECT_EQ(state.TallyRaces, 0);
  EXPECT_EQ(context.ThisWeekDayCount, 0);
  EXPECT_TRUE(context.ThisWeekTally.Empty());
  EXPECT_TRUE(Closed());
}

}  // namespace
}  // namespace kv
