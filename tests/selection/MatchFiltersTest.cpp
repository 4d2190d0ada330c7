/*
 * Checks how a race and its runners are tested against filter lines, from the key to the shown
 * text. The race gives a key, a runner gives an array of numbers, and a line matches when its key
 * is the race's and the numbers lie within its bounds. Matches are gathered per category into a
 * three-character text for one runner, or into three lists of horse numbers for the race. The last
 * test covers the Japanese captions built from the race and from condition and track codes.
 */
#include <gtest/gtest.h>

#include "selection/FilterFixtures.h"
#include "selection/FilterResultTexts.h"
#include "selection/MatchFilters.h"

namespace kv {
namespace {

using filtertest::Bounded;
using filtertest::FilteredRunner;
using filtertest::FilterRace;
using filtertest::OpenFilter;

// Key of FilterRace: course 05, distance 2400, track 11, race type 13 and the class widened to
// four digits, 005 to 0005, which makes 14 characters.
const std::string kKey = "05240011130005";

TEST(MatchFilters, RaceKeyTakesStakesAsCondition1000) {
  MeetingRace race = FilterRace();
  EXPECT_EQ(FilterRaceKey(race), kKey);
  race.Grade = "A";
  race.ClassCode = "999";
  EXPECT_EQ(FilterRaceKey(race), "05240011131000");
  // The class shows through again here: 999 becomes 0999, while grades A and H replace whatever
  // class is stored by 1000.
  race.Grade = "E";  // special races other than stakes keep their condition
  EXPECT_EQ(FilterRaceKey(race), "05240011130999");
  race.Grade = "H";
  race.ClassCode = "016";
  EXPECT_EQ(FilterRaceKey(race), "05240011131000");
}

TEST(MatchFilters, RunnerValuesFollowTheStoredTexts) {
  const auto values = FilterRunnerValues(2, 7, FilteredRunner(5, 3, 1010));
  // The first three are meeting, day and bracket. The six times of TenText and LastText alternate
  // between two groups, so 350 360 345 355 348 358 is read as 350 345 348, then 360 355 358.
  // Corrected values are value * 1000 / Hosei with the fraction dropped: 1020 * 1000 / 1010 gives
  // 1009. Hosei itself comes last.
  const std::array<int32_t, kFilterItemCount> expected = {
      2,   7,   3,   350, 345,  348,  360,  355, 358,  340,  335, 338,  345,  340, 343,  950, 980,
      960, 970, 990, 975, 1000, 1020, 1010, 990, 1009, 1000, 990, 1010, 1000, 980, 1000, 990, 1010};
  EXPECT_EQ(values, expected);
  // Only the characters present count; Hosei 0 gives no corrected values.
  RaceRunner bare;
  // Four characters hold just the first of the three level values, item 21. Its corrected partner,
  // item 24, stays 0 because Hosei is 0.
  bare.LevelText = "1000";
  const auto partial = FilterRunnerValues(0, 0, bare);
  for (size_t k = 0; k < kFilterItemCount; ++k) EXPECT_EQ(partial[k], k == 21 ? 1000 : 0) << k;
}

TEST(MatchFilters, BoundsAgainstRunners) {
  RaceRunner fastIndex = FilteredRunner(1, 1);
  fastIndex.TenIndexText = "100009800960";
  RaceRunner noHosei = FilteredRunner(1, 1, 0);
  struct Case {
    const char* what;
    FilterRecord filter;
    RaceRunner horse;
    bool meets;
  };
  // Both ends of a bound are inclusive: 1000 passes an upper limit of 1000 and bracket 4 passes
  // 1-4. Items differ in how they treat 0: a Hosei of 0 is compared as a number and passes 0-950,
  // but bracket 0 fails 0-4.
  const Case cases[] = {
      {"no limits", OpenFilter(), FilteredRunner(1, 1), true},
      {"ロス <= 950 with Hosei 0", Bounded(OpenFilter(), 33, 0, 950), noHosei, true},
      {"ロス >= 900 with Hosei 0", Bounded(OpenFilter(), 33, 900, 9999), noHosei, false},
      {"テン指New <= 999 against 1000", Bounded(OpenFilter(), 15, 0, 999), fastIndex, false},
      {"テン指New <= 1000 against 1000", Bounded(OpenFilter(), 15, 0, 1000), fastIndex, true},
      {"枠番 1-4 with bracket 4", Bounded(OpenFilter(), 2, 1, 4), FilteredRunner(7, 4), true},
      {"枠番 1-4 with bracket 5", Bounded(OpenFilter(), 2, 1, 4), FilteredRunner(9, 5), false},
      {"枠番 <= 4 with bracket 0", Bounded(OpenFilter(), 2, 0, 4), FilteredRunner(9, 0), false},
      {"回次 >= 3 in the second meeting", Bounded(OpenFilter(), 0, 3, 99), FilteredRunner(1, 1),
       false},
      {"日次 7-7", Bounded(OpenFilter(), 1, 7, 7), FilteredRunner(1, 1), true},
      {"補正New >= 995 with Hosei 1010 (990)", Bounded(OpenFilter(), 24, 995, 9999),
       FilteredRunner(1, 1, 1010), false},
      {"着補New <= 990 with Hosei 1000", Bounded(OpenFilter(), 30, 0, 990), FilteredRunner(1, 1),
       true},
      {"ダテンMax >= 356 against 355", Bounded(OpenFilter(), 7, 356, 999), FilteredRunner(1, 1),
       false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MeetsFilter(c.filter, FilterRunnerValues(2, 7, c.horse)), c.meets) << c.what;
  }
}

TEST(MatchFilters, CategoriesOfMatchingLinesOfTheRaceKeyOnly) {
  // The category digit picks the character that turns to 1. Lines with another key, 249 characters
  // or category 3 leave the result untouched.
  const std::vector<std::string> lines = {
      FormatFilterLine(OpenFilter(kKey, '0')),
      FormatFilterLine(Bounded(OpenFilter(kKey, '1'), 2, 5, 8)),  // B: outer brackets only
      FormatFilterLine(OpenFilter("05240011131000", '1')),        // another key
      FormatFilterLine(OpenFilter(kKey, '2')).substr(0, 249),     // wrong length
      FormatFilterLine(OpenFilter(kKey, '3')),                    // no such category
  };
  EXPECT_EQ(MatchFilters(kKey, 2, 7, FilteredRunner(1, 1), lines), "100");
  // Bracket 7 lies within 5-8, so category 1 joins category 0.
  EXPECT_EQ(MatchFilters(kKey, 2, 7, FilteredRunner(14, 7), lines), "110");
  EXPECT_EQ(MatchFilters("05240011131000", 2, 7, FilteredRunner(1, 1), lines), "010");
  EXPECT_EQ(MatchFilters(kKey, 2, 7, FilteredRunner(1, 1), {}), "000");
}

TEST(FilterResultLists, SortedTwoCharacterNumbersWithoutHorseZero) {
  MeetingRace race = FilterRace();
  // Out of order on purpose, to show the sorting; the bracket is umaban % 8, so horse 12 gets
  // bracket 4.
  for (int umaban : {3, 12, 7, 0, 1}) race.Horses->push_back(FilteredRunner(umaban, umaban % 8));
  race.Registered = 4;  // the runner with horse number 1 lies beyond the registered count
  const std::vector<std::string> lines = {FormatFilterLine(OpenFilter(kKey, '1'))};
  const auto lists = FilterResultLists(race, lines);
  EXPECT_TRUE(lists[0].empty());
  // The blank padding makes text order equal number order: without it "12" would sort before "3".
  EXPECT_EQ(lists[1], (std::vector<std::string>{" 3", " 7", "12"}));
  EXPECT_TRUE(lists[2].empty());
  EXPECT_EQ(FilterResultLabel(lists[1]), " 3 ,  7 , 12");
  EXPECT_EQ(FilterResultLabel(lists[0]), "該当なし");

  race.Registered = 18;  // more than the race holds: only its runners are tested
  // Five runners are now tested and horse 0 is left out, which leaves four.
  EXPECT_EQ(FilterResultLists(race, lines)[1].size(), 4u);

  // A graded race is matched only by filters registered under "重賞".
  race.Grade = "A";
  EXPECT_TRUE(FilterResultLists(race, lines)[1].empty());
  EXPECT_EQ(
      FilterResultLists(race, {FormatFilterLine(OpenFilter("05240011131000", '2'))})[2].size(), 4u);
}

TEST(FilterResultTexts, CaptionAndConditionPanel) {
  MeetingRace race = FilterRace();
  EXPECT_EQ(FilterResultCaption(race), "東京 9Ｒ の注目馬");
  EXPECT_EQ(FilterConditionPanelText(race), "   抽出条件  :  東京 芝2400 サラ系３歳上 500万下");
  race.ClassCode = "999";
  race.TrackCode = "24";
  race.RaceType = "11";
  EXPECT_EQ(FilterConditionPanelText(race), "   抽出条件  :  東京 ダ2400 サラ系２歳 オープン");
  race.Grade = "B";
  // The grade wins over the class, which is still 999: the text changes from オープン to 重賞. Race type
  // 15 has no text of its own and leaves a full-width space.
  race.TrackCode = "54";
  race.RaceType = "15";
  EXPECT_EQ(FilterConditionPanelText(race), "   抽出条件  :  東京 障2400 　 重賞");
  struct Case {
    int condition;
    const char* text;
  };
  for (const Case& c : {Case{0, "　"}, Case{701, "新馬"}, Case{702, "未出走"}, Case{703, "未勝利"},
                        Case{5, "500万下"}, Case{10, "1000万下"}, Case{16, "1600万下"}}) {
    EXPECT_EQ(FilterConditionText(c.condition), c.text) << c.condition;
  }
  // An unmatched track code gives a half-width space, unlike condition 0 above, which gives a
  // full-width one.
  EXPECT_EQ(FilterSurfaceMark(27), "サ");
  EXPECT_EQ(FilterSurfaceMark(30), " ");
}

}  // namespace
}  // namespace kv
