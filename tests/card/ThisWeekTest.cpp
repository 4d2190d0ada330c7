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

// A three-day weekend: 中山 (meeting 1) days 1-2 on 5/6 January 2019, days 3-5 on Saturday 12 to
// the holiday Monday 14 January, jockey "01126" first, second and third on those three days.
TEST(ThisWeekHoliday, TalliesEveryDayOfAThreeDayWeekend) {
  FixtureStore store;
  const std::pair<const char*, int> days[] = {
      {"20190105", 1}, {"20190106", 2}, {"20190112", 3}, {"20190113", 4}, {"20190114", 5}};
  for (const auto& [date, nichi] : days) {
    RaceId id{date, 6, 1, nichi, 1};
    store.ResultRace({id});
    const std::string jockey = nichi <= 2 ? "05339" : "01126";
    store.ResultRunner(
        {id, 1, 1, "2016100001", "テスト", jockey, "騎手", nichi <= 2 ? 1 : nichi - 2});
  }
  ProgramContext context;
  context.DataDir = store.DataDir();

  EXPECT_EQ(BuildThisWeekTally(context, "20190114"), ThisWeekSource::Store);
  EXPECT_EQ(context.ThisWeekDays.Lines(),
            (std::vector<std::string>{"20190114", "20190113", "20190112"}));
  EXPECT_EQ(context.ThisWeekDayCount, 3);
  EXPECT_EQ(context.ThisWeekTally.Lines(), std::vector<std::string>{"01126=001001001000"});

  EXPECT_EQ(BuildThisWeekTally(context, "20190113"), ThisWeekSource::Store);
  EXPECT_EQ(context.ThisWeekDays.Lines(), (std::vector<std::string>{"20190113", "20190112"}));
  EXPECT_EQ(context.ThisWeekTally.Lines(), std::vector<std::string>{"01126=001001000000"});
}

}  // namespace
}  // namespace kv
