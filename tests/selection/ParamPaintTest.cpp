// How the betting target rate window colours its value and rate cells.

#include <gtest/gtest.h>

#include "platform/ShiftJis.h"
#include "selection/ParamPaint.h"

namespace kv {
namespace {

// The name becomes part of the GoogleTest test name, so it must be unique and hold only letters
// and digits. A colour of nullopt expects the cell to stay unpainted.
struct ValueCase {
  const char* name;
  const char* text;
  RateValueContext context;
  Shade colour;
};

// Pace cells are judged by their distance below the top. With a top of 1000, 995 is coral, 985
// khaki and 975 blue, while 970 gets nothing.
RateValueContext Pace(int top) { return {RateValueKind::Pace, CardMode::New, top, 0, 0, 0}; }
// The offset lowers a threshold: "  990" is plain with offset 0 but blue with offset 5.
RateValueContext Margin(int cardOffset) {
  return {RateValueKind::Margin, CardMode::New, 3, cardOffset, 0, 0};
}
// The day counts scale the limits, so 12 rides are coral for one day and only blue for two. In Ave
// mode the cases pass zero days.
RateValueContext Rides(CardMode mode, int thisDays, int prevDays) {
  return {RateValueKind::Rides, mode, 3, 0, thisDays, prevDays};
}
// Here both top and offset matter: below a top of 1010, 995 turns blue with offset 4 and stays
// plain without it.
RateValueContext Level(int top, int cardOffset) {
  return {RateValueKind::Other, CardMode::New, top, cardOffset, 0, 0};
}

class ValueColour : public ::testing::TestWithParam<ValueCase> {};

TEST_P(ValueColour, ByKindAndThresholds) {
  const ValueCase& c = GetParam();
  EXPECT_EQ(RateValueColour(c.text, true, c.context), c.colour);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ValueColour,
    ::testing::Values(ValueCase{"PaceKhaki", "985", Pace(1000), kKhaki},
                      ValueCase{"PaceCoral", "995", Pace(1000), kLightCoral},
                      ValueCase{"PaceBlue", "975", Pace(1000), kSkyBlue},
                      ValueCase{"PacePlain", "970", Pace(1000), std::nullopt},
                      ValueCase{"PaceZeroGrey", "0", Pace(1000), kGainsboro},
                      ValueCase{"MarginU1010", "U1010", Margin(0), kLightCoral},
                      ValueCase{"MarginOffsetLowersBlue", "  990", Margin(5), kSkyBlue},
                      ValueCase{"MarginNoOffset", "  990", Margin(0), std::nullopt},
                      ValueCase{"RidesOneDayMax", "12", Rides(CardMode::Max, 1, 1), kLightCoral},
                      ValueCase{"RidesTwoDaysNew", "12", Rides(CardMode::New, 2, 1), kSkyBlue},
                      ValueCase{"RidesAllTime", "10000", Rides(CardMode::Ave, 0, 0), kKhaki},
                      ValueCase{"LevelTop", "1010", Level(1010, 0), kLightCoral},
                      ValueCase{"LevelNearTop", "1004", Level(1010, 0), kKhaki},
                      ValueCase{"LevelOffset", "995", Level(1010, 4), kSkyBlue},
                      ValueCase{"LevelBelow", "995", Level(1010, 0), std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ValueColour, EmptyCellGreyOnlyWithAHorseNumber) {
  EXPECT_EQ(RateValueColour("", true, Pace(1000)), kGainsboro);
  EXPECT_EQ(RateValueColour("", false, Pace(1000)), std::nullopt);
}

// Arguments after the column are the rate, the row's value, whether the row has a horse number,
// the offset and the jockey view. Offset 10 turns a 16 in column 4 from plain to pale turquoise.
TEST(RateColour, ThresholdsOffsetMaxAndTheRowRule) {
  // A rate of 1000 is a marker for MAX with a colour of its own, not a percentage; a real 100 is
  // shown as it is.
  EXPECT_EQ(RateCellColour(4, "1000", "1005", true, 0, false), kMaxRateColour);
  EXPECT_EQ(RateCellColour(4, "16", "990", true, 10, false), kPaleTurquoise);
  EXPECT_EQ(RateCellColour(4, "16", "990", true, 0, false), std::nullopt);
  EXPECT_EQ(RateCellColour(6, "30", "990", true, 10, false), kSkyBlue);
  EXPECT_EQ(RateCellColour(8, "56", "990", true, 0, false), kLightCoral);
  EXPECT_EQ(RateCellColour(4, "21", "9", true, 0, true), kSkyBlue);  // jockey view, Ave
  // The row's value decides: a 0 greys the row, an empty value too (with a horse number).
  EXPECT_EQ(RateCellColour(4, "60", "0", true, 0, false), kGainsboro);
  EXPECT_EQ(RateCellColour(4, "", "", true, 0, false), kGainsboro);
  EXPECT_EQ(RateCellColour(4, "", "", false, 0, false), std::nullopt);
  // The mark in front does not count: U0000 is a zero and turns grey.
  EXPECT_EQ(CountCellColour("U0000", true), kGainsboro);
  EXPECT_EQ(RateShownText("1000"), "MAX");
  EXPECT_TRUE(RateShownCentred("1000"));
  EXPECT_EQ(RateShownText("100"), "100");
}

// Headers are compared in Shift-JIS, hence the conversion of the literals. A header that is none
// of the special ones falls back to Other.
TEST(ValueKind, ByHeader) {
  EXPECT_EQ(RateValueKindOf(Utf8ToSjis("騎乗数")), RateValueKind::Rides);
  EXPECT_EQ(RateValueKindOf(Utf8ToSjis("着補")), RateValueKind::Margin);
  EXPECT_EQ(RateValueKindOf(Utf8ToSjis("上がり")), RateValueKind::Pace);
  EXPECT_EQ(RateValueKindOf(Utf8ToSjis("補正値")), RateValueKind::Other);
}

}  // namespace
}  // namespace kv
