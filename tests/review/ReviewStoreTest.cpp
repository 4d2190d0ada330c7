// The race development read from a store, and the two review commands of kelvane-cli, on the race
// card tests' fixture store.

#include <gtest/gtest.h>

#include "card/CardCommandFixture.h"
#include "card/CardReadCache.h"
#include "card/CardSources.h"
#include "card/CardStoreFixture.h"
#include "position/PositionFile.h"
#include "reftimes/RecordTimes.h"
#include "reftimes/ReferenceLists.h"
#include "reftimes/TrackVariantTable.h"
#include "review/DevelopmentDiagram.h"
#include "review/DevelopmentField.h"
#include "store/Calendar.h"
#include "store/StoreEncoding.h"
#include "support/CliRunner.h"

namespace kv {
namespace {

using namespace cardtest;

// Fills just the run key and the distance, which is enough to find a race. The two digits added
// behind the race key do not pick the horse: the local race below is found with "01" and returns
// horse 5. The cache is new for each read and is declared before the sources that use it, so it
// outlives them.
DevelopmentRace Read(FixtureContext& fixture, const std::string& raceKey, int distance) {
  PastRun run;
  run.RunKey = raceKey + "01";
  run.Distance = distance;
  CardReadCache cache;
  CardSources sources(fixture.context, cache);
  return ReadDevelopmentRace(run, sources);
}

// Keeps the order of the rows, so comparing the list checks the sorting as well as the field.
std::vector<int> Horses(const DevelopmentRace& race) {
  std::vector<int> horses;
  for (const auto& row : race.Rows) horses.push_back(row.Umaban);
  return horses;
}

TEST(ReviewStoreTest, AJraRaceWithPositionsGivesRunningDistancesAndDiagrams) {
  FixtureContext fixture;
  const DevelopmentRace race = Read(fixture, "2023122406050811", 1600);
  EXPECT_EQ(Horses(race), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(race.WinnerUmaban, 1);
  // The recorded positions make horses 2 and 3 run 8 m and 16 m more than the nominal 1600.
  EXPECT_EQ(race.Rows[1].RunDistance, 1608);
  EXPECT_EQ(race.Rows[2].RunDistance, 1616);
  // The time is in tenths of a second, and 600 of them make a minute, so the speed is in metres
  // per minute: 1600 m in 93.5 s is about 1026.7.
  EXPECT_DOUBLE_EQ(race.Rows[0].Speed, 1600 * 600.0 / 935);
  EXPECT_EQ(race.Header.Caption, "2023中山5回8日11Ｒ TESTRACE");
  EXPECT_EQ(race.Header.CourseText, "中山芝(右)1600");
  EXPECT_TRUE(race.Header.JraCourse);
  EXPECT_TRUE(DiagramAreaOf(race.PositionLine).shown);
  // Horse 3's order at point 6 was not recorded: two points in the diagram of point 6.
  EXPECT_EQ(DiagramPoints(race.PositionLine)[0].size(), 2u);
  // Index 3 is a later diagram, where the three horses have an order again; a gap at one point
  // does not drop a horse from the others.
  EXPECT_EQ(DiagramPoints(race.PositionLine)[3].size(), 3u);
}

TEST(ReviewStoreTest, ARaceWithoutPositionsShowsNominalDistancesAndNoDiagrams) {
  FixtureContext fixture;
  const DevelopmentRace race = Read(fixture, "2023011805010605", 1400);
  ASSERT_EQ(race.Rows.size(), 1u);
  // Without positions a JRA race falls back to the distance passed in.
  EXPECT_EQ(race.Rows[0].RunDistance, 1400);
  EXPECT_TRUE(race.PositionLine.empty());
  EXPECT_FALSE(DiagramAreaOf(race.PositionLine).shown);
}

TEST(ReviewStoreTest, LocalAndOverseasRacesAreFoundByKeyWithoutDistances) {
  FixtureContext fixture;
  const DevelopmentRace local = Read(fixture, "2023100544100311", 1400);
  ASSERT_EQ(local.Rows.size(), 1u);
  EXPECT_EQ(local.Rows[0].Umaban, 5);
  EXPECT_EQ(local.Rows[0].ArrivalOrder, 2);
  // The distance stays 0 here even though 1400 was passed in, unlike a JRA race without positions.
  EXPECT_EQ(local.Rows[0].RunDistance, 0);
  EXPECT_FALSE(local.Header.JraCourse);
  EXPECT_EQ(local.Header.Caption, "2023大井10回3日11Ｒ TESTRACE");

  const DevelopmentRace abroad = Read(fixture, "20231105A6010101", 2400);
  ASSERT_EQ(abroad.Rows.size(), 1u);
  EXPECT_FALSE(abroad.Header.JraCourse);
  // A match of rfind at position 0 means that the caption starts with this text. What follows the
  // bracket is left open.
  EXPECT_EQ(abroad.Header.Caption.rfind("2023TESTRACE（", 0), 0u) << abroad.Header.Caption;

  EXPECT_TRUE(Read(fixture, "2023100546100311", 1400).Rows.empty());  // no such store file
}

using ReviewCommandsTest = FixtureCommandTest;

TEST_F(ReviewCommandsTest, HistoryListsTheRunsAsTheGridShowsThem) {
  const CliRun out = RunCli(home + "history 2019100001 --before 20240120");
  ASSERT_EQ(out.status, 0) << out.out;
  // Skips the header line, so the text starts with the newest run and its tick mark.
  const std::string firstRun = out.out.substr(out.out.find('\n') + 1);
  EXPECT_EQ(firstRun.rfind("[x]", 0), 0u) << out.out;
  EXPECT_NE(firstRun.find("20231224  中山芝1600"), std::string::npos) << out.out;
  EXPECT_NE(out.out.find("20230117"), std::string::npos);
  EXPECT_EQ(std::count(out.out.begin(), out.out.end(), '\n'), 6);  // header and five runs
}

TEST_F(ReviewCommandsTest, HistoryAsJsonJudgesTheFormAgeAgainstTheDay) {
  const CliRun out = RunCli(home + "history 2019100001 --before 20240120 --json");
  ASSERT_EQ(out.status, 0) << out.out;
  // 367 days before the day still counts, 368 days no longer.
  const size_t r3 = out.out.find("\"runKey\": \"202301180501060502\"");
  const size_t r4 = out.out.find("\"runKey\": \"202301170301040201\"");
  // These checks must stop the test on failure, because substr(r4) throws when r4 is npos.
  ASSERT_NE(r3, std::string::npos) << out.out;
  ASSERT_NE(r4, std::string::npos);
  // The search runs from r3 to the end of the output, so by itself it could hit a later run. The
  // next check shows that nothing from r4 on is ticked, which places the hit before r4.
  EXPECT_NE(out.out.find("\"ticked\": true", r3), std::string::npos);
  EXPECT_EQ(out.out.substr(r4).find("\"ticked\": true"), std::string::npos) << out.out.substr(r4);
}

TEST_F(ReviewCommandsTest, HistoryRefusesANumberThatIsNotTenDigits) {
  // A malformed number ends with exit status 2 instead of printing an empty history.
  EXPECT_EQ(RunCli(home + "history 123").status, 2);
}

TEST_F(ReviewCommandsTest, DevelopmentPrintsTheFieldAndItsPlaces) {
  const CliRun out = RunCli(home + "development 20240120 1 11");
  ASSERT_EQ(out.status, 0) << out.out;
  for (const char* name : {"ALPHA", "BRAVO", "CHARLIE"}) {
    EXPECT_NE(out.out.find(name), std::string::npos) << out.out;
  }
  EXPECT_NE(out.out.find("2024中山1回6日11Ｒ TESTRACE"), std::string::npos) << out.out;
  EXPECT_NE(out.out.find("diagrams: none"), std::string::npos);

  const CliRun json = RunCli(home + "development 20240120 1 11 --json");
  ASSERT_EQ(json.status, 0);
  // The name and place are matched together with the line break and indentation between them, so
  // that the place is known to be CHARLIE's. A change to the JSON layout breaks this check.
  EXPECT_NE(json.out.find("\"name\": \"CHARLIE\",\n            \"place\": \"1\""),
            std::string::npos)
      << json.out;
  // This race has no positions to draw diagrams from, so the nominal distance is reported.
  EXPECT_NE(json.out.find("\"runDistance\": 1600"), std::string::npos);
}

}  // namespace
}  // namespace kv
