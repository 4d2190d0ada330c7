// The meeting selection and the meeting window over the imported sample: which days a year
// offers, that every one of them opens with the races and runners that were delivered, and the
// day navigation from the newest day to the oldest.

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "SampleStore.h"
#include "meetings/MeetingDay.h"
#include "meetings/MeetingSelection.h"
#include "meetings/MeetingWindow.h"
#include "store/Calendar.h"
#include "store/StorePaths.h"

namespace kv::integration {
namespace {

// Checks the listing, loading and stepping of meeting days against expectations worked out
// separately from the sample's delivered records. Those records come as maps keyed by a
// 16-character race key that starts with the date, so they can be grouped by day or looked up by
// race. Small helpers turn race records and day lines into the same sorted slot lists, which makes
// the two sides directly comparable. The fixture starts the program on the shared sample, and
// opening a day fills the context's current meeting day, which the later checks read and step
// through.
constexpr int kYear = SampleStore::kFirstYear;

// The mask keeps the index inside the sixteen digits: 11 gives B, while 16 would wrap round to 0.
char HexDigit(int value) { return "0123456789ABCDEF"[value & 15]; }

// The calendar slot of a race record: course, meeting and day as one hexadecimal digit each.
std::string SlotOf(const std::string& race) {
  // The three two-digit fields follow the date inside the race key, which starts at position 12.
  // Course 05, meeting 03, day 11 gives "53B".
  return {HexDigit(Number(race, 20, 2)), HexDigit(Number(race, 22, 2)),
          HexDigit(Number(race, 24, 2))};
}

std::vector<std::string> UsedSlots(const std::string& line) {
  std::vector<std::string> slots;
  for (int i = 0; i < 3; ++i) {
    // A day line has room for three slots, and "000" marks one that is not in use.
    const std::string slot(MeetingDaySlot(line, i));
    if (slot != "000") slots.push_back(slot);
  }
  // Sorted so that the order of the slots within the line does not matter when they are compared
  // with the lists from DaySlots.
  std::sort(slots.begin(), slots.end());
  return slots;
}

// The slots of every day that a set of delivered race records names.
std::map<std::string, std::vector<std::string>> DaySlots(
    const std::map<std::string, std::vector<std::string>>& races) {
  std::map<std::string, std::set<std::string>> byDay;
  // All races of one course on one day give the same slot, so the set reduces them to one entry
  // and also leaves the slots in sorted order.
  for (const auto& [key, records] : races) byDay[key.substr(0, 8)].insert(SlotOf(records.front()));
  std::map<std::string, std::vector<std::string>> days;
  for (const auto& [date, slots] : byDay) days[date].assign(slots.begin(), slots.end());
  return days;
}

class SampleMeetingDays : public ::testing::Test {
 protected:
  void SetUp() override {
    // Checked first, because a sample that reports a problem has nothing worth starting the
    // program on.
    ASSERT_EQ(sample.Problem(), "");
    ASSERT_EQ(StartProgram(context, sample.DataDir(), user.path()), std::vector<std::string>{});
  }

  const SampleStore& sample = SharedSampleStore();
  // Each test gets its own user folder and context, so the day one test opens or steps to does not
  // carry over; only the sample is shared.
  TempDir user;
  ProgramContext context;
};

TEST_F(SampleMeetingDays, TheDaysOfTheYearAreTheCalendarsDaysAndTheEntriesDays) {
  const SampleSummary& summary = sample.Summary();
  const std::vector<std::string> listed = MeetingDays(sample.DataDir(), kYear);
  std::vector<std::string> calendar;
  Calendar(sample.DataDir()).ReadCalendarYear(calendar, CalendarFile(sample.DataDir()), kYear);
  // The listed days are expected in ascending order, so the calendar's lines are sorted before the
  // two are compared as whole vectors.
  std::sort(calendar.begin(), calendar.end());

  std::vector<std::string> resultDays, entriesDays;
  for (const std::string& line : listed) {
    // The length is asserted before the tenth character is read below. That digit tells the two
    // kinds of day apart: 1 to 3 is the course count of a results day, 4 and above marks an
    // entries day.
    ASSERT_EQ(line.size(), kMeetingDayLineLength) << line;
    (line[9] >= '4' ? entriesDays : resultDays).push_back(line);
  }
  EXPECT_TRUE(std::is_sorted(listed.begin(), listed.end())) << "ascending dates";
  EXPECT_EQ(resultDays, calendar);
  EXPECT_EQ(static_cast<int>(calendar.size()), summary.raceDays);

  // The calendar holds exactly the days and courses the final results were delivered for.
  const auto delivered = DaySlots(SourceRecords(sample, "RA", '7'));
  // Equal sizes here, together with finding each calendar date in the loop, rule out a missing day
  // as well as an extra one.
  ASSERT_EQ(calendar.size(), delivered.size());
  for (const std::string& line : calendar) {
    const std::string date = line.substr(0, 8);
    ASSERT_TRUE(delivered.count(date)) << line;
    EXPECT_EQ(UsedSlots(line), delivered.at(date)) << line;
    EXPECT_EQ(line[9] - '0', static_cast<int>(delivered.at(date).size())) << line;
  }
  EXPECT_EQ(calendar.front().substr(0, 8), summary.firstDay);
  EXPECT_EQ(calendar.back().substr(0, 8), summary.lastDay);

  // The coming weekend is listed from its entries: four plus its number of courses.
  ASSERT_EQ(entriesDays.size(), 2u);
  auto entries = DaySlots(SourceRecords(sample, "RA", '2'));
  // The merge moves over only dates not yet in the map; a date present in both would keep the
  // slots from the '2' records.
  entries.merge(DaySlots(SourceRecords(sample, "RA", '1')));
  EXPECT_EQ(entriesDays[0].substr(0, 8), summary.drawnDay);
  EXPECT_EQ(entriesDays[1].substr(0, 8), summary.undrawnDay);
  for (const std::string& line : entriesDays) {
    const std::string date = line.substr(0, 8);
    ASSERT_TRUE(entries.count(date)) << line;
    EXPECT_EQ(UsedSlots(line), entries.at(date)) << line;
    // With two courses the digit is 4 + 2 = 6.
    EXPECT_EQ(line[9] - '0', 4 + static_cast<int>(entries.at(date).size())) << line;
  }

  // Only the sample's year has days; a selection made in the following January falls back to it.
  EXPECT_TRUE(MeetingDays(sample.DataDir(), kYear - 1).empty());
  EXPECT_TRUE(MeetingDays(sample.DataDir(), kYear + 1).empty());
  const MeetingYearChoice choice =
      ChooseMeetingYears(kYear + 1, [&](int year) { return MeetingDays(sample.DataDir(), year); });
  EXPECT_EQ(choice.BaseYear, kYear);
  EXPECT_EQ(choice.Years, std::vector<int>{kYear});
  EXPECT_EQ(choice.BaseDays, NewestFirst(listed));
}

// Compares the runners of a loaded race with the delivered runner records of the race. Results
// and drawn fields sit at their horse numbers; an undrawn field keeps the entries file's order.
void ExpectDeliveredRunners(const MeetingRace& race, const std::vector<std::string>& delivered,
                            bool drawn, const std::string& where) {
  const std::vector<RaceRunner>& horses = *race.Horses;
  // Multisets keep duplicates, so a horse loaded twice in place of another is noticed.
  std::multiset<std::string> loadedIds, deliveredIds;
  size_t filled = 0;
  for (size_t i = 0; i < horses.size(); ++i) {
    if (horses[i].RawLine.empty()) continue;
    ++filled;
    loadedIds.insert(horses[i].HorseId);
    // Index 0 holds horse number 1 in a drawn field; before the draw each runner's number must be
    // 0.
    EXPECT_EQ(horses[i].Umaban, drawn ? static_cast<int>(i) + 1 : 0) << where;
  }
  for (const std::string& se : delivered) {
    deliveredIds.insert(Cut(se, 31, 10));
    // Without a draw there is no number to look a horse up by, so only the ids and the count are
    // compared.
    if (!drawn) continue;
    const int number = Number(se, 29, 2);
    // Both bounds must hold before the number is used as an index. A failed assertion leaves only
    // this helper; the calling test carries on.
    ASSERT_GE(number, 1) << where;
    ASSERT_LE(static_cast<size_t>(number), horses.size()) << where;
    const RaceRunner& horse = horses[static_cast<size_t>(number - 1)];
    EXPECT_EQ(horse.HorseId, Cut(se, 31, 10)) << where << " horse " << number;
    EXPECT_EQ(horse.HorseName, Cut(se, 41, 36)) << where << " horse " << number;
    EXPECT_EQ(horse.Waku, Number(se, 28, 1)) << where << " horse " << number;
  }
  EXPECT_EQ(filled, delivered.size()) << where;
  EXPECT_EQ(loadedIds, deliveredIds) << where;
}

TEST_F(SampleMeetingDays, EveryListedDayOpensWithItsDeliveredRacesAndRunners) {
  const auto resultRaces = SourceRecords(sample, "RA", '7');
  const auto resultRunners = SourceRecords(sample, "SE", '7');
  auto entryRaces = SourceRecords(sample, "RA", '2');
  entryRaces.merge(SourceRecords(sample, "RA", '1'));
  auto entryRunners = SourceRecords(sample, "SE", '2');
  entryRunners.merge(SourceRecords(sample, "SE", '1'));

  const std::vector<std::string> listed = MeetingDays(sample.DataDir(), kYear);
  ASSERT_FALSE(listed.empty());
  for (const std::string& line : listed) {
    const std::string date = line.substr(0, 8);
    const MeetingLoadResult loaded = OpenMeetingDay(context, date);
    const MeetingDay& day = context.CurrentMeetingDay;
    ASSERT_EQ(day.Line, line);
    EXPECT_EQ(loaded.MissingFiles, std::vector<std::string>{}) << date;
    MeetingDay parsed;
    parsed.Line = line;
    ASSERT_TRUE(ParseMeetingDay(parsed)) << line;
    ASSERT_GE(day.CourseCount, 1) << line;
    ASSERT_EQ(day.Courses.size(), static_cast<size_t>(day.CourseCount)) << line;

    const auto& races = day.EntriesOnly ? entryRaces : resultRaces;
    const auto& runners = day.EntriesOnly ? entryRunners : resultRunners;
    // Comparing the two key sets after the loop catches a delivered race that was not loaded,
    // which the walk over loaded races alone would miss.
    std::set<std::string> loadedKeys, deliveredKeys;
    for (const auto& [key, records] : races) {
      if (key.substr(0, 8) == date) deliveredKeys.insert(key);
    }
    for (const MeetingCourse& course : day.Courses) {
      for (const MeetingRace& race : course.Races) {
        // An empty race number marks a place in the course without a race.
        if (race.RaceNo.empty()) continue;
        const std::string key = Cut(race.RaceLine, 12, 16);
        loadedKeys.insert(key);
        const auto found = runners.find(key);
        ASSERT_NE(found, runners.end()) << key;
        // Decided race by race, from the third character of the race record: on an entries day '2'
        // means drawn.
        const bool drawn = !day.EntriesOnly || race.RaceLine[2] == '2';
        ExpectDeliveredRunners(race, found->second, drawn, key);
      }
    }
    EXPECT_EQ(loadedKeys, deliveredKeys) << date;
  }
}

TEST_F(SampleMeetingDays, NavigationRunsFromTheNewestDayToTheOldest) {
  const std::vector<std::string> shown = NewestFirst(MeetingDays(sample.DataDir(), kYear));
  ASSERT_GE(shown.size(), 3u);
  const int count = static_cast<int>(shown.size());
  EXPECT_EQ(shown.front().substr(0, 8), sample.Summary().undrawnDay);
  EXPECT_EQ(shown.back().substr(0, 8), sample.Summary().firstDay);

  OpenMeetingDay(context, sample.Summary().undrawnDay);
  MeetingDay& day = context.CurrentMeetingDay;
  // Position 0 is the newest day, so "next" leads to newer days and "previous" to older ones.
  ASSERT_EQ(day.ListPos, 0);
  ASSERT_EQ(day.ListLength, count);
  EXPECT_FALSE(NavigationFor(day.ListPos, day.ListLength).NextEnabled);
  EXPECT_TRUE(NavigationFor(day.ListPos, day.ListLength).PrevEnabled);
  EXPECT_FALSE(StepMeetingDay(day, DayStep::Newer, shown));
  EXPECT_EQ(day.ListPos, 0);

  for (int pos = 1; pos < count; ++pos) {
    ASSERT_TRUE(StepMeetingDay(day, DayStep::Older, shown)) << pos;
    EXPECT_EQ(day.ListPos, pos);
    EXPECT_EQ(day.Line, shown[static_cast<size_t>(pos)]);
    EXPECT_EQ(day.Date, day.Line.substr(0, 8));
    const DayNavigation navigation = NavigationFor(day.ListPos, day.ListLength);
    EXPECT_TRUE(navigation.NextEnabled) << day.Date;
    // At the last position, say 4 of 5 days, 4 + 1 < 5 is false and the way to older days is
    // closed.
    EXPECT_EQ(navigation.PrevEnabled, pos + 1 < count) << day.Date;
  }
  EXPECT_EQ(day.Date, sample.Summary().firstDay);
  // A refused step returns false and must leave the day as it was.
  EXPECT_FALSE(StepMeetingDay(day, DayStep::Older, shown));
  EXPECT_EQ(day.Date, sample.Summary().firstDay);
  EXPECT_TRUE(StepMeetingDay(day, DayStep::Newer, shown));
  // One step back from the last index, count - 1, lands on count - 2.
  EXPECT_EQ(day.Line, shown[static_cast<size_t>(count - 2)]);
}

}  // namespace
}  // namespace kv::integration
