/*
 * Checks what the card window shows and how it reacts: grid texts, header and row double-clicks,
 * stepping between races, and the caption and info panels. The grid, click and info code is fed
 * hand-made runners, contexts and races, and the navigation tests use a day made by DayWith, so no
 * stored race files are involved. Grid row 0 is the header, which shifts runners down by one and
 * makes row 0 the header in the click tests too. Grid headers are held in Shift-JIS and converted
 * to UTF-8 before they are compared.
 */
#include <gtest/gtest.h>

#include "base/CodeTables.h"
#include "card/CardClicks.h"
#include "card/CardGrid.h"
#include "card/CardInfo.h"
#include "card/CardNavigation.h"
#include "platform/ShiftJis.h"

namespace kv {
namespace {

// Figures are stored ready-made, with fields in the order New, Max, Ave, so the grid tests check
// selection and drawing, not how the figures are computed. The one run is on turf code 11, which
// lets the New pace cell be filled.
RaceRunner Runner(int waku, int umaban) {
  RaceRunner horse;
  horse.RawLine = "SE7";
  horse.Waku = waku;
  horse.Umaban = umaban;
  horse.HorseName = "HORSE";
  horse.Jockey = "JOCKEY  ";
  horse.Trainer = "TRAINER ";
  horse.PrevJockey = "OTHER   ";
  horse.TenIndexText = "095609600958";
  horse.LastIndexText = "100110010987";
  horse.LevelText = "099510020998";
  horse.PerfText = "U099010051002";
  horse.LossText = "1008100510100000";
  horse.Hosei = 1005;
  horse.RaceFinish = 3;
  PastRun newest;
  newest.TrackCode = 11;
  newest.RunDate = "20231230";
  newest.Finish = 2;
  newest.Jockey = horse.PrevJockey;
  horse.Runs.push_back(newest);
  return horse;
}

// The date lies 28 days after the run that Runner adds, which gives an interval of 4 weeks. Mode
// and pace keep their defaults, and the tests below rely on these being New and Ten.
CardState StateFor(int track) {
  CardState state;
  state.RaceTrackCode = track;
  state.RaceDate = "20240127";
  state.StdTen = 350;
  return state;
}

TEST(CardGrid, RowTextsFollowModeAndPaceFromTheStoredFigures) {
  MeetingRace race;
  race.Horses->push_back(Runner(3, 1));
  race.Horses->push_back(RaceRunner{});  // a horse number no runner line filled
  CardState state = StateFor(17);
  CardTexts texts = CardGridTexts(race, state);
  // A reference, not a copy: the later FillModeColumns call changes texts, and the checks after it
  // read the new values through row.
  const auto& row = texts[1];
  EXPECT_EQ(SjisToUtf8(texts[0][8]), "テン");
  EXPECT_EQ(SjisToUtf8(texts[0][5]), "調教師");
  EXPECT_EQ(row[0], "3");
  EXPECT_EQ(row[1], "1");
  EXPECT_EQ(row[5], "TRAINER ");
  EXPECT_EQ(row[4], "OTHER   ");
  EXPECT_EQ(row[6], "4");  // 28 days
  EXPECT_EQ(row[7], "2");
  // The grid text holds the index itself even though StdTen is set; CardRowTexts, in contrast,
  // returns the pace as a time.
  EXPECT_EQ(row[8], "956");
  EXPECT_EQ(row[9], "U 990");
  EXPECT_EQ(row[10], "U 985");  // 990000 div 1005
  EXPECT_EQ(row[11], "995");
  EXPECT_EQ(row[13], "1008");
  EXPECT_EQ(row[14], "1005");
  EXPECT_EQ(row[17], "3");
  for (const auto& cell : texts[2]) EXPECT_EQ(cell, "");

  state.Mode = CardMode::Max;
  state.Pace = PaceKind::Agari;
  // The 1 is the grid row, while the runner sits at index 0 of Horses. The call refills the
  // columns that depend on mode and pace and leaves the interval alone.
  FillModeColumns(texts, 1, (*race.Horses)[0], state);
  EXPECT_EQ(row[8], "1001");
  EXPECT_EQ(row[9], "U1005");
  EXPECT_EQ(row[11], "1002");
  EXPECT_EQ(row[6], "4");  // untouched by a mode switch
  EXPECT_EQ(SjisToUtf8(CardHeaderText(8, state)), "上がり");
  state.OddsShown = true;
  EXPECT_EQ(SjisToUtf8(CardHeaderText(5, state)), "単勝");
}

TEST(CardGrid, JumpRaceLeavesTheLossColumnsEmpty) {
  MeetingRace race;
  race.Horses->push_back(Runner(3, 1));
  const CardTexts texts = CardGridTexts(race, StateFor(54));
  for (int column = 13; column <= 16; ++column) EXPECT_EQ(texts[1][column], "") << column;
  EXPECT_EQ(texts[1][8], "");  // no pace index off the flat either
  EXPECT_EQ(texts[1][11], "995");
}

TEST(CardClicks, HeaderDoubleClickRefusalsInOrder) {
  // The values are, in order: numbers drawn, parameters present, earlier results present, class
  // code, track code, and whether the row has a name. Each refused case below spoils a single one
  // of them, or the column, so its result can be traced to that condition. The jockey column
  // passes without parameters and for class 701, but still needs earlier results and a flat race.
  CardClickContext ready{true, true, true, "005", 17, false};
  const struct {
    const char* name;
    int column;
    CardClickContext context;
    CardClickAction action;
    const char* message;
  } cases[] = {
      {"rates", 9, ready, CardClickAction::RateWindow, ""},
      {"jockeys", 3, ready, CardClickAction::RateWindow, ""},
      {"notARateColumn", 2, ready, CardClickAction::None, ""},
      {"numbersNotDrawn", 9, {false, true, true, "005", 17, false}, CardClickAction::None, ""},
      {"noParameters",
       9,
       {true, false, true, "005", 17, false},
       CardClickAction::Caution,
       "パラメーターファイルがありません。"},
      {"jockeysNeedNoParameters",
       3,
       {true, false, true, "005", 17, false},
       CardClickAction::RateWindow,
       ""},
      {"noPreviousBlock",
       3,
       {true, true, false, "005", 17, false},
       CardClickAction::Caution,
       "これ以前の成績データがありません。"},
      {"newcomer",
       9,
       {true, true, true, "701", 17, false},
       CardClickAction::Caution,
       "この機能は新馬戦には対応していません。"},
      {"newcomerJockeys", 3, {true, true, true, "701", 17, false}, CardClickAction::RateWindow, ""},
      {"unraced",
       12,
       {true, true, true, "702", 17, false},
       CardClickAction::Caution,
       "この機能は未出走戦には対応していません。"},
      {"jump",
       3,
       {true, true, true, "005", 54, false},
       CardClickAction::Caution,
       "この機能は障害レースには対応していません。"},
  };
  // Row 0 selects the header rules; the case name in the failure output tells which entry broke,
  // as the loop runs on after a mismatch.
  for (const auto& c : cases) {
    const CardClick click = CardDoubleClick(0, c.column, c.context);
    EXPECT_EQ(click.Action, c.action) << c.name;
    EXPECT_EQ(click.Message, c.message) << c.name;
  }
}

TEST(CardClicks, RunnerRowsOpenHistoryAndFurlongChart) {
  // Parameters and earlier results are both false on purpose: the history and the furlong chart
  // must open without them. The chart still depends on drawn numbers and the class, while the
  // history opens for class 701 too.
  CardClickContext named{true, false, false, "005", 17, true};
  EXPECT_EQ(CardDoubleClick(5, 2, named).Action, CardClickAction::HorseHistory);
  EXPECT_EQ(CardDoubleClick(5, 8, named).Action, CardClickAction::FurlongChart);
  EXPECT_EQ(CardDoubleClick(5, 9, named).Action, CardClickAction::None);
  CardClickContext newcomer = named;
  newcomer.ClassCode = "701";
  EXPECT_EQ(CardDoubleClick(5, 8, newcomer).Message, "この機能は新馬戦には対応していません。");
  EXPECT_EQ(CardDoubleClick(5, 2, newcomer).Action, CardClickAction::HorseHistory);
  CardClickContext undrawn = named;
  undrawn.NumbersFixed = false;
  EXPECT_EQ(CardDoubleClick(5, 8, undrawn).Action, CardClickAction::None);
  CardClickContext empty = named;
  empty.RowHasName = false;
  EXPECT_EQ(CardDoubleClick(5, 2, empty).Action, CardClickAction::None);
}

// Fills the first slots of each course, numbered from 1, and leaves the rest as constructed. A
// count must therefore fit within Races.
MeetingDay DayWith(std::initializer_list<int> racesPerCourse) {
  MeetingDay day;
  for (int count : racesPerCourse) {
    MeetingCourse course;
    for (int r = 0; r < count; ++r) {
      course.Races[static_cast<size_t>(r)].RaceNo = std::to_string(r + 1);
      course.Races[static_cast<size_t>(r)].RaceLine = "RA7";
    }
    day.Courses.push_back(course);
  }
  return day;
}

TEST(CardNavigation, StepsThroughTheDaysRacesAndCourses) {
  const MeetingDay day = DayWith({12, 12, 1});
  const auto races = DayRaces(day);
  // A key is the course counted from 0, then the race number in two digits, so 12 + 12 + 1 races
  // end in "201". Lookups take the course slot from 1 and the race index from 0: slot 2, index 10
  // is "111", at position 12 + 10 = 22. A race that was not held gives -1.
  ASSERT_EQ(races.size(), 25u);
  EXPECT_EQ(races[0], "001");
  EXPECT_EQ(races[11], "012");
  EXPECT_EQ(races[24], "201");
  EXPECT_EQ(DayRacePosition(races, 2, 10), 22);
  EXPECT_EQ(DayRacePosition(races, 3, 5), -1);
  EXPECT_EQ(PlaceAt(races, 12).CourseSlot, 2);
  EXPECT_EQ(PlaceAt(races, 12).RaceIndex, 0);

  // Position, slot and index must describe the same race, as in 17 = 12 + 5 for the case further
  // down. Race steps follow the day's list across courses, while a course step needs the same race
  // number at the neighbouring course.
  CardNavigationState first = NavigationOf(day, races, 0, 1, 0);
  EXPECT_FALSE(first.PrevRace);
  EXPECT_FALSE(first.PrevCourse);
  EXPECT_TRUE(first.NextRace);
  EXPECT_TRUE(first.NextCourse);
  CardNavigationState last = NavigationOf(day, races, 24, 3, 0);
  EXPECT_FALSE(last.NextRace);
  EXPECT_FALSE(last.NextCourse);
  EXPECT_TRUE(last.PrevCourse);
  // Race 6 of the second course: the third course ran no race 6.
  CardNavigationState middle = NavigationOf(day, races, 17, 2, 5);
  EXPECT_TRUE(middle.PrevCourse);
  EXPECT_FALSE(middle.NextCourse);
}

TEST(CardInfo, CaptionPanelsAndStatusText) {
  MeetingRace race;
  race.Year = "2019";
  race.MonthDay = "0720";
  race.CourseCode = "03";
  race.Kai = 2;
  race.Nichi = 7;
  race.RaceNo = "11";
  // The name holds a full-width and a plain space, and the caption expects both to be gone.
  race.RaceName = Utf8ToSjis("福島　テレビ ＯＰ");
  race.TrackCode = "17";
  race.Distance = "1800";
  race.CourseKind = "A ";
  race.ClassCode = "005";
  race.RaceType = "13";
  race.WeightType = "3";
  race.Grade = " ";
  race.StartTime = "1545";
  race.RaceLine = "RA7";
  CardInfo info = CardInfoOf(race);
  EXPECT_EQ(info.Caption, "2019福島2回7日11Ｒ 福島テレビＯＰ");
  EXPECT_EQ(info.Surface, "芝 1800 (A)");
  EXPECT_EQ(info.SurfaceRgb, 0x7EBEABu);
  EXPECT_EQ(info.Conditions, "1勝クラス  サラ系３歳以上    馬齢  ");
  EXPECT_EQ(info.StartTime, "15:45発走");
  EXPECT_TRUE(info.OddsEnabled);
  EXPECT_EQ(CardStatusText(race), "福島 芝1800  1勝クラス");

  // The third character of the race line switches the odds: 7 enables them and 1 does not. A blank
  // CourseKind drops the brackets from the surface text.
  race.RaceLine = "RA1";
  race.TrackCode = "54";
  race.CourseKind = "  ";
  info = CardInfoOf(race);
  EXPECT_FALSE(info.OddsEnabled);
  EXPECT_EQ(info.Surface, "障害 1800");
  EXPECT_EQ(info.SurfaceRgb, 0xC0C0C0u);

  // For an overseas course the caption leaves out the meeting, day and race number and puts the
  // course name in brackets after the race name.
  race.CourseCode = "A6";
  race.RaceName = Utf8ToSjis("凱旋門賞");
  EXPECT_EQ(CardInfoOf(race).Caption, "2019凱旋門賞（" + CourseName("A6") + "）");
  EXPECT_EQ(GoingPanelOf(3).Text, "重");
  EXPECT_EQ(GoingPanelOf(4).Rgb, 0x00FFFFu);
  EXPECT_FALSE(GoingPanelOf(0).Visible);
}

}  // namespace
}  // namespace kv
