// The generator's building blocks: random numbers, calendar, record buffer, position records, and
// the race model's rare paths (new records, dead heats, the straight course).

#include <gtest/gtest.h>

#include <map>
#include <set>

#include "platform/ShiftJis.h"
#include "sample/RecordBuffer.h"
#include "sample/SampleCalendar.h"
#include "sample/SampleCourses.h"
#include "sample/SampleNames.h"
#include "sample/SampleOdds.h"
#include "sample/SamplePositions.h"
#include "sample/SampleRace.h"
#include "sample/SampleRandom.h"

namespace kv::sample {
namespace {

TEST(SampleRandom, GivesTheSameNumbersEverywhere) {
  // xoshiro256** seeded by splitmix64 from 1, as any implementation of the two computes it.
  SampleRandom random(1);
  // Each call advances the state, so the order of these four checks is part of what they expect.
  EXPECT_EQ(random.Next(), 0xb3f2af6d0fc710c5ULL);
  EXPECT_EQ(random.Next(), 0x853b559647364ceaULL);
  EXPECT_EQ(random.Next(), 0x92f89756082a4514ULL);
  EXPECT_EQ(random.Below(1000), 391);

  SampleRandom draws(7);
  std::set<int> seen;
  for (int i = 0; i < 2000; ++i) {
    const int value = draws.Between(-3, 3);
    ASSERT_GE(value, -3);
    ASSERT_LE(value, 3);
    seen.insert(value);
    // Both ends of the scale have to be certain: a rate of 0 must switch an event off, and 1000
    // must force it.
    ASSERT_FALSE(draws.Chance(0));
    ASSERT_TRUE(draws.Chance(1000));
    ASSERT_LE(std::abs(draws.Spread(10)), 10);
  }
  EXPECT_EQ(seen.size(), 7u) << "both ends are reachable";
  SampleRandom a(5), b(5);
  // Generators in the same state must fork into the same stream for the same number.
  EXPECT_EQ(a.Fork(3).Next(), b.Fork(3).Next());
}

// The 52 weekends from the first Saturday after 4 January reach into the next January in some
// years (2010, 2011, 2015, 2016, 2021, 2022 among them); the season must end with its year.
TEST(SampleCalendar, EverySeasonEndsWithItsYear) {
  for (int year = 2008; year <= 2030; ++year) {
    const std::vector<RaceDay> days = RaceDaysOfYear(year);
    ASSERT_FALSE(days.empty());
    EXPECT_EQ(YearOf(days.front().date), year);
    EXPECT_EQ(YearOf(days.back().date), year) << year;
    // Dropping the days that spill into January must not cut so far that the season ends before
    // December.
    EXPECT_EQ(MonthOf(days.back().date), 12) << year;
  }
}

TEST(SampleCalendar, AYearLooksLikeAJraSeason) {
  const std::vector<RaceDay> days = RaceDaysOfYear(2019);
  // 52 weekends of two days make 104 race days; the upper bound leaves room for eight more.
  EXPECT_GE(days.size(), 104u);
  EXPECT_LE(days.size(), 112u);
  std::map<int, int> daysPerCourse;
  std::map<std::pair<int, int>, std::vector<int>> meetingDays;
  int threeCourses = 0;
  for (const RaceDay& day : days) {
    const auto weekday = std::chrono::weekday{day.date};
    // No other weekday passes, so a holiday can only add a Monday.
    EXPECT_TRUE((day.weekdayCode == 1 && weekday == std::chrono::Saturday) ||
                (day.weekdayCode == 2 && weekday == std::chrono::Sunday) ||
                (day.weekdayCode == 3 && weekday == std::chrono::Monday));
    ASSERT_GE(day.courses.size(), 2u);
    ASSERT_LE(day.courses.size(), 3u);
    threeCourses += day.courses.size() == 3 ? 1 : 0;
    std::set<int> courses;
    for (const CourseDay& course : day.courses) {
      EXPECT_TRUE(courses.insert(course.course).second) << "a course twice on one day";
      ++daysPerCourse[course.course];
      // The days are collected as they come, so the numbering of a meeting can be compared with 1,
      // 2, 3 and so on below.
      meetingDays[{course.course, course.meeting}].push_back(course.day);
    }
    EXPECT_FALSE(courses.count(1) && courses.count(2)) << "Sapporo and Hakodate never together";
  }
  // Doubling the count avoids a rounded half: of 107 days at least 54 need three courses.
  EXPECT_GT(threeCourses * 2, static_cast<int>(days.size())) << "most days have three courses";
  // Days per course near the published figures (Tokyo 45, Nakayama 41, Kyoto 44, Sapporo 12 ...).
  const std::map<int, int> figures = {{1, 12}, {2, 12}, {3, 20}, {4, 26}, {5, 45},
                                      {6, 41}, {7, 26}, {8, 44}, {9, 42}, {10, 20}};
  for (const auto& [course, expected] : figures) {
    // A course without any race day reads as 0 here and fails, as the smallest figure is 12 and
    // the margin 6.
    EXPECT_NEAR(daysPerCourse[course], expected, 6) << "course " << course;
  }
  for (const auto& [meeting, numbers] : meetingDays) {
    for (size_t i = 0; i < numbers.size(); ++i) {
      // The days of a meeting must run from 1 without a gap or a repeat, also when a holiday
      // lengthens it.
      EXPECT_EQ(numbers[i], int(i) + 1);
    }
    const std::set<size_t> lengths = {6, 7, 8, 9, 12, 13};  // holidays add a day
    EXPECT_TRUE(lengths.count(numbers.size())) << numbers.size() << " days";
  }
  // Pins the origin of the day count: 43666 days before 20 July 2019 is 30 December 1899.
  EXPECT_EQ(DaySerial(MakeDate(2019, 7, 20)), 43666);
}

TEST(RecordBuffer, FieldsArePaddedAndRefuseWhatDoesNotFit) {
  // The length of 20 includes the type at the start and the CR LF at the end.
  RecordBuffer record("RA", 20);
  record.Put({3, 4}, "AB");
  record.PutNumber({7, 3}, 42);
  record.PutWide({10, 5}, "\x93\x8C");  // 東, then a full-width blank and one blank byte
  // Positions count from 1. Text is left-aligned in 3 to 6, the number zero-padded in 7 to 9 and
  // the wide text in 10 to 14; 15 to 18 were not written and stay blank, and CR LF takes 19 and
  // 20.
  EXPECT_EQ(record.Bytes(), std::string("RAAB  042\x93\x8C\x81\x40 ") + "    \r\n");
  // A number that is too wide or negative throws. Cutting it to 000 would leave a wrong value that
  // looks valid.
  EXPECT_THROW(record.PutNumber({7, 3}, 1000), std::logic_error);
  EXPECT_THROW(record.PutNumber({7, 3}, -1), std::logic_error);
  // Two bytes from position 18 would reach 19, where the CR stands.
  EXPECT_THROW(record.Put({18, 2}, "XY"), std::logic_error) << "the CR LF stays";
  // 939 tenths are 93.9 seconds, or one minute and 33.9, written as 1, 33 and 9.
  EXPECT_EQ(TimeDigits(939), "1339");
  EXPECT_EQ(TimeDigits(0), "0000");
}

TEST(SamplePositions, RecordsPackDigitsTwoToAByte) {
  // The first four bytes hold the number of digits, low byte first. Five digits need three bytes,
  // and the unused half of the last one is 0. The length 7 is passed because the zero bytes would
  // otherwise end the string.
  EXPECT_EQ(PositionRecord("12345"), std::string("\x05\0\0\0\x12\x34\x50", 7));
  EXPECT_EQ(PositionRecord("0901"), std::string("\x04\0\0\0\x09\x01", 6));
  EXPECT_THROW(PositionRecord("12a4"), std::logic_error);
}

TEST(SampleNames, HorseNamesAreUniqueKatakanaOfTwoToNineCharacters) {
  NameMaker names{SampleRandom(3)};
  std::set<std::string> seen;
  for (int i = 0; i < 3000; ++i) {
    const std::string name = names.HorseName();
    // Shift-JIS takes two bytes for each of these characters, so two to nine characters are 4 to
    // 18 bytes.
    ASSERT_EQ(name.size() % 2, 0u);
    ASSERT_GE(name.size(), 4u);
    ASSERT_LE(name.size(), 18u);
    for (size_t c = 0; c < name.size(); c += 2) {
      const auto lead = static_cast<unsigned char>(name[c]);
      const auto trail = static_cast<unsigned char>(name[c + 1]);
      // The full-width katakana share the lead byte 0x83; the long vowel mark lies in another row
      // and needs its own test.
      const bool katakana = lead == 0x83 && trail >= 0x40 && trail <= 0x96;
      const bool longVowel = lead == 0x81 && trail == 0x5B;
      ASSERT_TRUE(katakana || longVowel) << SjisToUtf8(name);
    }
    ASSERT_TRUE(seen.insert(name).second) << SjisToUtf8(name);
  }
  const NameMaker::Person person = names.PersonName();
  EXPECT_LE(person.shortName.size(), 8u);
  // These bytes are U+FFFD in UTF-8, the character decoders put in place of input they cannot
  // read.
  EXPECT_EQ(SjisToUtf8(person.fullName).find("\xEF\xBF\xBD"), std::string::npos);
}

TEST(SampleRace, BracketsFollowTheFieldSize) {
  // The sizes lie where the rule changes: eight runners stand alone, ten double up the last two
  // brackets, sixteen fill all brackets with two, and 17 and 18 put a third horse into the last
  // ones.
  const std::map<int, std::vector<int>> expected = {
      {8, {1, 2, 3, 4, 5, 6, 7, 8}},
      {10, {1, 2, 3, 4, 5, 6, 7, 7, 8, 8}},
      {16, {1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7, 8, 8}},
      {17, {1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7, 8, 8, 8}},
      {18, {1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7, 7, 8, 8, 8}}};
  for (const auto& [size, brackets] : expected) {
    for (int h = 1; h <= size; ++h) {
      EXPECT_EQ(BracketOf(h, size), brackets[size_t(h - 1)]) << size;
    }
  }
}

// A flat race of `runners` with performances spread around `level`.
RaceOutcome TestRace(int course, int distance, int track, int record, int runners, int level,
                     SampleRandom& random) {
  RaceOutcome race;
  race.plan.course = course;
  race.plan.courseCode = Digits(course, 2);
  race.plan.raceNo = 11;
  race.plan.distance = distance;
  race.plan.track = track;
  race.plan.layout = FindFlatLayout(course, distance, track);
  race.plan.recordTenths = record;
  race.plan.prize = 100000;
  for (int i = 0; i < runners; ++i) {
    Runner runner;
    runner.expected = level + random.Between(-80, 80);
    runner.style = random.Between(1, 4);
    race.runners.push_back(runner);
  }
  // The numbers are drawn once the field is complete. The dead-heat test below relies on horse n
  // standing at index n - 1 afterwards.
  DrawNumbers(race.runners, random);
  return race;
}

// Goes by arrival, the order over the line, and gives 0 when no runner has arrival 1.
int WinnerTime(const RaceOutcome& race) {
  for (const Runner& runner : race.runners) {
    if (runner.arrival == 1) return runner.time;
  }
  return 0;
}

TEST(SampleRace, ARecordFallsOnlyNowAndThenAndTheRaceSaysSo) {
  SampleRandom random(11);
  int broken = 0, held = 0;
  for (int i = 0; i < 400; ++i) {
    // A record far slower than the field can run: every winner would beat it.
    RaceOutcome race = TestRace(5, 1600, 11, 990, 14, 1000, random);
    RunRace(race, DayGoing{}, random);
    const int winner = WinnerTime(race);
    // The winner may not equal the old record of 990 in either case: a new record takes 987 to 989
    // and becomes the plan's record, while a record that holds leaves the winner at 991 to 994.
    if (race.newRecord) {
      ++broken;
      EXPECT_LT(winner, 990);
      EXPECT_GE(winner, 987) << "by a tenth or three";
      EXPECT_EQ(race.plan.recordTenths, winner);
    } else {
      ++held;
      EXPECT_GT(winner, 990);
      EXPECT_LE(winner, 994);
      EXPECT_EQ(race.plan.recordTenths, 990);
    }
  }
  EXPECT_GT(broken, 50);
  // Together the two bounds ask for 51 to 199 new records in 400 races, so both branches above are
  // exercised.
  EXPECT_GT(held, broken);
}

TEST(SampleRace, DeadHeatsShareTimeAndPositionAndSplitTheWinPool) {
  SampleRandom random(12);
  // A dead heat for first is rare, so races are run until one turns up. That race is checked and
  // ends the test; running out of tries is a failure.
  for (int i = 0; i < 50000; ++i) {
    RaceOutcome race = TestRace(6, 1200, 24, 600, 16, 600, random);
    RunRace(race, DayGoing{}, random);
    std::vector<const Runner*> winners;
    for (const Runner& runner : race.runners) {
      if (runner.finish == 1) winners.push_back(&runner);
    }
    if (winners.size() < 2) continue;
    ASSERT_EQ(winners.size(), 2u);
    EXPECT_EQ(winners[0]->time, winners[1]->time);
    EXPECT_TRUE(winners[0]->deadHeat && winners[1]->deadHeat);
    for (const Runner& runner : race.runners) {
      EXPECT_NE(runner.finish, 2) << "positions go 1, 1, 3";
    }
    // The race needs its odds before payouts can be computed from it, and this is done just for
    // the race with the dead heat.
    PriceRace(race, random);
    const Payouts payouts = ComputePayouts(race);
    ASSERT_EQ(payouts.win.size(), 2u);
    EXPECT_EQ(payouts.exacta.size(), 2u) << "either order of the two winners";
    // The quinella ignores the order, so the two winners form one combination where the exacta has
    // two.
    EXPECT_EQ(payouts.quinella.size(), 1u);
    for (const PayoutEntry& entry : payouts.win) {
      // The combination is text with the horse number, and horse 7 is found at index 6.
      const int horse = std::stoi(entry.combination);
      const Runner& runner = race.runners[size_t(horse - 1)];
      EXPECT_LT(entry.yen, runner.winOdds * 10LL) << "a shared pool pays less than the odds";
      EXPECT_GE(entry.yen, 100);
    }
    return;
  }
  FAIL() << "no dead heat for first in 50,000 races";
}

TEST(SampleRace, TheStraightCourseHasPositionsButNoCorners) {
  SampleRandom random(13);
  RaceOutcome race = TestRace(4, 1000, 10, 530, 16, 600, random);
  RunRace(race, DayGoing{}, random);
  ASSERT_EQ(race.points, 4);
  const RaceContext context{"20190804", 2, 2, 4, DayGoing{}};
  const std::string line = PositionLine(context, race);
  // The head of the line is the date 20190804, course 04, meeting 02, day 04, race 11, distance
  // 1000, track 10 and 16 runners.
  EXPECT_EQ(line.substr(0, 24), "201908040402041110001016");
  // Each runner takes two digits for its number and four for each of the four points, 18 in all.
  EXPECT_EQ(line.size(), 24u + 16u * 18u);
  for (const Runner& runner : race.runners) {
    if (runner.Arrived()) {
      // Index 0 is the finishing line, so the order there has to be the arrival.
      EXPECT_EQ(runner.order[0], runner.arrival);
    }
    for (int p = 0; p < 4; ++p) {
      // An order of 0 means the runner was not recorded at that point, and then the lane is not
      // checked.
      if (runner.order[size_t(p)] > 0) {
        EXPECT_GE(runner.lane[size_t(p)], 1);
        EXPECT_LE(runner.lane[size_t(p)], 8);
      }
    }
  }
}

}  // namespace
}  // namespace kv::sample
