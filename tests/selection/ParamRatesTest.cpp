// The betting target rates: which past runners a runner's value selects, the rates and counts of
// a row, the jockey view and the label texts.

#include <gtest/gtest.h>

#include "ParamFixtures.h"
#include "platform/ShiftJis.h"
#include "selection/ParamRates.h"

namespace kv {
namespace {

using paramtest::ParamValue;

// The views point into the strings of `values`, so that vector must outlive them and must not
// change while they are in use.
std::vector<std::string_view> Views(const std::vector<std::string>& values) {
  return {values.begin(), values.end()};
}

// One selection: `mode` and `kind` decide which field of a past line is compared with the text in
// `runner`. `name` becomes part of the test name, so it may hold letters and digits only.
struct SelectCase {
  const char* name;
  const char* runner;
  CardMode mode;
  ParamIndexKind kind;
  std::vector<size_t> selected;  // indexes into Lines()
};

// Finishing-margin New at value position 88, early-pace Max at 43.
const std::vector<std::string>& Lines() {
  // Static, so the reference returned stays valid. The order matters, because the expected results
  // name these lines by index.
  static const std::vector<std::string> lines = {
      ParamValue(1, 88, 1010, 'U'),  // 0
      ParamValue(2, 88, 1020, 'U'),  // 1
      ParamValue(3, 88, 1030, ' '),  // 2: no mark
      ParamValue(4, 88, 1000, 'U'),  // 3: below 1010
      ParamValue(5, 88, 1015, 'D'),  // 4
      ParamValue(6, 43, 0),          // 5: early-pace Max 0 (margin 0, no mark)
      ParamValue(7, 43, 985),        // 6
  };
  return lines;
}

class SelectParam : public ::testing::TestWithParam<SelectCase> {};

TEST_P(SelectParam, SelectsTheRightLines) {
  const SelectCase& c = GetParam();
  const auto values = Views(Lines());
  const auto selected = SelectParamLines(c.runner, c.mode, c.kind, values);
  std::vector<size_t> found;
  for (std::string_view line : selected) {
    for (size_t i = 0; i < values.size(); ++i) {
      // Lines are recognised by address and not by text. This also requires the selection to
      // return views of the caller's strings instead of copies.
      if (values[i].data() == line.data()) found.push_back(i);
    }
  }
  EXPECT_EQ(found, c.selected);
}

// Margin texts start with a mark that must equal the line's own, then the figure is a lower limit:
// U1010 takes 1010 and 1020, but not 1000 with U or 1015 with D. Zero is the exception to the
// lower limit: it takes the lines whose figure is 0 and leaves out 985, which a plain "at least 0"
// would include.
INSTANTIATE_TEST_SUITE_P(
    Cases, SelectParam,
    ::testing::Values(
        SelectCase{"MarkU1010", "U1010", CardMode::New, ParamIndexKind::Margin, {0, 1}},
        SelectCase{"MarkD", "D1000", CardMode::New, ParamIndexKind::Margin, {4}},
        SelectCase{"BlankMark", "  995", CardMode::New, ParamIndexKind::Margin, {2}},
        SelectCase{"ZeroEqualsZero", "0", CardMode::Max, ParamIndexKind::Ten, {0, 1, 2, 3, 4, 5}},
        SelectCase{"EmptyIsZero", "", CardMode::Max, ParamIndexKind::Ten, {0, 1, 2, 3, 4, 5}},
        SelectCase{"AtLeast", "985", CardMode::Max, ParamIndexKind::Ten, {6}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SelectParam, DamagedValuesAreNeverReadPastTheirEnd) {
  // Values cut short before the field asked for read it as 0 (and a blank mark).
  const std::string full = ParamValue(1, 100, 1200, 'U');
  std::vector<std::string> cut;
  // The lengths fall around the field edges: 86 and 87 lie on either side of the mark at position
  // 87, and 101 and 102 cut through the figure at positions 100 to 103.
  for (size_t length : {0, 1, 2, 40, 86, 87, 90, 101, 102}) cut.push_back(full.substr(0, length));
  const auto values = Views(cut);
  for (ParamIndexKind kind : {ParamIndexKind::Ten, ParamIndexKind::Last, ParamIndexKind::Level,
                              ParamIndexKind::LevelCorrection, ParamIndexKind::Margin,
                              ParamIndexKind::MarginCorrection}) {
    for (CardMode mode : {CardMode::New, CardMode::Max, CardMode::Ave}) {
      const bool margin =
          kind == ParamIndexKind::Margin || kind == ParamIndexKind::MarginCorrection;
      // The margin kinds expect a mark before the number, the others a bare number. No cut line
      // holds a complete 1200, so nothing may be selected.
      EXPECT_EQ(SelectParamLines(margin ? "U1200" : "1200", mode, kind, values).size(), 0u);
    }
  }
  // Here the same lines are all selected, since a field that can't be read counts as 0 and 0
  // selects equal figures.
  EXPECT_EQ(SelectParamLines("0", CardMode::Ave, ParamIndexKind::Ten, values).size(), cut.size());
}

// Builds an ungraded race from pairs of horse number and jockey code. Two neighbouring numbers
// share a bracket: 1 and 2 get bracket 1, 3 gets bracket 2.
MeetingRace RaceOf(const std::vector<std::pair<int, std::string>>& runners) {
  MeetingRace race;
  race.Year = "2019";
  race.MonthDay = "0720";
  race.CourseCode = "05";
  race.Distance = "1600";
  race.TrackCode = "11";
  race.RaceType = "13";
  race.ClassCode = "005";
  for (const auto& [umaban, jockey] : runners) {
    RaceRunner horse;
    horse.RawLine = "x";
    horse.Waku = (umaban + 1) / 2;
    horse.Umaban = umaban;
    horse.HorseName = "name" + std::to_string(umaban);
    horse.JockeyCode = jockey;
    horse.Jockey = "J" + jockey;
    race.Horses->push_back(horse);
  }
  return race;
}

TEST(IndexRates, RatesCountsAndMax) {
  const MeetingRace race = RaceOf({{1, ""}, {2, ""}, {3, ""}});
  // Four past runners with early-pace New (39) 990-1000: a winner, a second, a third, a tenth.
  const std::vector<std::string> past = {ParamValue(1, 39, 1000), ParamValue(2, 39, 995),
                                         ParamValue(3, 39, 990), ParamValue(10, 39, 990)};
  // Entry 0 is the column heading; the runners' values follow in race order, so the third runner
  // has an empty value.
  const std::vector<std::string> column = {"テン", "990", "1005", ""};
  const auto rows = IndexRateRows(race, column, ParamIndexKind::Ten, CardMode::New, Views(past));
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0][3], "990");
  // The value 990 selects all four past runners. Rates and counts are cumulative: 1 of 4 won (25),
  // 2 of 4 came first or second (50), 3 of 4 were in the first three (75).
  EXPECT_EQ(rows[0][4], "25");
  EXPECT_EQ(rows[0][5], "   1/   4");
  EXPECT_EQ(rows[0][6], "50");
  EXPECT_EQ(rows[0][7], "   2/   4");
  EXPECT_EQ(rows[0][8], "75");
  EXPECT_EQ(rows[0][9], "   3/   4");
  // Above every past runner: MAX and zero counts.
  EXPECT_EQ(rows[1][4], "1000");
  EXPECT_EQ(rows[1][6], "1000");
  EXPECT_EQ(rows[1][8], "1000");
  // No past runner reaches 1005, so there is nothing to divide by. The 1000 in the rate columns
  // can't be mistaken for a percentage, which ends at 100.
  EXPECT_EQ(rows[1][5], "   0/   0");
  // No value: no rates.
  EXPECT_EQ(rows[2][4], "");
  EXPECT_EQ(rows[2][1], "3");
  EXPECT_EQ(rows[2][2], "name3");
}

TEST(JockeyRates, RidesAndRatesByMode) {
  const MeetingRace race = RaceOf({{1, "01126"}, {2, "00999"}});
  // Four three-digit counts: wins, seconds, thirds and other rides, here 2 + 1 + 0 + 4 = 7 rides.
  // The all-time list uses six digits per count.
  const NameValueList thisWeek({"01126=002001000004"});
  const NameValueList prevWeek({"01126=001000000001"});
  const NameValueList allTime({"01126=000100000050000025000825"});
  const std::vector<std::string> column = {"騎乗数", "Jname1", "Jname2"};
  auto rows = JockeyRateRows(race, column, CardMode::New, thisWeek, prevWeek, allTime);
  // The name is taken from the column, not from the runner, whose Jockey is "J01126".
  EXPECT_EQ(rows[0][2], "Jname1");
  EXPECT_EQ(rows[0][3], "7");
  EXPECT_EQ(rows[0][4], "28");  // 2 of 7
  EXPECT_EQ(rows[0][6], "42");  // 3 of 7
  EXPECT_EQ(rows[0][8], "42");
  // These counts are for a single place, 2 firsts, 1 second and 0 thirds, while the rates beside
  // them add up. The index rows above show cumulative counts instead.
  EXPECT_EQ(rows[0][5], "2");
  EXPECT_EQ(rows[0][7], "1");
  EXPECT_EQ(rows[0][9], "0");
  EXPECT_EQ(rows[1][3], "0");  // not listed
  EXPECT_EQ(rows[1][4], "0");
  // The mode picks the list in this view: New reads this week, Max the previous week and Ave all
  // time.
  rows = JockeyRateRows(race, column, CardMode::Max, thisWeek, prevWeek, allTime);
  EXPECT_EQ(rows[0][3], "2");
  rows = JockeyRateRows(race, column, CardMode::Ave, thisWeek, prevWeek, allTime);
  // 100 + 50 + 25 + 825 = 1000 rides; 100 wins give 10 and 150 first or second places give 15.
  EXPECT_EQ(rows[0][3], "1000");
  EXPECT_EQ(rows[0][4], "10");
  EXPECT_EQ(rows[0][6], "15");
}

TEST(RateLabels, TextsByColumnAndMode) {
  MeetingRace race = RaceOf({});
  EXPECT_EQ(RaceKindText(race), "東京 芝1600  サラ系３歳以上1勝クラス");
  race.Grade = "A";
  race.TrackCode = "26";
  EXPECT_EQ(RaceKindText(race), "東京 ダ（外）1600  サラ系３歳以上1勝クラス【Ｇ１】");

  RateLabels labels = RateWindowLabels(race, 8, CardMode::Max, PaceKind::Agari, -1, {}, 12);
  EXPECT_EQ(labels.CheckItem, "：上がり指数（最高）");
  EXPECT_EQ(labels.Count, "対象馬：    12 頭");
  labels = RateWindowLabels(race, 10, CardMode::Ave, PaceKind::Ten, -1, {}, 0);
  EXPECT_EQ(labels.CheckItem, "：着差補正指数（平均）");

  // Column 3 is the jockey view: the mode now chooses a period, and the count stays empty although
  // 12 is passed. A race number of -1 stands for the last race of the day, any other shown here is
  // printed as in 7R.
  labels = RateWindowLabels(race, 3, CardMode::New, PaceKind::Ten, -1, {}, 12);
  EXPECT_EQ(labels.TargetRace, "：～20190720 最終レース");
  EXPECT_EQ(labels.CheckItem, "：全レース");
  EXPECT_EQ(labels.Count, "");
  labels = RateWindowLabels(race, 3, CardMode::New, PaceKind::Ten, 7, {}, 0);
  EXPECT_EQ(labels.TargetRace, "：～20190720 7R");
  // The days arrive newest first and are shown oldest first.
  labels = RateWindowLabels(race, 3, CardMode::Max, PaceKind::Ten, -1, {"20190714", "20190713"}, 0);
  EXPECT_EQ(labels.TargetRace, "：20190713～20190714");
  labels = RateWindowLabels(race, 3, CardMode::Ave, PaceKind::Ten, -1, {}, 0);
  EXPECT_EQ(labels.TargetRace, "：累積");
  EXPECT_EQ(labels.CheckItem, "：平地競走");
}

TEST(RateColumn, TopValueOfPlainIntegersAtLeastThree) {
  EXPECT_EQ(TopValue({"h", "990", " 995", "1002", "", "x"}), 1002);
  // The highest entry is 2, so the lower limit of 3 is returned.
  EXPECT_EQ(TopValue({"h", "", "0", "2"}), 3);
}

}  // namespace
}  // namespace kv
