#include <gtest/gtest.h>

#include "card/CardBuild.h"
#include "card/CardGrid.h"
#include "card/CardStoreFixture.h"
#include "card/PastRuns.h"
#include "card/RaceResults.h"

namespace kv {
namespace {

using namespace cardtest;

RaceRunner CardRunner(const RunnerSpec& spec) {
  RaceRunner horse;
  horse.RawLine = RunnerRecord(spec);
  horse.Waku = spec.waku;
  horse.Umaban = spec.horse;
  horse.HorseId = spec.id;
  horse.HorseName = spec.name;
  horse.Jockey = spec.jockey;
  return horse;
}

MeetingRace CardRaceList() {
  MeetingRace race;
  race.RaceLine = RaceRecord(CardRace());
  race.Year = "2024";
  race.MonthDay = "0120";
  race.RaceNo = "11";
  race.CourseCode = "06";
  race.Kai = 1;
  race.Nichi = 6;
  race.ClassCode = "005";
  race.ClassRank = 5;
  race.TrackCode = "18";
  race.Distance = "1600";
  race.Horses->push_back(CardRunner({kCardRaceKey, 1, 1, kH1, "1345", 345, 3, "ALPHA"}));
  race.Horses->push_back(CardRunner({kCardRaceKey, 2, 5, kH2, "1344", 340, 2, "BRAVO"}));
  race.Horses->push_back(CardRunner({kCardRaceKey, 3, 8, kH3, "1343", 335, 1, "CHARLIE"}));
  return race;
}

class CardBuildTest : public ::testing::Test {
 protected:
  FixtureContext fixture;
  CardReadCache cache;
  NoProgress progress;
  ProgramContext& context = fixture.context;
};

TEST_F(CardBuildTest, GathersRunsNewestFirstWithoutTheShownDay) {
  CardSources sources(context, cache);
  RaceRunner h1 = CardRunner({kCardRaceKey, 1, 1, kH1});
  SetUmaSeiseki(h1, sources);
  ASSERT_EQ(h1.Runs.size(), 5u);  // the card race itself is on the shown day
  EXPECT_EQ(h1.Runs[0].RunKey, "202312240605081103");
  EXPECT_EQ(h1.Runs[1].RunKey, "20231105A601010101");
  EXPECT_EQ(h1.Runs[2].RunKey, "202310054410031105");
  EXPECT_EQ(h1.Runs[3].RunKey, "202301180501060502");
  EXPECT_EQ(h1.Runs[4].RunKey, "202301170301040201");

  const PastRun& r1 = h1.Runs[0];
  EXPECT_EQ(r1.RunDate, "20231224");
  EXPECT_EQ(r1.Course, 6);
  EXPECT_EQ(r1.Kai, 5);
  EXPECT_EQ(r1.Nichi, 8);
  EXPECT_EQ(r1.RaceNo, 11);
  EXPECT_EQ(r1.Umaban, 3);
  EXPECT_EQ(r1.Waku, 3);
  EXPECT_EQ(r1.RunTime, 950);
  EXPECT_EQ(r1.Finish, 3);
  EXPECT_EQ(r1.Last3F, 345);
  EXPECT_EQ(r1.RaceTen3F, 345);
  EXPECT_EQ(r1.Jockey, "PREVJ1  ");
  EXPECT_EQ(r1.CourseKey, "00000000");
  EXPECT_EQ(r1.Going, 1);  // turf going
  EXPECT_EQ(r1.DefaultUse + r1.UsePace + r1.UseRating, 3);

  const PastRun& abroad = h1.Runs[1];  // its time only, no flags
  EXPECT_EQ(abroad.RunTime, 1480);     // 2:28.0
  EXPECT_EQ(abroad.Distance, 0);
  EXPECT_EQ(abroad.Course, 0);
  EXPECT_EQ(abroad.Waku, 0);
  EXPECT_EQ(abroad.DefaultUse + abroad.UsePace + abroad.UseRating, 0);

  const PastRun& local = h1.Runs[2];  // details from the local files, never included
  EXPECT_EQ(local.Course, 44);
  EXPECT_EQ(local.RunTime, 900);
  EXPECT_EQ(local.Distance, 1400);
  EXPECT_EQ(local.TrackCode, 24);
  EXPECT_EQ(local.Waku, 4);
  EXPECT_EQ(local.Finish, 2);
  EXPECT_EQ(local.Going, 2);  // dirt going
  EXPECT_EQ(local.DefaultUse + local.UsePace + local.UseRating, 0);

  h1.Runs.resize(1);  // gathered once: a non-empty list is left alone
  SetUmaSeiseki(h1, sources);
  EXPECT_EQ(h1.Runs.size(), 1u);

  RaceRunner debut = CardRunner({kCardRaceKey, 3, 8, kH3});
  SetUmaSeiseki(debut, sources);
  EXPECT_TRUE(debut.Runs.empty());
  RaceRunner unknown = CardRunner({kCardRaceKey, 4, 8, "2020999999"});
  SetUmaSeiseki(unknown, sources);
  EXPECT_TRUE(unknown.Runs.empty());
}

struct ExpectedRun {
  const char* courseKey;
  int runDistance, firstOrder, lastLane, speed, distanceRatio, speedRatio, recordRatio;
  int ten3f, last3fAdj, tenIndex, lastIndex, level, classRank;
};

void ExpectRun(const PastRun& run, const ExpectedRun& e) {
  SCOPED_TRACE(run.RunKey);
  EXPECT_EQ(run.CourseKey, e.courseKey);
  EXPECT_EQ(run.RunDistance, e.runDistance);
  EXPECT_EQ(run.FirstOrder, e.firstOrder);
  EXPECT_EQ(run.LastLane, e.lastLane);
  EXPECT_EQ(run.Speed, e.speed);
  EXPECT_EQ(run.DistanceRatio, e.distanceRatio);
  EXPECT_EQ(run.SpeedRatio, e.speedRatio);
  EXPECT_EQ(run.RecordRatio, e.recordRatio);
  EXPECT_EQ(run.Ten3F, e.ten3f);
  EXPECT_EQ(run.Last3FAdj, e.last3fAdj);
  EXPECT_EQ(run.TenIndex, e.tenIndex);
  EXPECT_EQ(run.LastIndex, e.lastIndex);
  EXPECT_EQ(run.Level, e.level);
  EXPECT_EQ(run.ClassRank, e.classRank);
}

TEST_F(CardBuildTest, CompletesEveryKindOfRun) {
  MeetingRace race = CardRaceList();
  CardSources sources(context, cache);
  RaceCardResult result = BuildRaceCard(race, sources, progress);
  const RaceRunner& h1 = (*race.Horses)[0];
  const RaceRunner& h2 = (*race.Horses)[1];

  // Nakayama 1600: lanes 3, 3, 2, 4 at the corners add 16 m; the first corner was not recorded,
  // so the order comes from the point three before. Speeds in the race: 1026, 1020 (twice).
  ExpectRun(h1.Runs[0], {"06160018", 1616, 4, 4, 1020, 1010, 994, 963, 350, 342, 965, 960, 972, 5});
  // Abroad: course key from the overseas race file, nothing else.
  ExpectRun(h1.Runs[1], {"A6240010", 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
  // Local track: course key and distance from the local race file, class rank stays 0.
  ExpectRun(h1.Runs[2], {"44140024", 1400, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
  // JRA without position data.
  ExpectRun(h1.Runs[3], {"05140011", 1400, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 5});
  // Fukushima 1150: the first three laps cover 550 m (340 * 600 / 550 = 371) + 3 for 3rd place.
  ExpectRun(h1.Runs[4],
            {"03115024", 1156, 3, 3, 1011, 1005, 997, 992, 374, 377, 903, 952, 1007, 0});

  // The fastest finisher measures against the next distinct speed.
  ExpectRun(h2.Runs[0],
            {"06160018", 1600, 1, 1, 1026, 1000, 1005, 968, 345, 340, 979, 965, 977, 5});
  // A jump race in the position data gets its course key only.
  ExpectRun(h2.Runs[1], {"06320054", 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
  // The straight course: 1.5 times the time before the last three furlongs, no lane correction.
  ExpectRun(h2.Runs[2],
            {"04100010", 1008, 2, 5, 1091, 1008, 1000, 978, 351, 320, 901, 991, 978, 5});
  // Course 05 on turf: 1 m per lane step for the late three furlongs, 2 m for the distance.
  ExpectRun(h2.Runs[3],
            {"05200011", 2010, 5, 6, 1005, 1005, 997, 972, 365, 342, 942, 964, 972, 10});

  EXPECT_EQ(result.Finishers, 3);
  EXPECT_EQ(result.Going, 1);
  EXPECT_EQ(result.Finishes[0], 3);
  EXPECT_EQ(result.Finishes[2], 1);
  EXPECT_EQ(result.Finishes[3], 0);
}

TEST_F(CardBuildTest, FlagsFollowTheRunsAgeAndSurface) {
  MeetingRace race = CardRaceList();
  CardSources sources(context, cache);
  BuildRaceCard(race, sources, progress);
  const RaceRunner& h1 = (*race.Horses)[0];
  const RaceRunner& h2 = (*race.Horses)[1];
  auto flags = [](const PastRun& run) {
    return std::to_string(run.DefaultUse) + std::to_string(run.UsePace) +
           std::to_string(run.UseRating) + std::to_string(run.JraFlat);
  };
  EXPECT_EQ(flags(h1.Runs[0]), "1111");
  EXPECT_EQ(flags(h1.Runs[1]), "0000");  // abroad
  EXPECT_EQ(flags(h1.Runs[2]), "0000");  // local track
  EXPECT_EQ(flags(h1.Runs[3]), "1111");  // 367 days before the race: kept
  EXPECT_EQ(flags(h1.Runs[4]), "0001");  // 368 days before: cleared
  EXPECT_EQ(flags(h2.Runs[1]), "0000");  // over jumps
  EXPECT_EQ(h1.Built, 1);                // the oldest run had position data
  EXPECT_EQ(h1.PrevJockey, "PREVJ1  ");
}

TEST_F(CardBuildTest, RunnerFiguresAndTheCardRaceResult) {
  MeetingRace race = CardRaceList();
  CardSources sources(context, cache);
  BuildRaceCard(race, sources, progress);
  const RaceRunner& h1 = (*race.Horses)[0];
  EXPECT_EQ(h1.TenText, "350000350000350000");
  EXPECT_EQ(h1.LastText, "342000342000342000");
  EXPECT_EQ(h1.TenIndexText, "096509650965");
  EXPECT_EQ(h1.LastIndexText, "096009600960");
  EXPECT_EQ(h1.LossText, "1010101000000000");
  EXPECT_EQ(h1.LevelText, "097209720972");
  EXPECT_EQ(h1.PerfText, " 099409940994");
  EXPECT_EQ(h1.Hosei, 1010);
  EXPECT_EQ(h1.RaceFinish, 3);

  const RaceRunner& h2 = (*race.Horses)[1];
  EXPECT_EQ(h2.TenText, "345000345000354000");
  EXPECT_EQ(h2.LastText, "340000320000334000");
  EXPECT_EQ(h2.TenIndexText, "097909790941");
  EXPECT_EQ(h2.LastIndexText, "096509910973");
  EXPECT_EQ(h2.LossText, "1004100400001005");
  EXPECT_EQ(h2.LevelText, "097709780976");
  EXPECT_EQ(h2.PerfText, " 100510051002");  // 1005 and 1000 in class 5: 1002.5 goes to 1002
  EXPECT_EQ(h2.Hosei, 1004);                // bracket 5 without a middle-group loss
  EXPECT_EQ(h2.RaceFinish, 2);

  const RaceRunner& h3 = (*race.Horses)[2];  // no runs: the card computes nothing for it
  EXPECT_TRUE(h3.Runs.empty());
  EXPECT_EQ(h3.TenText, "");
  EXPECT_EQ(h3.RaceFinish, 1);
}

TEST_F(CardBuildTest, BuiltDecidesWhetherALaterBuildRederivesTheFlags) {
  MeetingRace race = CardRaceList();
  {
    CardSources sources(context, cache);
    BuildRaceCard(race, sources, progress);
  }
  RaceRunner& h1 = (*race.Horses)[0];
  h1.Runs[0].UsePace = 0;  // the user's choice in the horse history
  {
    cache.BeginBuild();
    CardSources sources(context, cache);
    BuildRaceCard(race, sources, progress);
  }
  EXPECT_EQ(h1.Runs[0].UsePace, 0);             // Built 1: kept
  EXPECT_EQ(h1.TenText, "350000000000000000");  // and the figures follow it

  h1.Built = 0;
  h1.Runs[4].DefaultUse = 1;
  {
    cache.BeginBuild();
    CardSources sources(context, cache);
    BuildRaceCard(race, sources, progress);
  }
  EXPECT_EQ(h1.Runs[4].DefaultUse, 0);  // re-derived
  EXPECT_EQ(h1.Runs.size(), 5u);        // never gathered twice
}

TEST_F(CardBuildTest, ReadCacheReadsEachFileOnceAndRereadsChangedFiles) {
  MeetingRace race = CardRaceList();
  {
    CardSources sources(context, cache);
    BuildRaceCard(race, sources, progress);
  }
  const size_t firstBuild = cache.FilesRead();
  // SR and SU of five JRA meetings plus the card race's, the local and the overseas pairs.
  EXPECT_EQ(firstBuild, 16u);
  for (RaceRunner& horse : *race.Horses) horse.Built = 0;
  {
    cache.BeginBuild();
    CardSources sources(context, cache);
    BuildRaceCard(race, sources, progress);
  }
  EXPECT_EQ(cache.FilesRead(), firstBuild);

  auto su = MeetingFileName(context.DataDir, StoreFile::ResultRunners, "2024", 6, 1);
  AppendToFile(WithDat(*su), "\r\n");
  cache.BeginBuild();
  CardSources sources(context, cache);
  BuildRaceCard(race, sources, progress);
  EXPECT_EQ(cache.FilesRead(), firstBuild + 1);
}

// The CLI builds cards without loading PositionIndex; looking races up in position.dat must give
// the card the desktop builds from the loaded index.
TEST_F(CardBuildTest, PositionDataFromTheFileGivesTheCardOfTheLoadedIndex) {
  SaveReferenceFiles(context);
  auto build = [&] {
    CardReadCache fresh;
    CardSources sources(context, fresh);
    MeetingRace race = CardRaceList();
    BuildRaceCard(race, sources, progress);
    CardState state;
    state.IndexesReady = true;
    return CardGridTexts(race, state);
  };
  const CardTexts loaded = build();
  context.PositionIndex.Clear();
  EXPECT_EQ(build(), loaded);
  std::filesystem::remove(PositionDataFile(context));
  EXPECT_NE(build(), loaded);  // the fixture's figures depend on position data
}

TEST_F(CardBuildTest, RunsMissingFromTheStore) {
  CardSources sources(context, cache);
  RunDetails info;
  EXPECT_FALSE(ReadRunDetails("202301180501060509", info, sources));  // no runner line
  EXPECT_FALSE(ReadRunDetails("202201180501060502", info, sources));  // no files at all
  EXPECT_FALSE(ReadRunDetails("20231105B601010101", info, sources));  // no overseas line

  // An existing SR file without the run's race line leaves the run as it was.
  PastRun run;
  run.RunKey = "202301180501061202";
  run.Course = 5;
  run.Distance = 1400;
  run.CourseKey = "00000000";
  EXPECT_FALSE(SeisekiStruct(run, sources));
  EXPECT_EQ(run.CourseKey, "00000000");
  EXPECT_EQ(run.RunDistance, 0);
}

TEST_F(CardBuildTest, CurrentRaceResultsAndGoing) {
  StoreWriter store(context.DataDir);
  store.Race({"2024012006010612", 1200, 27, "005", {120, 110, 115}, 1, 3});
  store.Race({"2024012006010601", 1200, 24, "005", {120, 110, 115}, 1, 3});
  store.Race({"2024012006010602", 1200, 24, "005", {120, 110, 115}, 1, 3, "2"});
  CardSources sources(context, cache);
  std::array<int32_t, 18> finishes{};
  EXPECT_EQ(GetTyakuArray(SetdataRace(RaceRecord(CardRace())), finishes, sources), 3);
  EXPECT_EQ(finishes[0], 3);
  EXPECT_EQ(finishes[1], 2);
  EXPECT_EQ(finishes[2], 1);
  // A race whose runners are not stored yet, and a head that names no slot.
  EXPECT_EQ(GetTyakuArray("RA720240101202401200601060100", finishes, sources), 0);
  EXPECT_EQ(finishes[0], 0);
  EXPECT_EQ(GetTyakuArray("RA720240101202401200601000000", finishes, sources), 0);

  EXPECT_EQ(GetBabaJoutai(SetdataRace(RaceRecord(CardRace())), sources), 1);
  EXPECT_EQ(GetBabaJoutai("RA720240101202401200601061200", sources), 0);  // sand
  EXPECT_EQ(GetBabaJoutai("RA720240101202401200601060100", sources), 3);  // dirt
  EXPECT_EQ(GetBabaJoutai("RA720240101202401200601060200", sources), 0);  // not a final result
  EXPECT_EQ(GetBabaJoutai("RA720240101202401200601060300", sources), 0);  // not stored
}

TEST(RaceHead, SetdataRaceAndSlashDate) {
  EXPECT_EQ(SetdataRace(RaceRecord(CardRace())),
            "RA720240101" + std::string(kCardRaceKey) + "1    ");
  EXPECT_EQ(SetdataRace("RA7"), "RA7");
  EXPECT_EQ(SlashDate("20240120"), "2024/01/20");
  EXPECT_EQ(SlashDate("2024012"), "2024012");
  EXPECT_EQ(SlashDate(""), "");
}

}  // namespace
}  // namespace kv
