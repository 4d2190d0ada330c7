/*
 * Checks how a parsed day line is filled with races and runners from the store's files, and how
 * the block of meeting days before a given day is rebuilt and tallied by jockey. Each test writes
 * records to its own temporary FixtureStore, parses a day line and then loads it, since the line
 * decides which courses can receive races. Races sit at race number minus one. Drawn runners sit
 * at horse number minus one, undrawn ones in file order. A file that is absent is reported by name
 * while the rest of the day still loads.
 */
#include <gtest/gtest.h>

#include "meetings/MeetingDay.h"
#include "meetings/MeetingLoad.h"
#include "meetings/MeetingStoreFixture.h"
#include "meetings/PrevWeek.h"
#include "meetings/RaceGrid.h"
#include "store/EntriesFiles.h"
#include "store/JvRecord.h"

namespace kv {
namespace {

using meetings_test::FixtureStore;
using meetings_test::RaceId;
using meetings_test::RaceSpec;
using meetings_test::RunnerSpec;

// Uses EXPECT because a fatal ASSERT can't be used in a function that returns a value; after a bad
// line the test goes on with a day without courses.
MeetingDay DayOf(const std::string& line) {
  MeetingDay day;
  day.Line = line;
  EXPECT_TRUE(ParseMeetingDay(day)) << line;
  return day;
}

// Lists the horse numbers in slot order, with 0 for an empty or undrawn slot. Horses is
// dereferenced unchecked, so it must point to a list even for a race without runners.
std::vector<int> Numbers(const MeetingRace& race) {
  std::vector<int> numbers;
  for (const RaceRunner& h : *race.Horses) numbers.push_back(h.Umaban);
  return numbers;
}

// 20 July 2019: 福島 2回7日 in slot 0 and 函館 2回1日 in slot 2.
class ResultsDay : public ::testing::Test {
 protected:
  void SetUp() override {
    for (int race = 1; race <= 12; ++race) {
      // Only race 11 has a name and only race 1 has class 703, so those two can be told from their
      // neighbours.
      store.ResultRace({Fukushima(race), '1', race == 11 ? "テレビユー福島賞" : "", "17", "1800",
                        "13", race == 1 ? "703" : "005"});
    }
    store.ResultRace({Hakodate(1), '1', "", "24", "1000", "11", "701"});
    // Day 1 of the 函館 meeting says another date: it is not this day's race.
    RaceSpec other{Hakodate(2), '1', "", "24", "1700", "13", "005"};
    // Only the date differs from a true race 2 of this meeting day, so a loader matching just
    // course, meeting, day and race number would wrongly accept it.
    other.Id.Date = "20190721";
    store.ResultRace(other);
    // Written out of order and without number 3, so the test shows placement by horse number. The
    // bracket is (horse + 1) / 2, which gives 2 for horse 4.
    for (int horse : {4, 1, 2}) {
      RunnerSpec runner{Fukushima(11), horse, (horse + 1) / 2, "201610000" + std::to_string(horse)};
      runner.JockeyCode = "0100" + std::to_string(horse);
      store.ResultRunner(runner);
    }
    store.ResultRunner({Hakodate(1), 1});
  }
  static RaceId Fukushima(int race) { return {"20190720", 3, 2, 7, race}; }
  static RaceId Hakodate(int race) { return {"20190720", 2, 2, 1, race}; }

  FixtureStore store;
  // The middle slot is "000", so 函館 in slot 2 becomes Courses[1]: the course list is packed and
  // its index isn't the slot number.
  MeetingDay day = DayOf("2019072012327000221");
};

TEST_F(ResultsDay, RacesAndRunnersOfTheDay) {
  const MeetingLoadResult result = LoadMeetingDay(store.DataDir(), day);
  EXPECT_TRUE(result.MissingFiles.empty());
  ASSERT_EQ(day.Courses.size(), 2u);
  const MeetingRace& race = day.Courses[0].Races[10];
  EXPECT_EQ(race.RaceNo, "11");
  EXPECT_EQ(race.CourseCode, "03");
  EXPECT_EQ(race.Year, "2019");
  EXPECT_EQ(race.MonthDay, "0720");
  EXPECT_EQ(race.Kai, 2);
  EXPECT_EQ(race.Nichi, 7);
  EXPECT_EQ(race.TrackCode, "17");
  EXPECT_EQ(race.Distance, "1800");
  EXPECT_EQ(race.RaceType, "13");
  EXPECT_EQ(race.ClassCode, "005");
  EXPECT_EQ(race.ClassRank, 5);
  // Comes from the race record, which says 16; only three runners were stored.
  EXPECT_EQ(race.Registered, 16);
  EXPECT_EQ(race.StartTime, "1010");
  EXPECT_EQ(race.TurfGoing, 1);
  EXPECT_EQ(race.RaceLine, meetings_test::RaceRecord({Fukushima(11), '1', "テレビユー福島賞", "17",
                                                      "1800", "13", "005"}));
  // Class 005 ranks 5, but 703 has rank 0.
  EXPECT_EQ(day.Courses[0].Races[0].ClassRank, 0);  // 703

  // Runners sit at their horse numbers; number 3 was not stored and stays empty.
  EXPECT_EQ(Numbers(race), (std::vector<int>{1, 2, 0, 4}));
  const RaceRunner& fourth = (*race.Horses)[3];
  EXPECT_EQ(fourth.Waku, 2);
  EXPECT_EQ(fourth.HorseId, "2016100004");
  EXPECT_EQ(fourth.JockeyCode, "01004");
  // Two characters of two bytes each in Shift-JIS, then four blanks: the field's padding is kept.
  EXPECT_EQ(SjisToUtf8(fourth.Jockey), "騎手    ");  // 8 bytes as stored
  // Three kana take nine bytes in UTF-8; the stored name goes on with blanks.
  EXPECT_EQ(SjisToUtf8(fourth.HorseName).substr(0, 9), "テスト");
  EXPECT_EQ(fourth.RawLine.size(), 555u);
  EXPECT_TRUE((*race.Horses)[2].RawLine.empty());
  EXPECT_TRUE(day.Courses[0].Races[0].Horses->empty());

  // 函館: race 1 of the day, race 2's line belongs to another date.
  EXPECT_EQ(day.Courses[1].Races[0].ClassCode, "701");
  EXPECT_EQ(Numbers(day.Courses[1].Races[0]), std::vector<int>{1});
  EXPECT_TRUE(day.Courses[1].Races[1].RaceLine.empty());
  EXPECT_EQ(RaceGridCell(day.Courses[1].Races[1]), ",,,,,");
}

TEST_F(ResultsDay, LoadingAgainReplacesRacesAndRunners) {
  LoadMeetingDay(store.DataDir(), day);
  auto first = day.Courses[0].Races[10].Horses;
  LoadMeetingDay(store.DataDir(), day);
  // The second load must put a new list behind Horses, not refill the one `first` still points to.
  EXPECT_NE(day.Courses[0].Races[10].Horses, first);
  EXPECT_EQ(Numbers(day.Courses[0].Races[10]), (std::vector<int>{1, 2, 0, 4}));
}

TEST_F(ResultsDay, MissingFilesLeaveRacesBlankAndAreNamed) {
  // The name holds year, course and meeting: 2019, 3, 2 is 福島's second meeting. The races file
  // goes for 福島 and the runners file for 函館, so each kind of loss is seen alone.
  std::filesystem::remove(store.File("S_DATA/2019/SR201932.dat"));
  std::filesystem::remove(store.File("S_DATA/2019/SU201922.dat"));
  const MeetingLoadResult result = LoadMeetingDay(store.DataDir(), day);
  EXPECT_EQ(result.MissingFiles,
            (std::vector<std::string>{"S_DATA/2019/SR201932.dat", "S_DATA/2019/SU201922.dat"}));
  EXPECT_EQ(MissingFilesText(result),
            "ファイルを読み込めません: S_DATA/2019/SR201932.dat, S_DATA/2019/SU201922.dat");
  // The runners file of 福島 is still there, but without race lines its races stay blank.
  for (const MeetingRace& race : day.Courses[0].Races) EXPECT_TRUE(race.RaceLine.empty());
  EXPECT_FALSE(day.Courses[1].Races[0].RaceLine.empty());  // race shown, runners missing
  EXPECT_TRUE(day.Courses[1].Races[0].Horses->empty());
  EXPECT_EQ(MissingFilesText({}), "");
}

// 27 July 2019, known only from entries: 東京 (slot 0, announced, numbers not drawn) and 小倉
// (slot 1, final field).
class EntriesDay : public ::testing::Test {
 protected:
  void SetUp() override {
    store.EntryRace({Tokyo(1, '1'), '1'});
    store.EntryRace({Kokura(5, '2'), '1', "小倉日経オープン"});
    int id = 0;
    for (const char* name : {"イチ", "アオ", "ウミ"}) {
      // Horse number 0 means not drawn yet. All three share it, so name and id are what tell these
      // runners apart.
      RunnerSpec runner{Tokyo(1, '1'), 0};
      runner.NameUtf8 = name;
      runner.HorseId = "201710000" + std::to_string(++id);
      store.EntryRunner(runner);
    }
    for (int horse : {3, 1}) {
      RunnerSpec runner{Kokura(5, '2'), horse};
      runner.HorseId = "201720000" + std::to_string(horse);
      store.EntryRunner(runner);
    }
  }
  static RaceId Tokyo(int race, char kind) { return {"20190727", 5, 3, 1, race, kind}; }
  static RaceId Kokura(int race, char kind) { return {"20190727", 10, 2, 1, race, kind}; }

  FixtureStore store;
};

TEST_F(EntriesDay, UndrawnInFileOrderDrawnAtTheirNumbers) {
  std::vector<std::string> days;
  // Takes the day line from the store itself, which checks that entries alone produce a line the
  // parser accepts.
  EntriesFiles(store.DataDir()).ListMeetingDays(days, "2019");
  ASSERT_EQ(days.size(), 1u);
  MeetingDay day = DayOf(days[0]);
  EXPECT_TRUE(day.EntriesOnly);
  ASSERT_EQ(day.Courses.size(), 2u);
  EXPECT_TRUE(LoadMeetingDay(store.DataDir(), day).MissingFiles.empty());

  const MeetingRace& tokyo = day.Courses[0].Races[0];
  ASSERT_EQ(tokyo.Horses->size(), 3u);
  std::vector<std::string> fileOrder;
  // The expected order is read back from the file, so the test doesn't depend on how the writer
  // arranges undrawn runners.
  for (const std::string& line : EntriesFiles(store.DataDir()).ReadEntryRunners("20190727")) {
    if (CourseCode(line) == "05") fileOrder.push_back(std::string(Field(line, 41, 36)));
  }
  ASSERT_EQ(fileOrder.size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ((*tokyo.Horses)[i].HorseName, fileOrder[i]);
    EXPECT_EQ((*tokyo.Horses)[i].Umaban, 0);
    // The record written had 555 bytes but the entries line keeps 162. The jockey, at position 297
    // of the full record, must therefore be read from another place in the short line.
    EXPECT_EQ((*tokyo.Horses)[i].RawLine.size(), 162u);
    EXPECT_EQ((*tokyo.Horses)[i].JockeyCode, "01126");
    EXPECT_EQ(SjisToUtf8((*tokyo.Horses)[i].Jockey), "騎手    ");
  }

  const MeetingRace& kokura = day.Courses[1].Races[4];
  EXPECT_EQ(SjisToUtf8(ShortRaceName(kokura.RaceName)), "小倉日経オープン");
  // Final field: horses 1 and 3 take slots 0 and 2, and the gap for number 2 stays empty.
  EXPECT_EQ(Numbers(kokura), (std::vector<int>{1, 0, 3}));
  EXPECT_EQ(kokura.RaceLine.size(), 892u);
}

TEST_F(EntriesDay, RacesOfCoursesNotOnTheDayLineAreSkipped) {
  // The count digit 5 is 4 + 1, one course known from entries. The store also holds race 5 of 小倉,
  // which must not land in the 東京 column.
  MeetingDay day = DayOf("2019072715531000000");  // 東京 only
  LoadMeetingDay(store.DataDir(), day);
  ASSERT_EQ(day.Courses.size(), 1u);
  EXPECT_EQ(day.Courses[0].Races[0].RaceNo, "01");
  for (int r = 1; r < 12; ++r) EXPECT_TRUE(day.Courses[0].Races[r].RaceLine.empty()) << r;
}

TEST_F(EntriesDay, MissingRunnerFileIsNamed) {
  std::filesystem::remove(store.File("R_DATA/2019/DU20190727.dat"));
  MeetingDay day = DayOf("2019072716531A21000");
  const MeetingLoadResult result = LoadMeetingDay(store.DataDir(), day);
  // One runners file serves all courses of an entries day, so it is named once although two
  // courses lose their runners.
  EXPECT_EQ(result.MissingFiles, std::vector<std::string>{"R_DATA/2019/DU20190727.dat"});
  EXPECT_EQ(day.Courses[1].Races[4].RaceNo, "05");
  EXPECT_TRUE(day.Courses[1].Races[4].Horses->empty());
}

// The previous meeting block and its jockey tally from the calendar and the runner files.
TEST(RebuildPrevWeek, TalliesTheRunnersOfTheBlockDaysOnly) {
  FixtureStore store;
  // Three days of one meeting, a week between the second and the third. Storing their races also
  // puts them in the calendar, from which the block is found.
  const RaceId sat{"20190706", 3, 2, 1, 1}, sun{"20190707", 3, 2, 2, 1},
      next{"20190713", 3, 2, 3, 1};
  for (const RaceId& id : {sat, sun, next}) store.ResultRace({id});
  store.ResultRunner({sat, 1, 1, "2016100001", "ア", "01126", "騎手", 1});
  store.ResultRunner({sat, 2, 1, "2016100002", "イ", "00666", "騎手", 0, 1});  // did not start
  store.ResultRunner({sun, 1, 1, "2016100003", "ウ", "01126", "騎手", 2});
  store.ResultRunner({next, 1, 1, "2016100004", "エ", "01126", "騎手", 1});  // the shown day

  ProgramContext context;
  context.DataDir = store.DataDir();
  // Must be gone afterwards: a rebuild replaces the tally and doesn't add to it.
  context.PrevWeekTally.Add("stale=001000000000");
  RebuildPrevWeek(context, "20190713");
  EXPECT_EQ(context.PrevWeekDays.Lines(), (std::vector<std::string>{"20190707", "20190706"}));
  EXPECT_EQ(context.PrevWeekDayCount, 2);
  // The first two groups of three digits count one first place (6 July) and one second place (7
  // July). The win on 13 July is left out, and the non-starter's jockey gets no line at all.
  EXPECT_EQ(context.PrevWeekTally.Lines(), std::vector<std::string>{"01126=001001000000"});

  // Reuses the filled context, so the empty results prove that the old block is cleared.
  RebuildPrevWeek(context, "20190706");  // the first calendar day: no previous block
  EXPECT_TRUE(context.PrevWeekDays.Empty());
  EXPECT_TRUE(context.PrevWeekTally.Empty());
  EXPECT_EQ(context.PrevWeekDayCount, 0);
}

TEST(RebuildPrevWeek, NoCalendarNoBlock) {
  FixtureStore store;
  ProgramContext context;
  context.DataDir = store.DataDir();
  RebuildPrevWeek(context, "20190713");
  EXPECT_TRUE(context.PrevWeekDays.Empty());
  EXPECT_EQ(context.PrevWeekDayCount, 0);
}

}  // namespace
}  // namespace kv
