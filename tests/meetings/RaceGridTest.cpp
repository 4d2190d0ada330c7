/*
 * Checks the path a race takes into the meeting grid. ShortRaceName shortens the name,
 * RaceGridCell joins it with five codes into one comma-separated cell text, and PaintOfRaceCell
 * turns that text back into a mark, a colour and a caption. SplitRaceCell and SurfaceMarkOf are
 * also tested directly. Names go in as Shift-JIS bytes, so the tests convert from and to UTF-8 at
 * the edges. Nothing is shared between the tests, so they can run in any order.
 */
#include <gtest/gtest.h>

#include "meetings/RaceGrid.h"
#include "platform/ShiftJis.h"

namespace kv {
namespace {

// Failures compare and print UTF-8 text, while the function under test still works on Shift-JIS
// bytes.
std::string Short(const std::string& utf8) { return SjisToUtf8(ShortRaceName(Utf8ToSjis(utf8))); }

TEST(ShortRaceName, RemovesBlanksAndAppliesReplacementsInOrder) {
  // Blanks go before the replacements are visible in the result: "京王杯スプリングカップ  ステークス" loses its
  // two blanks and its ending becomes "Ｓ". "ステークスステークス" gives "ＳＳ", so a repeated word is replaced
  // each time, and a name of blanks alone ends up empty.
  const std::pair<const char*, const char*> cases[] = {
      {"函館スプリントステークス　　　　　　", "函館スプリントＳ"},
      {"アイビス サマーダッシュ", "アイビスサマーダッシュ"},
      {"京王杯スプリングカップ  ステークス", "京王杯スプリングカップＳ"},
      {"ラジオＮＩＫＫＥＩ賞トロフィー", "ラジオＮＩＫＫＥＩ賞Ｔ"},
      {"ワールドオールスタージョッキーズ第１戦", "ＷＡＳＪ第１戦"},
      {"ワールドスーパージョッキーズシリーズ", "ＷＳＪＳ"},
      {"ステークスステークス", "ＳＳ"},
      {"　　　　", ""},
      {"", ""},
  };
  for (const auto& [name, expected] : cases) EXPECT_EQ(Short(name), expected) << name;
}

TEST(ShortRaceName, MatchesOnlyOnCharacterBoundaries) {
  // "メ" is 0x83 0x81: its trail byte and a following "@" (0x40) look like "　" (0x81 0x40).
  const std::string name = Utf8ToSjis("メ@ル");
  // Guards the premise of the test: if these two bytes were not the full-width blank, the next
  // check would pass without proving anything.
  ASSERT_EQ(name.substr(1, 2), Utf8ToSjis("　"));
  EXPECT_EQ(ShortRaceName(name), name);
}

MeetingRace Race(const char* no, const char* track, const char* distance, const char* type,
                 const char* cls, const std::string& nameUtf8) {
  // Fields not set here keep their defaults; the name is the one argument that needs converting,
  // since the codes are plain ASCII.
  MeetingRace race;
  race.RaceLine = "RA...\r\n";
  race.RaceNo = no;
  race.TrackCode = track;
  race.Distance = distance;
  race.RaceType = type;
  race.ClassCode = cls;
  race.RaceName = Utf8ToSjis(nameUtf8);
  return race;
}

TEST(RaceGridCell, SixCommaSeparatedFieldsOrEmpty) {
  // A default race still yields its five commas, so the cell always splits into six fields.
  EXPECT_EQ(RaceGridCell(MeetingRace{}), ",,,,,");
  EXPECT_EQ(SjisToUtf8(RaceGridCell(Race("11", "17", "1800", "13", "999", "函館記念　　"))),
            "11,17,1800,13,999,函館記念");
  EXPECT_EQ(RaceGridCell(Race("01", "24", "1000", "11", "703", "　　　")), "01,24,1000,11,703,");
}

TEST(SplitRaceCell, KeepsCommasInsideTheName) {
  // Just the first five commas separate fields, and the remainder "A,B" is the name. A text that
  // ends early, such as "05,11", leaves the later fields empty.
  RaceCellFields f = SplitRaceCell("05,11,2000,12,005,A,B");
  EXPECT_EQ(f.RaceNo, "05");
  EXPECT_EQ(f.ClassCode, "005");
  EXPECT_EQ(f.ShortName, "A,B");
  f = SplitRaceCell("05,11");
  EXPECT_EQ(f.TrackCode, "11");
  EXPECT_EQ(f.ShortName, "");
}

TEST(SurfaceMarkOf, TrackCodeRanges) {
  // The rows sit on both sides of each change: 22 is turf and 23 dirt, while 27 and 28 interrupt
  // the dirt codes, which resume at 29. Codes outside the known ranges, such as 9, 30 and 60, give
  // no text and colour 0.
  const std::tuple<int, const char*, uint32_t> cases[] = {{10, "芝", RgbValue(0, 85, 46)},
                                                          {22, "芝", RgbValue(0, 85, 46)},
                                                          {23, "ダ", RgbValue(120, 60, 29)},
                                                          {26, "ダ", RgbValue(120, 60, 29)},
                                                          {29, "ダ", RgbValue(120, 60, 29)},
                                                          {27, "サ", RgbValue(192, 192, 192)},
                                                          {28, "サ", RgbValue(192, 192, 192)},
                                                          {51, "障", RgbValue(128, 128, 128)},
                                                          {54, "障", RgbValue(128, 128, 128)},
                                                          {59, "障", RgbValue(128, 128, 128)},
                                                          {0, "", 0},
                                                          {9, "", 0},
                                                          {30, "", 0},
                                                          {60, "", 0}};
  for (const auto& [code, text, colour] : cases) {
    const SurfaceMark mark = SurfaceMarkOf(code);
    EXPECT_EQ(mark.Text, text) << code;
    EXPECT_EQ(mark.Colour, colour) << code;
  }
}

TEST(PaintOfRaceCell, NamedRaceShowsMarkDistanceAndShortName) {
  const RaceCellPaint paint =
      PaintOfRaceCell(RaceGridCell(Race("11", "24", "1700", "13", "999", "エルムステークス")));
  EXPECT_FALSE(paint.Blank);
  EXPECT_EQ(paint.Mark, "ダ1700");
  EXPECT_EQ(paint.MarkColour, RgbValue(120, 60, 29));
  EXPECT_EQ(paint.Text, "エルムＳ");
}

TEST(PaintOfRaceCell, NamelessRaceShowsTypeAndClass) {
  // The caption is the type text followed by the class text, and either may be missing: type 21
  // with class 000 gives only "アラ2歳", and type 15 with class 010 only "2勝クラス".
  const std::tuple<const char*, const char*, const char*> cases[] = {
      {"13", "005", "サラ3歳上1勝クラス"},
      {"11", "701", "サラ2歳新馬"},
      {"12", "703", "サラ3歳未勝利"},
      {"19", "999", "障害4歳上オープン"},
      {"21", "000", "アラ2歳"},
      {"15", "010", "2勝クラス"},
      {"14", "016", "サラ4歳上3勝クラス"}};
  for (const auto& [type, cls, text] : cases) {
    EXPECT_EQ(PaintOfRaceCell(RaceGridCell(Race("03", "11", "1200", type, cls, ""))).Text, text)
        << type << "/" << cls;
  }
}

TEST(PaintOfRaceCell, UnreadRaceIsBlankAndUnknownTrackHasOnlyDistance) {
  EXPECT_TRUE(PaintOfRaceCell(",,,,,").Blank);
  EXPECT_TRUE(PaintOfRaceCell("").Blank);
  // Track 00 with distance 0000 leaves the mark empty, yet an unknown track with a real distance
  // still shows the distance.
  const RaceCellPaint paint = PaintOfRaceCell("01,00,0000,13,005,");
  EXPECT_EQ(paint.Mark, "");
  EXPECT_EQ(PaintOfRaceCell("01,99,2400,13,005,").Mark, "2400");
  EXPECT_EQ(PaintOfRaceCell("08,54,3000,18,999,").Mark, "障3000");
}

}  // namespace
}  // namespace kv
