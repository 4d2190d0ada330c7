#include <gtest/gtest.h>

#include <cerrno>

#include "platform/FileIo.h"
#include "platform/KvError.h"
#include "platform/MemoryFileLayer.h"
#include "store/Calendar.h"
#include "store/StoreEncoding.h"
#include "store/StoreFixtures.h"
#include "store/StorePaths.h"
#include "store/StoreReport.h"
#include "support/TempDir.h"

namespace kv {
namespace {

using test::Race;
namespace fs = std::filesystem;

class CalendarTest : public ::testing::Test {
 protected:
  CalendarTest() { MakeFolders(home.path() / "Data"); }
  std::vector<std::string> Year(int year) {
    std::vector<std::string> days{"stale"};
    cal.ReadCalendarYear(days, file, year);
    return days;
  }
  std::string Bytes() { return test::FileBytes(file); }

  TempDir home;
  StoreReport report;
  Calendar cal{home.path(), &report};
  fs::path file = CalendarFile(home.path());
};

TEST_F(CalendarTest, ADayWithThreeCoursesIsOneEntry) {
  // 20 July 2019: 福島 2回7日, 中京 2回7日, 函館 2回1日.
  ASSERT_TRUE(cal.AddCalendarRace(Race({.course = "03", .meeting = 2, .day = 7}), file));
  ASSERT_TRUE(cal.AddCalendarRace(Race({.course = "07", .meeting = 2, .day = 7}), file));
  ASSERT_TRUE(cal.AddCalendarRace(Race({.course = "02", .meeting = 2, .day = 1}), file));
  std::string bytes = Bytes();
  ASSERT_EQ(bytes.size(), 12u * 1024u);
  EXPECT_EQ(BytesToHex(bytes.substr(11 * 1024, 8)), "0AA9213327727221");
  EXPECT_EQ(bytes.find_first_not_of('\0', 11 * 1024 + 8), std::string::npos);
  EXPECT_EQ(bytes.find_first_not_of('\0'), 11u * 1024u);  // 2008-2018 are zero blocks
  EXPECT_EQ(Year(2019), std::vector<std::string>{"2019072013327727221"});
  std::vector<std::string> all;
  cal.ReadCalendar(all, file);
  EXPECT_EQ(all, std::vector<std::string>{"2019072013327727221"});
}

TEST_F(CalendarTest, EarlyDaysAreNotRecordedAndBlocksExtendWithZeros) {
  cal.AddCalendarRace(Race({.date = "20080719"}), file);
  EXPECT_EQ(Bytes(), "");  // opened (created) but nothing recorded
  cal.AddCalendarRace(Race({.date = "20080720"}), file);
  EXPECT_EQ(Bytes().size(), 1024u);
  cal.AddCalendarRace(Race({.date = "20100103"}), file);
  EXPECT_EQ(Bytes().size(), 3u * 1024u);
  cal.AddCalendarRace(Race({.date = "20190105"}), file);
  std::string bytes = Bytes();
  ASSERT_EQ(bytes.size(), 12u * 1024u);
  EXPECT_EQ(bytes.find_first_not_of('\0', 3 * 1024), 11u * 1024u);  // 2011-2018 all zero
  EXPECT_TRUE(Year(2007).empty());
  EXPECT_TRUE(Year(2015).empty());
  EXPECT_TRUE(Year(2030).empty());
  EXPECT_EQ(Year(2008).size(), 1u);
}

TEST_F(CalendarTest, ACourseIsCountedOnceAndMainCoursesPushOthersToSlotThree) {
  for (int race = 1; race <= 12; ++race) {
    cal.AddCalendarRace(Race({.course = "05", .meeting = 3, .day = 1, .race = race}), file);
  }
  EXPECT_EQ(Year(2019), std::vector<std::string>{"2019072011531000000"});

  cal.AddCalendarRace(Race({.date = "20190721", .course = "03", .meeting = 2, .day = 8}), file);
  std::string before = Bytes();
  cal.AddCalendarRace(Race({.date = "20190721", .course = "05", .meeting = 3, .day = 2}), file);
  std::string after = Bytes();
  EXPECT_EQ(Year(2019), (std::vector<std::string>{"2019072011531000000", "2019072112532000328"}));
  // The second course patches only its day's entry.
  ASSERT_EQ(after.size(), before.size());
  for (size_t i = 0; i < after.size(); ++i) {
    if (i < 11 * 1024 + 8 || i >= 11 * 1024 + 16) {
      ASSERT_EQ(after[i], before[i]) << i;
    }
  }
}

TEST_F(CalendarTest, AFullYearSkipsTheDayAndSaysSo) {
  // 128 race days fill the 2019 block; the 129th has no entry left.
  auto day = ParseYmd("20190101").value();
  for (int i = 0; i < 128; ++i) {
    std::string date = FormatYmd(std::chrono::sys_days{day} + std::chrono::days{i});
    ASSERT_TRUE(cal.AddCalendarRace(Race({.date = date}), file));
  }
  ASSERT_EQ(Year(2019).size(), 128u);
  std::string before = Bytes();
  EXPECT_FALSE(cal.AddCalendarRace(Race({.date = "20191230"}), file));
  EXPECT_EQ(Bytes(), before);
  ASSERT_EQ(report.SkippedCount(), 1u);
  EXPECT_NE(report.Messages()[0].find("no free entry"), std::string::npos);
  // A day already present still takes another course.
  EXPECT_TRUE(cal.AddCalendarRace(Race({.date = "20190101", .course = "08", .meeting = 1}), file));
  EXPECT_EQ(Year(2019)[0], "2019010112531811000");
}

TEST_F(CalendarTest, RefusedRecordsAndAMissingFile) {
  EXPECT_THROW(Year(2019), KvError);
  EXPECT_FALSE(cal.AddCalendarRace(Race({.date = "2019073x"}), file));
  EXPECT_FALSE(cal.AddCalendarRace(Race({.course = "44"}), file));
  EXPECT_FALSE(cal.AddCalendarRace(Race({.meeting = 16}), file));
  EXPECT_FALSE(cal.AddCalendarRace(Race({}).substr(0, 100), file));
  EXPECT_FALSE(cal.AddCalendarRace(Race({}), home.path() / "calendar.dat"));  // outside Data
  EXPECT_EQ(report.SkippedCount(), 5u);
  EXPECT_FALSE(fs::exists(file));
}

// A course added to a day already held patches its entry in place; a write the disk refuses stops
// the import with the file's name and the reason, as a replaced file would.
TEST(CalendarPatch, AWriteThatFailsInPlaceThrowsWithTheReason) {
  MemoryFileLayer layer;
  UseFileLayer(&layer);
  const fs::path home = "/store";
  MakeFolders(home / "Data");
  Calendar cal(home);
  const fs::path file = CalendarFile(home);
  ASSERT_TRUE(cal.AddCalendarRace(Race({.course = "03", .meeting = 2, .day = 7}), file));
  const std::string before = ReadFileBytes(file).value_or("");
  layer.FailWrites(file, EIO);
  try {
    cal.AddCalendarRace(Race({.course = "07", .meeting = 2, .day = 7}), file);
    ADD_FAILURE() << "expected the write's error";
  } catch (const KvError& e) {
    EXPECT_EQ(std::string(e.what()), "Cannot create " + file.string() + " (Input/output error)");
  }
  layer.FailWrites(file, 0);
  EXPECT_EQ(ReadFileBytes(file).value_or(""), before);
  UseFileLayer(nullptr);
}

// One course under two day numbers on one date: the first stays, the second is refused with a
// report, the count stays 1, and filing the same races again changes no byte.
TEST_F(CalendarTest, ReimportingOneCourseUnderTwoDayNumbersChangesNothing) {
  const std::vector<std::string> races{Race({.day = 1}), Race({.day = 2})};
  for (const auto& race : races) cal.AddCalendarRace(race, file);
  const std::string once = Bytes();
  EXPECT_EQ(Year(2019), std::vector<std::string>{"2019072011531000000"});
  ASSERT_EQ(report.SkippedCount(), 1u);
  EXPECT_NE(report.Messages()[0].find("already holds course 05 as meeting 3 day 1"),
            std::string::npos)
      << report.Messages()[0];
  for (int again = 0; again < 2; ++again) {
    for (const auto& race : races) cal.AddCalendarRace(race, file);
    EXPECT_TRUE(Bytes() == once) << Year(2019).at(0);
  }
}

// Any sequence of races on one date, filed twice, leaves the same bytes as filed once, and the
// count is the number of courses the entry shows.
TEST_F(CalendarTest, FilingAnySequenceAgainIsIdempotent) {
  const char* courses[] = {"01", "02", "03", "04", "05", "06", "07", "08", "09", "10"};
  unsigned seed = 12345;
  auto next = [&](unsigned range) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 16) % range;
  };
  for (int round = 0; round < 500; ++round) {
    std::vector<std::string> races;
    for (unsigned n = 1 + next(6); n > 0; --n) {
      races.push_back(Race({.course = courses[next(10)],
                            .meeting = static_cast<int>(1 + next(2)),
                            .day = static_cast<int>(1 + next(2))}));
    }
    CalendarImage image(file);  // no file: filed in memory only
    std::string whyNot;
    for (const auto& race : races) image.Apply(race, whyNot);
    const std::string once = image.Bytes();
    for (const auto& race : races) image.Apply(race, whyNot);
    const std::string line = CalendarEntryLine(std::string_view(once).substr(11 * 1024, 8));
    ASSERT_TRUE(image.Bytes() == once) << "round " << round << ": " << line;
    int shown = 0;
    for (size_t slot = 10; slot < 19; slot += 3) shown += line.compare(slot, 3, "000") != 0;
    ASSERT_EQ(line[9] - '0', shown) << line;
  }
}

// Dates the day serial cannot hold are refused with a report before the file grows; so are dates
// that are no dates.
TEST_F(CalendarTest, DatesPastTheLastDaySerialAreRefused) {
  cal.AddCalendarRace(Race({}), file);
  const std::string before = Bytes();
  for (const char* date : {"47701125", "99991231", "20190230"}) {
    EXPECT_FALSE(cal.AddCalendarRace(Race({.date = date}), file)) << date;
    EXPECT_EQ(Bytes(), before) << date;
  }
  ASSERT_EQ(report.SkippedCount(), 3u);
  EXPECT_NE(report.Messages()[0].find("4770-11-24"), std::string::npos) << report.Messages()[0];
  EXPECT_TRUE(cal.AddCalendarRace(Race({.date = "47701124"}), file));
}

}  // namespace
}  // namespace kv
