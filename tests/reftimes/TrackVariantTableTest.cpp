/*
 * Checks how track variants are computed from stored races and kept in Dornet.dat. A race gives
 * record time * 1000 / best time, a day takes the highest class-adjusted value for turf and for
 * dirt, and a build or rebuild collects the days of the calendar into a table and saves it. The
 * store helper writes results and calendar to disk on flush but position lines into the context,
 * so a test must flush before it computes. The expected numbers follow integer division, which
 * drops the remainder.
 */
#include <gtest/gtest.h>

#include "platform/FileIo.h"
#include "platform/KvError.h"
#include "position/PackedDigits.h"
#include "position/PositionFile.h"
#include "position/PositionFixtures.h"
#include "reftimes/TrackVariantRules.h"
#include "reftimes/TrackVariantTable.h"
#include "reftimes/VariantStore.h"
#include "support/TempDir.h"

namespace kv {
namespace {

using testing::RecordingProgress;
using testing::VariantRace;
using testing::VariantRaceKey;
using testing::VariantStore;

class TrackVariants : public ::testing::Test {
 protected:
  void SetUp() override {
    context.DataDir = dir.path();
    MakeFolders(context.StorePath() / "S_DATA");
    // Records of 1:35.0 over the two layouts the races use.
    context.RecordTimeList.Assign({"05160011=1350", "05160023=1350", "06120024=1100"});
  }
  std::filesystem::path Dornet() const { return context.StorePath() / "Dornet.dat"; }

  // A race on 20 July 2019 at Tokyo, meeting 3, day 1 unless changed; one runner at record pace
  // unless given.
  VariantRace Race(int number, int raceType, int condition, int trackCode) const {
    VariantRace race;
    race.date = "20190720";
    race.race = number;
    race.raceType = raceType;
    race.condition = condition;
    race.trackCode = trackCode;
    // Times are in tenths. The better one, 1000, against the record of 950 gives 950 * 1000 / 1000
    // = 950, the value most tests below build on.
    race.runners = {{1, 1000}, {2, 1010}};
    return race;
  }

  TempDir dir;
  ProgramContext context;
  NoProgress quiet;
};

// Month, day of the month and race number drop out, so the races of one meeting day share a key.
// Course 10, meeting 11 and day 12 become A, B and C, which keeps the key at seven characters.
TEST(MeetingDayKeys, YearThenCourseMeetingAndDayInHex) {
  EXPECT_EQ(MeetingDayKey("2019072005030811"), "2019538");
  EXPECT_EQ(MeetingDayKey("2019120810111203"), "2019ABC");
}

// No change needs no rebuild and one course is rebuilt alone; several courses together turn into
// "0", the full rebuild.
TEST(MeetingDayKeys, RebuildScopeFromChangedCourses) {
  EXPECT_EQ(TrackVariantRebuildScope(""), "");
  EXPECT_EQ(TrackVariantRebuildScope("A"), "A");
  EXPECT_EQ(TrackVariantRebuildScope("5A"), "0");
}

TEST_F(TrackVariants, DornetEntriesRoundTripAndTruncatedEntriesAreIgnored) {
  TrackVariantTable kijun(context);
  NameValueList list;
  EXPECT_EQ(kijun.LoadTrackVariants(list, Dornet()), 0u);  // missing file
  const NameValueList table({"2019538=2019538009670000", "2019A11=2019A11000000981"});
  EXPECT_EQ(kijun.SaveTrackVariants(table, Dornet()), 2u);
  EXPECT_EQ(*ReadFileBytes(Dornet()), PackDigits("20195380096700002019A11000000981"));

  // Entries are 16 digits or 8 bytes long, so these 5 bytes form no entry and must not show up in
  // the list.
  AppendToFile(Dornet(), PackDigits("2019551000"));
  EXPECT_EQ(kijun.LoadTrackVariants(list, Dornet()), 2u);
  EXPECT_EQ(list.Lines(), table.Lines());
  // The last eight digits hold the turf and then the dirt value, and the track code picks one.
  // Jump track 54 has neither and gives 0, as does an unknown day.
  EXPECT_EQ(TrackVariantOf(list, "2019538", 11), 967);
  EXPECT_EQ(TrackVariantOf(list, "2019538", 24), 0);
  EXPECT_EQ(TrackVariantOf(list, "2019A11", 23), 981);
  EXPECT_EQ(TrackVariantOf(list, "2019A11", 54), 0);
  EXPECT_EQ(TrackVariantOf(list, "2018538", 11), 0);
}

// Leaves out one requirement at a time; the result is then 0 and not an error. The complete race
// uses the faster of its two runners although it is listed second: 950000 / 980 = 969.
TEST_F(TrackVariants, RaceVariantNeedsPositionLineRecordAndResults) {
  VariantStore store(context);
  auto flat = Race(1, 12, 5, 11);
  flat.runners = {{1, 1000}, {2, 980}};
  auto jump = Race(2, 12, 5, 54);
  auto noRecord = Race(3, 12, 5, 11);
  // The helper puts the distance into the position line alone, and the fixture has no record for
  // 2000 m at this course.
  noRecord.distance = 2000;
  auto noPosition = Race(4, 12, 5, 11);
  noPosition.withPosition = false;
  for (const auto& race : {flat, jump, noRecord, noPosition}) store.Add(race);
  store.Flush();
  VariantRace noResults = Race(5, 12, 5, 11);
  // Another meeting, for which no results have been written; the race exists just as a position
  // line.
  noResults.meeting = 4;
  store.AddPosition(noResults);

  const TrackVariantTable kijun(context);
  EXPECT_EQ(kijun.RaceVariant(VariantRaceKey(flat)), 950 * 1000 / 980);
  EXPECT_EQ(kijun.RaceVariant(VariantRaceKey(jump)), 0);
  EXPECT_EQ(kijun.RaceVariant(VariantRaceKey(noRecord)), 0);
  EXPECT_EQ(kijun.RaceVariant(VariantRaceKey(noPosition)), 0);
  EXPECT_EQ(kijun.RaceVariant(VariantRaceKey(noResults)), 0);
}

// Maiden races are scaled up by a divisor below 1000 before they compete: 950000 / 982 = 967 for
// this one. The result joins the day key, a zero and two four-digit values, where 0000 means that
// no race counted.
TEST_F(TrackVariants, DayVariantTakesTheBestQualifyingRacePerSurface) {
  VariantStore store(context);
  store.Add(Race(1, 11, 701, 11));  // 2-year-old maiden on turf: v = 950 -> 967
  auto open = Race(2, 13, 16, 11);  // a higher class counts nothing, however fast
  // Its 950000 / 900 = 1055 would win the day if the class were let in.
  open.runners = {{1, 900}};
  store.Add(open);
  store.Add(Race(3, 14, 5, 11));  // race type 14 counts nothing
  store.Flush();
  const TrackVariantTable kijun(context);
  EXPECT_EQ(kijun.DayVariant("20190720", "531"), "2019531009670000");  // no dirt race: 0000
  EXPECT_EQ(kijun.DayVariant("20190720", "532"), "2019532000000000");  // no race on day 2
  EXPECT_EQ(kijun.DayVariant("20190720", "641"), "2019641000000000");  // no race file

  // Adds to files that the same table object has already read, so the next call must go back to
  // the disk and not to an earlier answer.
  VariantStore more(context);
  auto dirt = Race(4, 12, 702, 23);  // 3-year-old maiden on dirt: 950 * 1000 / 986 = 963
  more.Add(dirt);
  more.Flush();
  EXPECT_EQ(kijun.DayVariant("20190720", "531"), "2019531009670963");
}

// A build fills gaps: entries already in the table stay, even for days the calendar lacks, and a
// day that yields no value is left out so that a later build can still add it.
TEST_F(TrackVariants, BuildAddsOnlyNewDaysWithDataAndSaves) {
  VariantStore store(context);
  store.Add(Race(1, 12, 5, 11));
  auto secondDay = Race(1, 12, 5, 23);
  secondDay.date = "20190721";
  secondDay.day = 2;
  secondDay.withPosition = false;  // its position data comes later
  store.Add(secondDay);
  store.Flush();

  NameValueList table({"2019000=2019000012340000"});  // a day kept from an earlier build
  RecordingProgress progress;
  TrackVariantTable(context).BuildTrackVariants(table, progress);
  EXPECT_EQ(table.Lines(),
            (std::vector<std::string>{"2019000=2019000012340000", "2019531=2019531009500000"}));
  // The two calendar dates are the units of progress, and the date that adds nothing is counted as
  // well.
  EXPECT_EQ(progress.maxima, std::vector<int>{2});
  EXPECT_EQ(progress.steps, 2);
  NameValueList saved;
  TrackVariantTable(context).LoadTrackVariants(saved, Dornet());
  EXPECT_EQ(saved.Lines(), table.Lines());

  store.AddPosition(secondDay);
  // A deliberately wrong value shows whether the day is computed again; a fresh result would be
  // 0950.
  table.Set(1, "2019531=2019531011110000");  // present days are not computed again
  TrackVariantTable(context).BuildTrackVariants(table, quiet);
  EXPECT_EQ(table.Lines(),
            (std::vector<std::string>{"2019000=2019000012340000", "2019531=2019531011110000",
                                      "2019532=2019532000000950"}));
}

// With no days to visit, the build must still write the table it was given.
TEST_F(TrackVariants, BuildWithoutCalendarSavesTheTableUnchanged) {
  NameValueList table({"2019531=2019531009500000"});
  TrackVariantTable(context).BuildTrackVariants(table, quiet);
  EXPECT_EQ(table.Count(), 1u);
  EXPECT_EQ(*ReadFileBytes(Dornet()), PackDigits("2019531009500000"));
}

// Rebuilding one course updates stored entries in place and adds none, so day 532 stays out
// despite its data. Course 6 keeps its stale 0002 although its race would give 700. Day 599
// belongs to course 5 as well, but the calendar has no such day and its value stays.
TEST_F(TrackVariants, RebuildOfOneCourseChangesOnlyItsStoredDays) {
  VariantStore store(context);
  store.Add(Race(1, 12, 5, 11));  // Tokyo 531: 950
  auto nakayama = Race(1, 12, 5, 24);
  nakayama.course = 6;
  nakayama.meeting = 4;
  nakayama.distance = 1200;  // record 1:10.0, run in 1:40.0: 700
  store.Add(nakayama);
  auto tokyoDay2 = Race(1, 12, 5, 11);
  tokyoDay2.date = "20190721";
  tokyoDay2.day = 2;
  store.Add(tokyoDay2);
  store.Flush();

  context.TrackVariantList.Assign(
      {"2019531=2019531000010000", "2019641=2019641000020000", "2019599=2019599012340000"});
  // The rebuild changes the list it is given, here the context's own, so the starting values are
  // copied for the second run.
  const NameValueList before = context.TrackVariantList;
  RecordingProgress progress;
  TrackVariantTable(context).RebuildTrackVariants(context.TrackVariantList, "5", progress);
  NameValueList saved;
  TrackVariantTable(context).LoadTrackVariants(saved, Dornet());
  EXPECT_EQ(saved.Lines(),
            (std::vector<std::string>{"2019531=2019531009500000", "2019641=2019641000020000",
                                      "2019599=2019599012340000"}));
  EXPECT_EQ(context.TrackVariantList.Lines(), saved.Lines());
  // The empty text at the end clears the message.
  EXPECT_EQ(progress.texts, (std::vector<std::string>{"馬場差の再構築", ""}));

  // A stored day whose data has gone is rewritten as 0 rather than dropped.
  context.PositionIndex.Clear();
  NameValueList table = before;
  TrackVariantTable(context).RebuildTrackVariants(table, "5", quiet);
  TrackVariantTable(context).LoadTrackVariants(saved, Dornet());
  EXPECT_EQ(saved[0], "2019531=2019531000000000");
  EXPECT_EQ(saved.Count(), 3u);
  EXPECT_EQ(table.Lines(), saved.Lines());
}

TEST_F(TrackVariants, FullRebuildStartsAfreshAndMatchesDayByDay) {
  VariantStore store(context);
  for (int day = 1; day <= 2; ++day) {
    for (int number = 1; number <= 12; ++number) {
      // Even numbers are two-year-old races, multiples of three are maidens and multiples of four
      // run on dirt, so just 6 and 12 are two-year-old maidens.
      auto race = Race(number, number % 2 ? 12 : 11, number % 3 ? 5 : 701, number % 4 ? 11 : 23);
      race.date = day == 1 ? "20190720" : "20190721";
      race.day = day;
      // In race 12 horse 1 needs 1002, so horse 2 sets the best time with 1001 on day 1, while
      // both need 1002 on day 2. That is the difference between 969 and 968.
      race.runners = {{1, 990 + number}, {2, 1000 + day}};
      store.Add(race);
      // The same object now describes a race at Nakayama; date, day, number and class carry over.
      race.course = 6;
      race.meeting = 4;
      race.distance = 1200;
      race.trackCode = number % 4 ? 17 : 24;
      race.runners = {{1, 690 + number}};  // records 1:08.0 turf, 1:10.0 dirt
      store.Add(race);
    }
  }
  store.Flush();
  // The turf layout at Nakayama has no record in the fixture, and without one its races would give
  // 0.
  context.RecordTimeList.Add("06120017=1080");  // 1:08.0

  const TrackVariantTable kijun(context);
  RecordingProgress progress;
  NameValueList table({"2018111=2018111099990000"});
  kijun.RebuildTrackVariants(table, "0", progress);
  NameValueList saved;
  kijun.LoadTrackVariants(saved, Dornet());
  // The old entry is gone, each day and course is there once, in the calendar's order. Tokyo turf:
  // race 6 (2-year-old maiden) v = 950000 / 996 = 953 -> 953000 / 982 = 970, above race 3's 967 and
  // race 1's 958; dirt: only race 12 (2-year-old maiden) counts, 950000 / 1001 = 949 -> 969 on day
  // 1 and 950000 / 1002 = 948 -> 968 on day 2. Nakayama turf: race 6, 680000 / 696 = 977 -> 994;
  // dirt: race 12, 700000 / 702 = 997 -> 997000 / 979 = 1018.
  EXPECT_EQ(saved.Lines(),
            (std::vector<std::string>{"2019641=2019641009941018", "2019531=2019531009700969",
                                      "2019642=2019642009941018", "2019532=2019532009700968"}));
  EXPECT_EQ(table.Lines(), saved.Lines());
  // Two dates, although they hold four meeting days.
  EXPECT_EQ(progress.maxima, std::vector<int>{2});
  EXPECT_EQ(progress.texts.front(), "馬場差の構築");
  // A scope is a single character, a course up to A or 0 for everything; other texts are refused.
  EXPECT_THROW(kijun.RebuildTrackVariants(saved, "B", quiet), KvError);
  EXPECT_THROW(kijun.RebuildTrackVariants(saved, "12", quiet), KvError);
}

// A program that holds no PositionIndex (the desktop after its start) builds the table from the
// races of Data/position.dat; a damaged file counts as no position data, as an index whose load
// failed did.
TEST_F(TrackVariants, WithoutPositionIndexTheRacesComeFromThePositionFile) {
  VariantStore store(context);
  for (int number = 1; number <= 12; ++number) {
    auto race = Race(number, number % 2 ? 12 : 11, number % 3 ? 5 : 701, number % 4 ? 11 : 23);
    race.runners = {{1, 990 + number}, {2, 1001}};
    store.Add(race);
  }
  store.Flush();
  const TrackVariantTable kijun(context);
  NameValueList fromIndex;
  kijun.BuildTrackVariants(fromIndex, quiet);
  ASSERT_FALSE(fromIndex.Empty());

  PositionFile().SavePositions(context.PositionIndex, context.StorePath() / "position.dat", quiet);
  context.PositionIndex.Clear();
  // Removes the result of the first build from disk, so the second one has to work from the
  // position file.
  std::filesystem::remove(Dornet());
  NameValueList fromFile;
  kijun.BuildTrackVariants(fromFile, quiet);
  EXPECT_EQ(fromFile.Lines(), fromIndex.Lines());
  // The key uses just date, course, meeting, day and number, so the other arguments do not matter.
  // The value is the plain 950000 / 996 = 953; the class divisor is applied for the day, not for
  // the race.
  EXPECT_EQ(kijun.RaceVariant(VariantRaceKey(Race(6, 11, 701, 11))), 953);

  // Announces 255 digits and then ends. The build must not throw, and a single race must give 0.
  WriteFileAtomically(context.StorePath() / "position.dat", std::string("\xff\x00\x00\x00", 4));
  NameValueList damaged;
  kijun.BuildTrackVariants(damaged, quiet);
  EXPECT_TRUE(damaged.Empty());
  EXPECT_EQ(kijun.RaceVariant(VariantRaceKey(Race(6, 11, 701, 11))), 0);
}

}  // namespace
}  // namespace kv
