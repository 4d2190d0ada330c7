/*
 * Checks how a race's win and place odds get from an "O1" record through the store into one odds
 * line, and how that line turns into display text. An odds line is an eight-character announcement
 * time followed by twelve characters for each of 18 horses. The earlier tests feed hand-written
 * lines and fields to the formatting functions, while the last one stores a record in a temporary
 * folder and reads it back.
 */
#include <gtest/gtest.h>

#include "base/Progress.h"
#include "card/OddsLine.h"
#include "store/OddsStore.h"
#include "support/RecordBuilder.h"
#include "support/TempDir.h"

namespace kv {
namespace {

// An "O1" record of race `raceKey` announced at `time`, horse n with win odds `win[n-1]` and
// place odds 0011-0015.
std::string OddsRecord(const std::string& raceKey, const std::string& time,
                       const std::vector<std::string>& win) {
  RecordBuilder record("O1", 962);
  record.Set(12, raceKey).Set(28, time);
  for (size_t n = 0; n < win.size(); ++n) {
    // Win and place odds sit in separate tables with different strides, so horse 2 (n = 1) has its
    // win odds at 54 and its place odds at 282 and 286.
    record.Set(46 + 8 * n, win[n]).Set(270 + 12 * n, "0011").Set(274 + 12 * n, "0015");
  }
  return record;
}

MeetingRace Race(const std::string& raceKey) {
  MeetingRace race;
  race.RaceLine = RecordBuilder("RA", 1272).Set(12, raceKey).bytes();
  return race;
}

TEST(OddsLine, StatusTextByAnnouncementTime) {
  // An all-zero time reads as final odds, so the filler line has to differ from a line of zeros to
  // read as unannounced.
  EXPECT_EQ(OddsStatusText("00000000" + std::string(216, '0')), "確定");
  EXPECT_EQ(OddsStatusText(OddsFillerLine()), "未発表");
  EXPECT_EQ(OddsStatusText("07201435" + std::string(216, '0')), "14:35 現在");
  EXPECT_TRUE(OddsUnannounced(OddsStatusText(OddsFillerLine())));
  EXPECT_FALSE(OddsUnannounced("14:35 現在"));
}

struct CellCase {
  const char* field;
  const char* text;
  std::optional<uint32_t> rgb;
};

TEST(OddsLine, CellTextAndColourByWinOdds) {
  // Odds are in tenths, and the cases sit on both sides of each colour limit: 3.0, 10.0 and 20.0.
  // Zero odds get no colour although they are below 3.0, and marks that are not digits pass
  // through without the two trailing spaces.
  const CellCase cases[] = {
      {"002900110015", "2.9  ", 0xDC143C},       {"003000110015", "3.0  ", 0x0000CD},
      {"009900110015", "9.9  ", 0x0000CD},       {"010000110015", "10.0  ", 0x006400},
      {"019900110015", "19.9  ", 0x006400},      {"020000110015", "20.0  ", std::nullopt},
      {"000100000000", "0.1  ", 0xDC143C},       {"000000000000", "0.0  ", std::nullopt},
      {"999900110015", "999.9  ", std::nullopt}, {"----00000000", "----", std::nullopt},
      {"****00000000", "****", std::nullopt},
  };
  for (const CellCase& c : cases) {
    SCOPED_TRACE(c.field);
    const OddsCellLook look = OddsCell(c.field);
    EXPECT_EQ(look.text, c.text);
    EXPECT_EQ(look.rgb, c.rgb);
  }
}

TEST(OddsLine, HintShowsWinAndPlaceOddsUnlessUnannounced) {
  EXPECT_EQ(OddsHintText("14:35 現在", "002900110015"), "単勝   2.9\n複勝   1.1-1.5");
  // The low place odds "----" stay as they are, and the joining hyphen makes five before 15.0.
  EXPECT_EQ(OddsHintText("確定", "1234----0150"), "単勝   123.4\n複勝   -----15.0");
  EXPECT_EQ(OddsHintText("未発表", "000000000000"), "");
  EXPECT_EQ(OddsHintText("確定", ""), "");
}

TEST(OddsLine, FieldOfHorseNumber) {
  std::string line = "00000000";
  // A letter per horse exposes a wrong offset: horse 18 starts at 8 + 17 * 12 = 212 and ends the
  // line at 224.
  for (int n = 1; n <= 18; ++n) line += std::string(12, static_cast<char>('A' + n - 1));
  EXPECT_EQ(OddsField(line, 1), "AAAAAAAAAAAA");
  EXPECT_EQ(OddsField(line, 18), "RRRRRRRRRRRR");
  EXPECT_EQ(OddsField(line, 0), "");
  EXPECT_EQ(OddsField(line, 19), "");
  EXPECT_EQ(OddsField("00000000", 1), "");
}

TEST(OddsLine, RaceLineReadsItsStoredOddsOrTheFiller) {
  TempDir home;
  NoProgress progress;
  const std::string key = "2019072010020203";  // Kokura, meeting 2, day 2, race 3
  ASSERT_TRUE(StoreOdds(home.path(), OddsRecord(key, "07201435", {"0029", "0200"}), progress));

  const std::string line = RaceOddsLine(home.path(), Race(key));
  EXPECT_EQ(OddsStatusText(line), "14:35 現在");
  // Win 0029 and place 0011 and 0015, apart in the record, are joined into one field.
  EXPECT_EQ(OddsField(line, 1), "002900110015");
  EXPECT_EQ(OddsCell(OddsField(line, 2)).text, "20.0  ");

  // Race 4 of the same day has no line yet, day 3 lies past the file's end, another meeting has
  // no file: the filler, whose rows all show 0.0.
  for (const char* other : {"2019072010020204", "2019072110020303", "2019072010030203"}) {
    SCOPED_TRACE(other);
    const std::string filler = RaceOddsLine(home.path(), Race(other));
    EXPECT_EQ(filler, OddsFillerLine());
    EXPECT_EQ(OddsStatusText(filler), "未発表");
    EXPECT_EQ(OddsCell(OddsField(filler, 18)).text, "0.0  ");
  }
  // A race line that cannot name a store file reads nothing.
  EXPECT_EQ(RaceOddsLine(home.path(), Race("2019072099020203")), OddsFillerLine());
  EXPECT_EQ(RaceOddsLine(home.path(), MeetingRace{}), OddsFillerLine());
}

}  // namespace
}  // namespace kv
