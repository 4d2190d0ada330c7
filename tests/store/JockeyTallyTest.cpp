#include <gtest/gtest.h>

#include "store/JockeyTally.h"
#include "support/RecordBuilder.h"

namespace kv {
namespace {

// A results runner record with the three fields the tally reads.
std::string Runner(const char* jockey, int finish, int abnormal) {
  return RecordBuilder("SE", 555)
      .Set(297, jockey)
      .SetNumber(332, abnormal, 1)
      .SetNumber(335, finish, 2)
      .bytes();
}

TEST(JockeyTally, CountsPlacingsPerJockeyInOrderOfFirstRide) {
  NameValueList tally;
  EXPECT_EQ(JockeyTally(tally, Runner("01126", 1, 0)), 1u);
  EXPECT_EQ(JockeyTally(tally, Runner("00666", 2, 0)), 2u);
  JockeyTally(tally, Runner("01126", 3, 0));
  JockeyTally(tally, Runner("01126", 7, 0));
  JockeyTally(tally, Runner("01126", 1, 0));
  JockeyTally(tally, Runner("00666", 0, 4));  // started, not placed normally: an "other"
  EXPECT_EQ(JockeyTally(tally, Runner("00777", 3, 0)), 3u);
  EXPECT_EQ(tally.Lines(), (std::vector<std::string>{"01126=002000001001", "00666=000001000001",
                                                     "00777=000000001000"}));
}

TEST(JockeyTally, FirstLineForEachPlacing) {
  const std::pair<int, const char*> cases[] = {{1, "001000000000"},
                                               {2, "000001000000"},
                                               {3, "000000001000"},
                                               {4, "000000000001"},
                                               {18, "000000000001"}};
  for (const auto& [finish, counts] : cases) {
    NameValueList tally;
    JockeyTally(tally, Runner("05203", finish, 0));
    EXPECT_EQ(tally.Value("05203"), counts) << "finish " << finish;
  }
}

TEST(JockeyTally, NonStarterCreatesNoLineAndChangesNone) {
  NameValueList tally;
  for (int abnormal = 1; abnormal <= 3; ++abnormal) {
    EXPECT_EQ(JockeyTally(tally, Runner("01126", 0, abnormal)), 0u);
  }
  EXPECT_TRUE(tally.Empty());
  JockeyTally(tally, Runner("01126", 2, 0));
  JockeyTally(tally, Runner("01126", 0, 1));
  EXPECT_EQ(tally.Value("01126"), "000001000000");
  // A placed runner counts even with an abnormality code (a placing stands).
  JockeyTally(tally, Runner("01126", 1, 1));
  EXPECT_EQ(tally.Value("01126"), "001001000000");
}

TEST(JockeyTally, ShortOrBlankLinesReadNoBytesOutside) {
  NameValueList tally;
  JockeyTally(tally, "SE");  // no jockey, no placing: counted as an "other" under an empty code
  EXPECT_EQ(tally.Lines(), std::vector<std::string>{"=000000000001"});
}

}  // namespace
}  // namespace kv
