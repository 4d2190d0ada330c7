// The backtest over the imported sample: betting every runner to win returns exactly the win
// payouts the sample delivered, for 100 yen per starter; a filter without a bound picks every
// registered runner of the races of its key, and filters that bound figures pick exactly what the
// filter results list on the race cards of a day.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <string>

#include "SampleStore.h"
#include "backtest/Backtest.h"
#include "backtest/FilterPicks.h"
#include "base/Progress.h"
#include "card/CardReadCache.h"
#include "figures/FiguresEngine.h"
#include "meetings/CsvBatch.h"
#include "selection/FilterFile.h"
#include "selection/FilterFixtures.h"
#include "selection/MatchFilters.h"

namespace kv::integration {
namespace {

// The expected amounts come straight from the delivered payout and runner records, without the
// backtest's own readers, so an error in the backtest cannot cancel itself out in the comparison.
TEST(BacktestSample, EveryStarterToWinReturnsTheStoredWinPayouts) {
  const SampleStore& sample = SharedSampleStore();
  ASSERT_EQ(sample.Problem(), "");
  // A copy: the backtest writes its figure cache under Data/, the shared store stays as imported.
  TempDir home;
  fs::copy(sample.DataDir(), home.path(), fs::copy_options::recursive);

  long long winYen = 0, starters = 0, refunded = 0;
  const auto payouts = SourceRecords(sample, "HR", '2');
  const auto runners = SourceRecords(sample, "SE", '7');
  for (const auto& [raceKey, records] : payouts) {
    const std::string& hr = records.back();
    // Three slots of 13 bytes, each a two-digit horse number followed by a nine-digit amount: slot
    // 0 has its number at 103 and its yen at 105, slot 1 at 116 and 118. A blank or "00" number
    // marks an unused slot; when several are filled, every payout counts, since every runner is
    // bet.
    for (size_t i = 0; i < 3; ++i) {
      if (AllDigitText(Cut(hr, 103 + 13 * i, 2)) && Cut(hr, 103 + 13 * i, 2) != "00") {
        winYen += Number(hr, 105 + 13 * i, 9);
      }
    }
    for (const std::string& runner : runners.at(raceKey)) {
      // The flag for horse n is at 58 + n, so horse 1 reads byte 59 and horse 18 byte 76. A "1"
      // there moves the runner from the stakes to the refunds: ten runners with one flagged give 9
      // starters, a stake of 900 yen and 1 refund.
      const bool scratched = Cut(hr, 58 + static_cast<size_t>(Number(runner, 29, 2)), 1) == "1";
      scratched ? ++refunded : ++starters;
    }
  }
  // Both totals must be above 0, or the equalities below could hold with nothing paid and nothing
  // refunded.
  ASSERT_GT(winYen, 0);
  ASSERT_GT(refunded, 0) << "the sample scratches runners now and then";

  BacktestOptions options;
  options.DataDir = home.path();
  options.FromYear = SampleStore::kFirstYear;
  options.ToYear = SampleStore::kFirstYear;
  // The report lists its rules in this order, so Rules[0] below is WinEveryRunner and Rules[1] is
  // WinTop.
  options.Rules = {BetRule::WinEveryRunner, BetRule::WinTop};
  NoProgress quiet;
  const BacktestReport report = RunBacktest(options, quiet);
  const BetStats& all = report.Rules[0].Total;
  EXPECT_EQ(report.Races, static_cast<int>(payouts.size()));
  EXPECT_EQ(all.NoPayoutRaces, 0);
  EXPECT_EQ(all.Return, winYen);
  EXPECT_EQ(all.Stake, 100 * starters);
  EXPECT_EQ(all.Refunds, refunded);
  // The top pick by level needs figures: the sample's runners have them after their debut.
  EXPECT_GT(report.Rules[1].Total.Bets, report.Races / 2);
  EXPECT_GT(report.Rules[1].Total.Hits, 0);
}

// The filter key of a delivered race record: course, distance, track, race type, and "1000" for
// a stakes grade or "0" and the condition code.
std::string FilterKeyOfRecord(const std::string& ra) {
  const std::string grade = Cut(ra, 615, 1);
  // The test for an empty grade is needed because find("") returns 0, which would make a record
  // too short to hold the field count as a stakes race.
  const bool stakes = std::string("ABCDFGH").find(grade) != std::string::npos && grade != "";
  // Both endings are four characters, so the key is 14 characters long for any full record: course
  // 05, distance 1600, track 11, type 13 and condition 005 give "05160011130005". A stakes race
  // drops its condition code for "1000".
  return Cut(ra, 20, 2) + Cut(ra, 698, 4) + Cut(ra, 706, 2) + Cut(ra, 617, 2) +
         (stakes ? "1000" : "0" + Cut(ra, 635, 3));
}

TEST(BacktestSample, AFilterWithEveryBoundOpenBetsEveryRegisteredRunnerOfTheRacesOfItsKey) {
  const SampleStore& sample = SharedSampleStore();
  ASSERT_EQ(sample.Problem(), "");
  TempDir home;
  fs::copy(sample.DataDir(), home.path(), fs::copy_options::recursive);

  const auto races = SourceRecords(sample, "RA", '7');
  const auto runners = SourceRecords(sample, "SE", '7');
  std::map<std::string, int> racesOfKey;
  for (const auto& [raceKey, records] : races) ++racesOfKey[FilterKeyOfRecord(records.back())];
  std::string key;
  // Takes the key with the most races; on a tie the first in map order stays. While `key` is empty
  // the lookup is short-circuited, so operator[] never adds an entry to the map being walked.
  for (const auto& [k, count] : racesOfKey) {
    if (key.empty() || count > racesOfKey[key]) key = k;
  }
  ASSERT_GT(racesOfKey[key], 1);
  int keyRaces = 0;
  long long tickets = 0;
  for (const auto& [raceKey, records] : races) {
    const std::string& ra = records.back();
    if (FilterKeyOfRecord(ra) != key || !runners.count(raceKey)) continue;
    ++keyRaces;
    // Only horse numbers from 1 to the registered count make a ticket, so a runner record whose
    // number is 0 or beyond that count is left out of the expectation.
    const int registered = Number(ra, 882, 2);
    for (const std::string& runner : runners.at(raceKey)) {
      const int horse = Number(runner, 29, 2);
      if (horse >= 1 && horse <= registered) ++tickets;
    }
  }
  const fs::path file = home.path() / "open.txt";
  // Besides the open filter, one of another category that nobody meets.
  WriteFilterLines(
      file, {FormatFilterLine(filtertest::OpenFilter(key, '0')),
             FormatFilterLine(filtertest::Bounded(filtertest::OpenFilter(key, '1'), 2, 9, 9))});

  BacktestOptions options;
  options.DataDir = home.path();
  options.FromYear = SampleStore::kFirstYear;
  options.ToYear = SampleStore::kFirstYear;
  // Score.Filter counts from 1 while the category character in a filter line counts from '0': 1
  // uses the open filter of category '0', and 2, set further down, the one of category '1'.
  options.Score.Filter = 1;
  options.FilterFile = file;
  options.Rules = {BetRule::WinEveryPick, BetRule::WinEveryRunner};
  NoProgress quiet;
  const BacktestReport report = RunBacktest(options, quiet);
  const BetStats& picks = report.Rules[0].Total;
  EXPECT_EQ(picks.Races + picks.NoPayoutRaces, keyRaces) << key;
  EXPECT_EQ(picks.NoPayoutRaces, 0);
  // A picked runner that was scratched shows up as a refund and not as a bet, so only the sum of
  // both matches the runner records.
  EXPECT_EQ(picks.Bets + picks.Refunds, tickets) << key;
  // Every registered runner is every runner of the race.
  EXPECT_EQ(report.Rules[1].Total.Bets, picks.Bets);
  // This also shows that WinEveryRunner is held to the races of the key once a filter is chosen;
  // in the test above, with no filter chosen, the same rule covers every race that has payouts.
  EXPECT_EQ(report.Rules[1].Total.Return, picks.Return);

  options.Score.Filter = 2;
  const BacktestReport none = RunBacktest(options, quiet);
  const BetStats& nobody = none.Rules[0].Total;
  EXPECT_EQ(nobody.Races + nobody.NoPayoutRaces + nobody.Refunds, 0);
}

// The middle of the values of filter item `item` above 0 over the day's runners.
int32_t MiddleValue(const MeetingDay& day, size_t item) {
  std::vector<int32_t> values;
  for (const MeetingCourse& course : day.Courses) {
    for (const MeetingRace& race : course.Races) {
      for (const RaceRunner& horse : *race.Horses) {
        // Values of 0 or less are left out, so that runners without the figure do not pull the
        // middle down.
        const int32_t value = FilterRunnerValues(race.Kai, race.Nichi, horse)[item];
        if (value > 0) values.push_back(value);
      }
    }
  }
  // Without this return the last line would read element 0 of an empty vector.
  if (values.empty()) return 0;
  // nth_element puts only the middle element in its sorted place, which is all that is read. For
  // an even count it is the upper of the two middle ones: 5, 1, 9, 7 gives index 2 and so 7.
  std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
  return values[values.size() / 2];
}

TEST(BacktestSample, FiltersOnFiguresPickWhatTheFilterResultsListOnTheDaysRaceCards) {
  const SampleStore& sample = SharedSampleStore();
  ASSERT_EQ(sample.Problem(), "");
  TempDir home, user;
  fs::copy(sample.DataDir(), home.path(), fs::copy_options::recursive);
  ProgramContext context;
  ASSERT_EQ(StartProgram(context, home.path(), user.path()), std::vector<std::string>{});
  const std::string date = sample.Summary().lastDay;
  ASSERT_TRUE(OpenMeetingDay(context, date).MissingFiles.empty());
  NoProgress quiet;
  CardReadCache cache;
  RunDayBatch(context, false, quiet, cache);  // the figures every race card of the day shows

  using filtertest::Bounded;
  using filtertest::OpenFilter;
  constexpr size_t kLevelMax = 22, kTenIndexNew = 15, kWaku = 2, kLoss = 33;
  // A reference into the context, not a copy: the batch above has already put its figures into
  // these runners, and MiddleValue would find none of them if it ran earlier.
  const MeetingDay& day = context.CurrentMeetingDay;
  const int32_t level = MiddleValue(day, kLevelMax), ten = MiddleValue(day, kTenIndexNew),
                loss = MiddleValue(day, kLoss);
  ASSERT_GT(level, 0);
  std::vector<std::string> lines;
  for (const MeetingCourse& course : day.Courses) {
    for (const MeetingRace& race : course.Races) {
      if (race.RaceNo.empty()) continue;
      const std::string key = FilterRaceKey(race);
      // One line per category and race. Limits taken from the day's own middle values split the
      // field, so each filter should both pick and reject runners; category '2' puts two bounds on
      // one filter.
      lines.push_back(FormatFilterLine(Bounded(OpenFilter(key, '0'), kLevelMax, level, 9999)));
      lines.push_back(FormatFilterLine(Bounded(OpenFilter(key, '1'), kTenIndexNew, 0, ten)));
      lines.push_back(
          FormatFilterLine(Bounded(Bounded(OpenFilter(key, '2'), kWaku, 3, 6), kLoss, 0, loss)));
    }
  }
  std::array<std::map<std::string, std::vector<int>>, 3> picks;
  FiguresEngine engine(context);
  engine.Run(
      ResultsDayLines(home.path(), SampleStore::kFirstYear, SampleStore::kFirstYear),
      [&](const FiguredDay& figured) {
        // The engine runs through the whole year, but only the day under test is kept. If that day
        // never came up, `picks` would stay empty and the ASSERT on the race key below would fail.
        if (figured.Line.substr(0, 8) != date) return;
        for (int c = 0; c < 3; ++c) picks[c] = FilterPicksOf(figured, c, lines);
      },
      quiet);

  std::array<int, 3> picked{}, passed{};
  for (const MeetingCourse& course : day.Courses) {
    for (const MeetingRace& race : course.Races) {
      if (race.RaceNo.empty()) continue;
      const std::string raceKey = Cut(race.RaceLine, 12, 16);
      const auto lists = FilterResultLists(race, lines);
      for (size_t c = 0; c < 3; ++c) {
        std::vector<int> listed;
        for (const std::string& number : lists[c]) listed.push_back(std::stoi(number));
        // A race in which nobody passes must still have an entry, with an empty list. The check
        // also keeps at() on the next line from throwing.
        ASSERT_TRUE(picks[c].count(raceKey)) << raceKey;
        // Compares whole vectors, so the order of the horse numbers has to agree as well as the
        // selection.
        EXPECT_EQ(picks[c].at(raceKey), listed) << raceKey << " category " << c;
        picked[c] += static_cast<int>(listed.size());
        passed[c] += race.Registered - static_cast<int>(listed.size());
      }
    }
  }
  for (size_t c = 0; c < 3; ++c) {
    // Summed over the day, each category must have picked some runners and passed over others;
    // otherwise the lists could agree merely by being all empty or all full.
    EXPECT_GT(picked[c], 0) << c;
    EXPECT_GT(passed[c], 0) << c;
  }
}

}  // namespace
}  // namespace kv::integration
