/*
 * Files announced races and runners under one path per day and kind, then reads the lines back to
 * check where each lands and when a newer record replaces it. Race lines have fixed places, slot
 * times 12 plus race number minus 1, so a course that changes slot takes its lines along; runner
 * lines are sorted instead. The writers take a path without its extension, while direct looks at
 * the disk go through WithDat. The last test merges these days with the calendar's.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/FileIo.h"
#include "store/Calendar.h"
#include "store/EntriesFiles.h"
#include "store/JvRecord.h"
#include "store/StoreFixtures.h"
#include "store/StorePaths.h"
#include "store/StoreReport.h"
#include "support/TempDir.h"

namespace kv {
namespace {

using test::Race;
using test::RaceFields;
using test::Runner;
namespace fs = std::filesystem;

// Each test starts with only the 2019 entries folder, so the first write has to create its day
// file. Writes go by path and reads by date, so both must name the same day.
class EntryFiles : public ::testing::Test {
 protected:
  EntryFiles() { MakeFolders(home.path() / "Data/R_DATA/2019"); }
  fs::path De(const std::string& date = "20190720") {
    return *DayFileName(home.path(), StoreFile::EntryRaces, date);
  }
  fs::path Du(const std::string& date = "20190720") {
    return *DayFileName(home.path(), StoreFile::EntryRunners, date);
  }
  static std::string EntryRace(const std::string& course, int meeting, int race,
                               const std::string& created = "20190715") {
    return Race(
        {.course = course, .meeting = meeting, .race = race, .created = created, .kind = '1'});
  }

  TempDir home;
  StoreReport report;
  EntriesFiles deuma{home.path(), &report};
};

TEST_F(EntryFiles, CoursesTakeTheirSlotsWhateverTheOrderOfArrival) {
  // 東京 3回, 京都 2回, 新潟 1回 on one day: eastern first, western second, third course last.
  std::vector<std::string> courses{"04", "05", "08"};
  // The list starts sorted, so next_permutation passes through all six orders. The file is removed
  // each time, or lines from the round before would hide a missing one.
  do {
    fs::remove(WithDat(De()));
    for (int race : {12, 1}) {
      for (const auto& course : courses) {
        int meeting = course == "05" ? 3 : course == "08" ? 2 : 1;
        ASSERT_TRUE(deuma.WriteEntryRace(EntryRace(course, meeting, race), De()));
      }
    }
    auto lines = deuma.ReadEntryRaces("20190720");
    ASSERT_EQ(ReadStoreLines(WithDat(De())).size(), 36u);
    const std::pair<size_t, std::string> expected[] = {{0, "05"},  {11, "05"}, {12, "08"},
                                                       {23, "08"}, {24, "04"}, {35, "04"}};
    for (const auto& [line, course] : expected) {
      ASSERT_EQ(lines[line].size(), 890u) << line;
      EXPECT_EQ(CourseCode(lines[line]), course) << courses[0] << courses[1] << courses[2];
    }
    EXPECT_EQ(std::count(lines.begin(), lines.end(), ""), 30);
    // After the date and a 1 comes 4 plus the number of courses, here 7, then three digits per
    // slot: 531 is course 05, meeting 3, day 1. The calendar's own lines carry the bare count in
    // that place.
    EXPECT_EQ(EntriesFiles::EntriesDayLine(WithDat(De())), "2019072017531821411");
  } while (std::next_permutation(courses.begin(), courses.end()));
}

TEST_F(EntryFiles, FukushimaMovesToTheThirdSlotWhenTokyoArrives) {
  deuma.WriteEntryRace(EntryRace("03", 2, 1), De());
  deuma.WriteEntryRace(EntryRace("03", 2, 12), De());
  EXPECT_EQ(CourseCode(deuma.ReadEntryRaces("20190720")[0]), "03");
  deuma.WriteEntryRace(EntryRace("05", 3, 4), De());
  auto lines = deuma.ReadEntryRaces("20190720");
  EXPECT_EQ(CourseCode(lines[3]), "05");
  EXPECT_EQ(CourseCode(lines[24]), "03");
  EXPECT_EQ(CourseCode(lines[35]), "03");
  EXPECT_EQ(lines[0], "");
  EXPECT_EQ(EntriesFiles::EntriesDayLine(WithDat(De())), "2019072016531000321");
}

TEST_F(EntryFiles, OnlyAStrictlyNewerRecordReplacesAnEntry) {
  std::string stored = Race({.race = 2, .created = "20190715", .kind = '1', .tag = "old"});
  deuma.WriteEntryRace(stored, De());
  std::string before = test::FileBytes(WithDat(De()));
  // The creation date alone decides: a different kind with the same date does not replace the
  // line.
  deuma.WriteEntryRace(Race({.race = 2, .created = "20190715", .kind = '2', .tag = "same"}), De());
  deuma.WriteEntryRace(Race({.race = 2, .created = "20190714", .kind = '2', .tag = "older"}), De());
  EXPECT_EQ(test::FileBytes(WithDat(De())), before);
  std::string newer = Race({.race = 2, .created = "20190716", .kind = '2', .tag = "new"});
  deuma.WriteEntryRace(newer, De());
  EXPECT_EQ(deuma.ReadEntryRaces("20190720")[1], newer.substr(0, 890));

  std::string runner = Runner({.created = "20190715", .kind = '1', .tag = "old"});
  deuma.WriteEntryRunner(runner, Du());
  before = test::FileBytes(WithDat(Du()));
  deuma.WriteEntryRunner(Runner({.created = "20190715", .kind = '1', .tag = "same"}), Du());
  EXPECT_EQ(test::FileBytes(WithDat(Du())), before);
}

TEST_F(EntryFiles, RunnerLinesKeepTheirFieldsAndSortByNameThenHorseNumber) {
  // Positions count from 1. The stored line is the first 104 bytes, then 44 from position 289, 6
  // from 360 and 6 from 382, which makes 160. The text at 400 falls in none of these ranges.
  RecordBuilder full("SE", 555);
  full.Set(4, "20190715").Set(12, "2019072005030101").Set(29, "00").Set(31, "2016000001");
  full.Set(289, std::string(44, 'J')).Set(360, "ABCDEF").Set(382, "GHIJKL").Set(400, "DROPPED");
  deuma.WriteEntryRunner(full.bytes(), Du());
  std::string line = deuma.ReadEntryRunners("20190720")[0];
  ASSERT_EQ(line.size(), 160u);
  EXPECT_EQ(line.substr(0, 104), full.bytes().substr(0, 104));
  EXPECT_EQ(line.substr(104), std::string(44, 'J') + "ABCDEF" + "GHIJKL");
  fs::remove(WithDat(Du()));

  // Before the draw every horse number is "00": runners sort by name (ア, イ, ウ in Shift-JIS).
  const std::string names[] = {"\x83\x45", "\x83\x41", "\x83\x43"};  // ウ, ア, イ
  const int drawn[] = {1, 3, 2};
  for (int i = 0; i < 3; ++i) {
    deuma.WriteEntryRunner(Runner({.horse = 0,
                                   .registration = "201600000" + std::to_string(i),
                                   .created = "20190715",
                                   .kind = '1',
                                   .name = names[i]}),
                           Du());
  }
  auto order = [&] {
    std::string registrations;
    // Offset 39 is the last digit of the registration number, which equals i, so the string shows
    // the order of the three horses.
    for (const auto& l : deuma.ReadEntryRunners("20190720")) registrations += l.substr(39, 1);
    return registrations;
  };
  EXPECT_EQ(order(), "120");
  // The draw: a newer record of the same horse replaces its line and it sorts by horse number.
  for (int i = 0; i < 3; ++i) {
    // The horse number changes here, so the old line has to be found by registration; otherwise
    // six lines would remain instead of three.
    deuma.WriteEntryRunner(Runner({.horse = drawn[i],
                                   .registration = "201600000" + std::to_string(i),
                                   .created = "20190718",
                                   .kind = '2',
                                   .name = names[i]}),
                           Du());
  }
  // Horses 0, 1, 2 drew numbers 1, 3, 2, so sorted by number they read 0, 2, 1.
  EXPECT_EQ(order(), "021");
  EXPECT_EQ(deuma.ReadEntryRunners("20190720").size(), 3u);
}

// Names compare as text, not as Shift-JIS bytes: アイ (U+30A2 U+30A4) comes before アーク
// (U+30A2 U+30FC ...), although the bytes of ー (81 5B) sort before those of イ (83 43).
TEST_F(EntryFiles, UndrawnRunnersSortByNameAsText) {
  auto padded = [](std::string name) {
    while (name.size() < 36) name += "\x81\x40";  // full-width blanks, as JV-Data pads names
    return name;
  };
  const std::string ark = padded("\x83\x41\x81\x5B\x83\x4E");  // アーク
  const std::string ai = padded("\x83\x41\x83\x43");           // アイ
  for (const auto& [first, second] : {std::pair{ark, ai}, std::pair{ai, ark}}) {
    fs::remove(WithDat(Du()));
    for (const auto& name : {first, second}) {
      deuma.WriteEntryRunner(Runner({.horse = 0,
                                     .registration = name == ark ? "2016000001" : "2016000002",
                                     .kind = '1',
                                     .name = name}),
                             Du());
    }
    const auto lines = deuma.ReadEntryRunners("20190720");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].substr(40, 36), ai);
    EXPECT_EQ(lines[1].substr(40, 36), ark);
  }
}

TEST_F(EntryFiles, ListMeetingDaysMergesTheCalendarWithEntriesDays) {
  MakeFolders(home.path() / "Data/S_DATA/2019");
  Calendar cal(home.path());
  fs::path calendar = CalendarFile(home.path());
  // The calendar days are filed out of date order, and the 20th is filed as an entries day too, so
  // the list must both sort and merge.
  cal.AddCalendarRace(Race({.date = "20190713", .course = "03", .meeting = 2, .day = 5}), calendar);
  cal.AddCalendarRace(Race({.date = "20190720", .course = "03", .meeting = 2, .day = 7}), calendar);
  cal.AddCalendarRace(Race({.date = "20190706", .course = "07", .meeting = 2, .day = 3}), calendar);
  deuma.WriteEntryRace(Race({.date = "20190727", .course = "04", .meeting = 2, .kind = '1'}),
                       De("20190727"));
  deuma.WriteEntryRace(
      Race({.date = "20190720", .course = "03", .meeting = 2, .day = 7, .kind = '2'}),
      De("20190720"));
  std::vector<std::string> days;
  EXPECT_EQ(deuma.ListMeetingDays(days, "2019"), "2019");
  // The 20th appears once, in the entries form: its 5 is 4 plus one course, where the calendar's
  // line would have 1. The 6th and 13th come from the calendar alone, the 27th from entries alone.
  EXPECT_EQ(days, (std::vector<std::string>{"2019070611000723000", "2019071311325000000",
                                            "2019072015327000000", "2019072715421000000"}));
  // The list is emptied even when nothing is found, and the year comes back as given, also when it
  // is not a number.
  EXPECT_EQ(deuma.ListMeetingDays(days, "2018"), "2018");
  EXPECT_TRUE(days.empty());
  EXPECT_EQ(deuma.ListMeetingDays(days, "2007"), "2007");
  EXPECT_TRUE(days.empty());
  EXPECT_EQ(deuma.ListMeetingDays(days, "../."), "../.");
  EXPECT_TRUE(days.empty());

  // Without a calendar the days known from entries are still listed.
  fs::remove(calendar);
  deuma.ListMeetingDays(days, "2019");
  EXPECT_EQ(days, (std::vector<std::string>{"2019072015327000000", "2019072715421000000"}));
}

}  // namespace
}  // namespace kv
