/*
 * Checks how CardCellStyle turns a grid of cell texts and a card state into what is painted:
 * background, foreground, arrow, text and alignment. The tests fill a CardTexts grid by row and
 * column, take the column peaks with PeaksOf, and compare the style with literal colours on both
 * sides of a limit. Row 0 holds the headers and runners start at row 1. Peaks depend on the texts,
 * so they have to be computed after the grid is filled.
 */
#include <gtest/gtest.h>

#include "card/CardCellStyle.h"

namespace kv {
namespace {

// Expected wherever no colour rule applies; CellColour::Grid() resolves to this same white through
// DefaultRgb.
constexpr uint32_t kGridRgb = 0xFFFFFF;

// A card with one runner row per entry: bracket and horse number set, every other cell empty.
CardTexts Rows(int count) {
  // Row 0 stays empty for the headers. Each runner gets bracket 1, so a test about bracket groups
  // has to overwrite column 0.
  CardTexts texts;
  for (int row = 1; row <= count; ++row) {
    texts[static_cast<size_t>(row)][0] = "1";
    texts[static_cast<size_t>(row)][1] = std::to_string(row);
  }
  return texts;
}

// Peaks are taken afresh on each call, so a test may change a text between two expectations
// without using stale peaks.
uint32_t Background(const CardTexts& texts, int row, int column, const CardState& state) {
  return DefaultRgb(CardCellStyle(texts, PeaksOf(texts), row, column, state).Background);
}

// IndexesReady is set because the pace and level columns stay in the grid colour without it. The
// default level 4 gives a bracket-loss margin of 3.
CardState Ready(CardMode mode = CardMode::New, int offset = 0, int kijun = 4) {
  CardState state;
  state.Mode = mode;
  state.HighlightOffset = offset;
  state.KijunLevel = kijun;
  state.IndexesReady = true;
  return state;
}

// A marked text is one mark character followed by the number padded to four places, so 999 is
// written with two blanks: the mark and the padding.
struct FinishCase {
  const char* name;
  const char* text;
  CardMode mode;
  int offset;
  uint32_t background;
};

class FinishIndexColour : public testing::TestWithParam<FinishCase> {};

TEST_P(FinishIndexColour, OnlyBlankMarkedNumbersAreColoured) {
  const FinishCase& c = GetParam();
  // Both finish index columns must follow the same limits.
  for (int column : {9, 10}) {
    CardTexts texts = Rows(1);
    texts[1][static_cast<size_t>(column)] = c.text;
    EXPECT_EQ(Background(texts, 1, column, Ready(c.mode, c.offset)), c.background) << column;
  }
}

// In New mode the limits are 1005, 1000 and 995 minus the offset: offset 10 lowers the last to
// 985, so 985 is coloured and 984 is not. Ave mode adds a paler step down to 990 minus the offset,
// so 989 is coloured at offset 1. The bare 0 has no mark in front and stays uncoloured even at
// offset 10. The names become test name suffixes, so googletest needs them unique and without
// spaces or punctuation.
INSTANTIATE_TEST_SUITE_P(
    CardCellStyle, FinishIndexColour,
    testing::Values(FinishCase{"Blank1005", " 1005", CardMode::New, 0, 0xF08080},
                    FinishCase{"Up1005", "U1005", CardMode::New, 0, kGridRgb},
                    FinishCase{"Down1005", "D1005", CardMode::Max, 0, kGridRgb},
                    FinishCase{"New1004", " 1004", CardMode::New, 0, 0xF0E68C},
                    FinishCase{"New1000", " 1000", CardMode::Max, 0, 0xF0E68C},
                    FinishCase{"New999", "  999", CardMode::New, 0, 0x87CEEB},
                    FinishCase{"New994", "  994", CardMode::New, 0, kGridRgb},
                    FinishCase{"New994Offset1", "  994", CardMode::New, 1, 0x87CEEB},
                    FinishCase{"New985Offset10", "  985", CardMode::New, 10, 0x87CEEB},
                    FinishCase{"New984Offset10", "  984", CardMode::New, 10, kGridRgb},
                    FinishCase{"Ave995", "  995", CardMode::Ave, 0, 0x87CEEB},
                    FinishCase{"Ave990", "  990", CardMode::Ave, 0, 0xAFEEEE},
                    FinishCase{"Ave989", "  989", CardMode::Ave, 0, kGridRgb},
                    FinishCase{"Ave989Offset1", "  989", CardMode::Ave, 1, 0xAFEEEE},
                    FinishCase{"NoHosei", "0", CardMode::New, 10, kGridRgb}),
    [](const testing::TestParamInfo<FinishCase>& info) { return std::string(info.param.name); });

TEST(CardCellStyle, FinishIndexShowsTheMarkAsAnArrowBeforeTheNumber) {
  CardTexts texts = Rows(3);
  // With U or D the padding goes along with the mark, so "D 998" is shown as the arrow and 998.
  // With a blank mark just that one character goes, and 987 keeps its padding blank.
  texts[1][9] = "U1005";
  texts[2][9] = "D 998";
  texts[3][9] = "  987";
  texts[3][10] = "0";
  const CardState state = Ready();
  const ColumnPeaks peaks = PeaksOf(texts);
  const CellStyle up = CardCellStyle(texts, peaks, 1, 9, state);
  EXPECT_EQ(up.Arrow, "↑");
  EXPECT_EQ(up.Text, "1005");
  EXPECT_EQ(ShownText(up, texts, 1, 9), "↑1005");
  const CellStyle down = CardCellStyle(texts, peaks, 2, 9, state);
  EXPECT_EQ(ShownText(down, texts, 2, 9), "↓998");
  const CellStyle blank = CardCellStyle(texts, peaks, 3, 9, state);
  EXPECT_EQ(blank.Arrow, "");
  EXPECT_EQ(ShownText(blank, texts, 3, 9), " 987");
  // A bare 0 carries no mark; cutting its first character would leave the cell empty.
  EXPECT_EQ(ShownText(CardCellStyle(texts, peaks, 3, 10, state), texts, 3, 10), "0");
}

// Column 13 holds the loss over all brackets, columns 14 and 15 those of bracket groups, and the
// margin is the level minus one. A group better than column 13 by more than the margin turns
// 0xDDA0DD, one worse by more turns 0xD3D3D3. Equality does not count: at level 5, 1008 + 4 equals
// 1012 and the cell stays plain.
TEST(CardCellStyle, BracketLossAgainstAllBracketsByKijunLevel) {
  CardTexts texts = Rows(3);
  texts[1][0] = "3";  // inner group: column 14
  texts[1][13] = "1008";
  texts[1][14] = "1005";
  texts[2][0] = "4";  // its column 14 is another group's
  texts[2][13] = "1008";
  texts[2][14] = "1005";
  texts[3][0] = "5";  // middle group worse than all brackets
  texts[3][13] = "1008";
  texts[3][15] = "1012";
  EXPECT_EQ(Background(texts, 1, 14, Ready(CardMode::New, 0, 3)), 0xDDA0DDu);  // 1005 + 2 < 1008
  EXPECT_EQ(Background(texts, 1, 14, Ready(CardMode::New, 0, 4)), kGridRgb);   // 1005 + 3
  EXPECT_EQ(Background(texts, 2, 14, Ready(CardMode::New, 0, 1)), kGridRgb);
  EXPECT_EQ(Background(texts, 3, 15, Ready(CardMode::New, 0, 4)), 0xD3D3D3u);  // 1008 + 3 < 1012
  EXPECT_EQ(Background(texts, 3, 15, Ready(CardMode::New, 0, 5)), kGridRgb);
  // 0 means there is no loss figure. Compared as a number it would look far better than 1008, so
  // it must be ruled out first.
  texts[1][14] = "0";
  EXPECT_EQ(Background(texts, 1, 14, Ready(CardMode::New, 0, 1)), kGridRgb);
}

TEST(CardCellStyle, IntervalAndLossShadeStaleAndWeakValues) {
  CardTexts texts = Rows(5);
  // Both sides of each limit: 13 weeks is unshaded, 14 to 26 is light grey, and 27 is dark grey,
  // where the text turns white to stay readable.
  const char* weeks[] = {"13", "14", "26", "27"};
  for (int i = 0; i < 4; ++i) texts[static_cast<size_t>(i) + 1][6] = weeks[i];
  const CardState state = Ready();
  EXPECT_EQ(Background(texts, 1, 6, state), kGridRgb);
  EXPECT_EQ(Background(texts, 2, 6, state), 0xD3D3D3u);
  EXPECT_EQ(Background(texts, 3, 6, state), 0xD3D3D3u);
  const CellStyle old = CardCellStyle(texts, PeaksOf(texts), 4, 6, state);
  EXPECT_EQ(DefaultRgb(old.Background), 0x808080u);
  EXPECT_EQ(DefaultRgb(old.Foreground), 0xFFFFFFu);
  // In column 13 the limit lies between 1009 and 1010; from there the text is white.
  texts[1][13] = "1009";
  texts[2][13] = "1010";
  EXPECT_EQ(Background(texts, 1, 13, state), kGridRgb);
  EXPECT_EQ(DefaultRgb(CardCellStyle(texts, PeaksOf(texts), 2, 13, state).Foreground), 0xFFFFFFu);
}

TEST(CardCellStyle, PaceColumnColouredAgainstItsHighestValueOnceReady) {
  CardTexts texts = Rows(7);
  // The peak is 956 and the steps are ten points wide: 947 is 9 below and keeps the top colour,
  // 946 is 10 below, 936 is 20 below and 926 is 30 below. The 0 of a runner takes the lowest
  // colour too.
  const char* values[] = {"956", "947", "946", "937", "936", "926", "0"};
  for (int i = 0; i < 7; ++i) texts[static_cast<size_t>(i) + 1][8] = values[i];
  CardState state = Ready();
  state.StdTen = 350;
  const uint32_t expected[] = {0xF08080, 0xF08080, 0xF0E68C, 0xF0E68C,
                               0x87CEEB, 0xF8F4E6, 0xF8F4E6};
  // Rows stops at 7, so this row has no horse number, in contrast to row 7, whose 0 is coloured.
  texts[8][8] = "0";
  for (int i = 0; i < 7; ++i) EXPECT_EQ(Background(texts, i + 1, 8, state), expected[i]) << i;
  EXPECT_EQ(Background(texts, 8, 8, state), kGridRgb);  // no horse number, no value
  EXPECT_EQ(CardCellStyle(texts, PeaksOf(texts), 1, 8, state).Text, "36.6");  // 350000 / 956
  // An index of 0 must not reach the division and gives 0.0, while a row with an empty text stays
  // empty.
  EXPECT_EQ(CardCellStyle(texts, PeaksOf(texts), 7, 8, state).Text, "0.0");
  EXPECT_EQ(CardCellStyle(texts, PeaksOf(texts), 9, 8, state).Text, "");
  // Agari takes StdLast in place of StdTen, so the same 956 gives another time.
  state.Pace = PaceKind::Agari;
  state.StdLast = 340;
  EXPECT_EQ(CardCellStyle(texts, PeaksOf(texts), 1, 8, state).Text, "35.5");  // 340000 / 956
  state.IndexesReady = false;
  EXPECT_EQ(Background(texts, 1, 8, state), kGridRgb);
}

TEST(CardCellStyle, LevelColumnsColouredAgainstTheirOwnPeak) {
  CardTexts texts = Rows(5);
  // Measured from the peak of 1000: 994 is 6 below, 993 is 7 below and 988 is 12 below, which
  // needs an offset of 1 to be coloured. The 0 stays uncoloured at either offset.
  const char* levels[] = {"1000", "994", "993", "988", "0"};
  for (int i = 0; i < 5; ++i) texts[static_cast<size_t>(i) + 1][11] = levels[i];
  texts[1][12] = "900";
  const uint32_t offset0[] = {0xF08080, 0xF0E68C, 0x87CEEB, kGridRgb, kGridRgb};
  const uint32_t offset1[] = {0xF08080, 0xF0E68C, 0x87CEEB, 0x87CEEB, kGridRgb};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(Background(texts, i + 1, 11, Ready()), offset0[i]) << i;
    EXPECT_EQ(Background(texts, i + 1, 11, Ready(CardMode::Max, 1)), offset1[i]) << i;
  }
  EXPECT_EQ(Background(texts, 1, 12, Ready()), 0xF08080u);  // column 12 peaks on its own
  CardState early = Ready();
  early.IndexesReady = false;
  EXPECT_EQ(Background(texts, 1, 11, early), kGridRgb);
}

TEST(CardCellStyle, HorseNumberOnItsBracketColour) {
  // Brackets 1 and 5 have light backgrounds and take the button text colour; the others take
  // white. A bracket of 0 or an empty one falls to 0x00FFFF.
  const struct {
    const char* bracket;
    uint32_t background;
    bool buttonText;
  } cases[] = {{"1", 0xFFFFFF, true},  {"2", 0x000000, false}, {"3", 0xC60000, false},
               {"4", 0x0000FF, false}, {"5", 0xFFFF00, true},  {"6", 0x227722, false},
               {"7", 0xFF3700, false}, {"8", 0xF3239D, false}, {"0", 0x00FFFF, false},
               {"", 0x00FFFF, false}};
  for (const auto& c : cases) {
    CardTexts texts = Rows(1);
    texts[1][0] = c.bracket;
    const CellStyle style = CardCellStyle(texts, PeaksOf(texts), 1, 1, Ready());
    EXPECT_EQ(DefaultRgb(style.Background), c.background) << c.bracket;
    EXPECT_EQ(style.Foreground, c.buttonText ? CellColour::ButtonText() : CellColour::Of(0xFFFFFF))
        << c.bracket;
    EXPECT_EQ(style.Align, CellAlign::Right);
  }
}

TEST(CardCellStyle, HeadersJockeysAndAlignment) {
  CardTexts texts = Rows(2);
  // The grid holds Shift-JIS bytes while the style hands its text out as UTF-8, so input and
  // expected header differ in bytes but not in the word.
  texts[0][3] = "\x8B\x52\x8E\xE8";  // "騎手" in Shift-JIS
  texts[1][3] = "JOCKEY A";
  texts[1][4] = "JOCKEY B";
  texts[2][3] = "JOCKEY A";
  // Columns 3 and 4 are compared without trailing blanks; otherwise this row would be coloured as
  // a change of jockey, as both cells of row 1 are.
  texts[2][4] = "JOCKEY A  ";
  const CardState state = Ready();
  const CellStyle header = CardCellStyle(texts, PeaksOf(texts), 0, 3, state);
  EXPECT_EQ(header.Text, "騎手");
  EXPECT_EQ(header.Align, CellAlign::Center);
  EXPECT_EQ(DefaultRgb(header.Background), 0x7FFFD4u);
  for (int column : {0, 1, 2, 4, 5, 7, 13, 17}) {
    EXPECT_EQ(Background(texts, 0, column, state), 0x7FD9DFu) << column;
  }
  // Together with column 3 above, these columns have a header colour of their own.
  for (int column : {8, 9, 10, 11, 12}) {
    EXPECT_EQ(Background(texts, 0, column, state), 0x7FFFD4u) << column;
  }
  EXPECT_EQ(Background(texts, 1, 3, state), 0xFFE4E1u);
  EXPECT_EQ(Background(texts, 1, 4, state), 0xFFE4E1u);
  EXPECT_EQ(Background(texts, 2, 3, state), kGridRgb);  // the same jockey, padded differently
  EXPECT_EQ(CardCellStyle(texts, PeaksOf(texts), 2, 4, state).Text, "JOCKEY A");
  EXPECT_EQ(CardCellStyle(texts, PeaksOf(texts), 1, 2, state).Align, CellAlign::Left);
  EXPECT_EQ(CardCellStyle(texts, PeaksOf(texts), 1, 5, state).Align, CellAlign::Left);
  // Column 5 holds trainers or odds depending on OddsShown, so its alignment follows the state and
  // not the text.
  CardState odds = state;
  odds.OddsShown = true;
  EXPECT_EQ(CardCellStyle(texts, PeaksOf(texts), 1, 5, odds).Align, CellAlign::Right);
  EXPECT_EQ(CardCellStyle(texts, PeaksOf(texts), 1, 6, state).Align, CellAlign::Right);
  EXPECT_EQ(ColourHex(DefaultRgb(CellColour::Grid())), "#ffffff");
  EXPECT_EQ(ColourHex(DefaultRgb(CellColour::ButtonText())), "#000000");
}

TEST(CardCellStyle, OddsColumnDrawsTheWinOddsInTheirColour) {
  CardTexts texts = Rows(3);
  // The win odds are the first four characters, in tenths: 0029 gives 2.9 and 0200 gives 20.0,
  // both with two trailing blanks. Dashes are no number and come out without a decimal point or
  // blanks.
  texts[1][5] = "002900110015";
  texts[2][5] = "020000110015";
  texts[3][5] = "----00000000";
  CardState state = Ready();
  state.OddsShown = true;
  const ColumnPeaks peaks = PeaksOf(texts);
  const CellStyle favourite = CardCellStyle(texts, peaks, 1, 5, state);
  EXPECT_EQ(favourite.Text, "2.9  ");
  EXPECT_EQ(favourite.Foreground, CellColour::Of(0xDC143C));
  const CellStyle outsider = CardCellStyle(texts, peaks, 2, 5, state);
  EXPECT_EQ(outsider.Text, "20.0  ");
  EXPECT_EQ(outsider.Foreground, CellColour::ButtonText());
  EXPECT_EQ(CardCellStyle(texts, peaks, 3, 5, state).Text, "----");
  state.OddsShown = false;  // the same texts as trainers are shown as they are
  EXPECT_EQ(CardCellStyle(texts, peaks, 1, 5, state).Text, "002900110015");
}

}  // namespace
}  // namespace kv
