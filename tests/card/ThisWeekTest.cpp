#include <gtest/gtest.h>

#include "card/ThisWeek.h"
#include "meetings/MeetingStoreFixture.h"

namespace kv {
namespace {

using meetings_test::FixtureStore;
using meetings_test::RaceId;

// Two weekends of 福島 (meeting 2): days 1-2 on 13/14 July, days 3-4 on 20/21 July, with one
// runner per day, jockey "01126" on the first weekend and "05339" on the second.
class ThisWeekTest : public testing::Test {
 protected:
  void SetUp() override {
    const std::pair<const char*, int> days[] = {
        {"20190713", 1}, {"20190714", 2}, {"20190720", 3}, {"20190721", 4}};
    for (const auto& [date, nichi] : days) {
      RaceId id{date, 3, 2, nichi, 1};
      m_store.ResultRace({id});
      const std::string jockey = nichi <= 2 ? "01126" : "05339";
      m_store.ResultRunner({id, 1, 1, "2016100001", "テスト", jockey, "騎手", nichi});
    }
    m_context.DataDir = m_store.DataDir();
  }

  FixtureStore m_store;
  ProgramContext m_context;
};

TEST_F(ThisWeekTest, TalliesTheRaceDayAndTheDaysDirectlyBefore) {
  EXPECT_EQ(BuildThisWeekTally(m_context, "20190721"), ThisWeekSource::Store);
  EXPECT_EQ(m_context.ThisWeekDays.Lines(), (std::vector<std::string>{"20190721", "20190720"}));
  EXPECT_EQ(m_context.ThisWeekDayCount, 2);
  // Day 3 finished third, day 4 fourth: one third place and one other finish.
  EXPECT_EQ(m_context.ThisWeekTally.Lines(), std::vector<std::string>{"05339=000000001001"});

  EXPECT_EQ(BuildThisWeekTally(m_context, "20190714"), ThisWeekSource::Store);
  EXPECT_EQ(m_context.ThisWeekDays.Lines(), (std::vector<std::string>{"20190714", "20190713"}));
  EXPECT_EQ(m_context.ThisWeekTally.Lines(), std::vector<std::string>{"01126=001001000000"});
}

TEST_F(ThisWeekTest, FirstCalendarDayAndUnknownDaysTallyNothing) {
  EXPECT_EQ(BuildThisWeekTally(m_context, "20190713"), ThisWeekSource::Store);
  EXPECT_TRUE(m_context.ThisWeekDays.Empty());
  EXPECT_TRUE(m_context.ThisWeekTally.Empty());
  EXPECT_EQ(m_context.ThisWeekDayCount, 0);
  BuildThisWeekTally(m_context, "20190721");
  EXPECT_EQ(BuildThisWeekTally(m_context, "20190727"), ThisWeekSource::RealTime);
  EXPECT_TRUE(m_context.ThisWeekTally.Empty());  // emptied for the flash results
  EXPECT_EQ(m_context.ThisWeekDayCount, 0);
}

}  // namespace
}  // namespace kv
