// The careers the engine reads against the runs the race card gathers and completes, on the race
// card's hand-built store (runs with and without position data, jumps, the straight course, a
// local track, abroad, runs 367 and 368 days before), and on the same store damaged so that the
// run table cannot hold a run.

#include <gtest/gtest.h>

#include "card/CardBuild.h"
#include "card/CardStoreFixture.h"
#include "card/PastRuns.h"
#include "card/RunnerIndexes.h"
#include "figures/Careers.h"
#include "figures/RunTable.h"
#include "store/LineFile.h"

namespace kv {
namespace {

using namespace cardtest;

RaceRunner Runner(const std::string& id, int waku) {
  RaceRunner horse;
  horse.RawLine = RunnerRecord({kCardRaceKey, 1, waku, id});
  horse.HorseId = id;
  horse.Waku = waku;
  return horse;
}

MeetingRace Race() {
  MeetingRace race;
  race.RaceLine = RaceRecord(CardRace());
  race.Year = "2024";
  race.MonthDay = "0120";
  race.RaceNo = "11";
  race.ClassRank = 5;
  return race;
}

class CareersTest : public ::testing::Test {
 protected:
  // The runs of `id` as the batch leaves them on the runner, and as the engine sees them.
  void ExpectTheBatchsRuns(const std::string& id) {
    SCOPED_TRACE(id);
    CardReadCache cache;
    CardSources sources(context, cache);
    RaceRunner batch = Runner(id, 5);
    NoProgress quiet;
    BuildRunner(batch, Race(), BuildVariant::Batch, sources, quiet);

    RunTable table(2023, 2024);
    for (int year : {2023, 2024}) table.Set(year, CompleteYearRuns(context.DataDir, year, sources));
    HorseCareers horses;
    for (const std::string& part : HorseIndexYearParts(context.DataDir)) {
      horses.AddPair(context.DataDir, part);
    }
    horses.Resolve(table);
    Careers careers(horses, sources);
    std::vector<FigureRun> runs;
    careers.RunsBefore(id, "20240120", DaySerialOf("20240120"), runs);
    ASSERT_EQ(runs.size(), batch.Runs.size());
    for (size_t i = 0; i < runs.size(); ++i) {
      const PastRun& run = batch.Runs[i];
      SCOPED_TRACE(run.RunKey);
      // The batch has cleared the flags of old runs and jumps; the row keeps them as gathered.
      RunRow expected = RowOf(run);
      expected.Gathered = run.Course >= 1 && run.Course <= 10 ? 1 : 0;
      EXPECT_EQ(static_cast<const RunRow&>(runs[i]), expected);
      EXPECT_EQ(runs[i].UsePace, run.UsePace);
      EXPECT_EQ(runs[i].UseRating, run.UseRating);
    }
    RaceRunner engine = Runner(id, 5);
    ComputeRunnerIndexesOf(engine, runs, 5);
    for (auto text : {&RaceRunner::TenText, &RaceRunner::TenIndexText, &RaceRunner::LastText,
                      &RaceRunner::LastIndexText, &RaceRunner::LossText, &RaceRunner::LevelText,
                      &RaceRunner::PerfText}) {
      EXPECT_EQ(engine.*text, batch.*text);
    }
    EXPECT_EQ(engine.Hosei, batch.Hosei);
    slowRuns = careers.SlowRuns();
    held = table.Find("202312240605081103") != nullptr;
  }

  FixtureContext fixture;
  ProgramContext& context = fixture.context;
  size_t slowRuns = 0;
  bool held = false;
};

TEST_F(CareersTest, EveryRunIsTheBatchsRun) {
  for (const char* id : {kH2, kH3, kH1}) ExpectTheBatchsRuns(id);
  EXPECT_TRUE(held);
  EXPECT_EQ(slowRuns, 2u) << "the local and the overseas run";
}

// A runner line out of its slot (the batch still finds it by its key in the file) and a meeting
// whose race file is gone (its runs are not found, but still listed).
TEST_F(CareersTest, RunsTheTableCannotHoldAreCompletedTheRaceCardsWay) {
  const std::filesystem::path su = context.DataDir / "Data/S_DATA/2023/SU202365.dat";
  std::vector<std::string> lines = SplitLines(ReadFileBytes(su).value());
  const size_t slot = (8 - 1) * 216 + (11 - 1) * 18;
  ASSERT_EQ(RunKey(lines[slot + 2]), "202312240605081103");
  std::swap(lines[slot + 2], lines[slot + 9]);
  WriteFileAtomically(su, JoinLines(lines));
  std::filesystem::remove(context.DataDir / "Data/S_DATA/2023/SR202351.dat");

  ExpectTheBatchsRuns(kH1);
  EXPECT_FALSE(held);
  ExpectTheBatchsRuns(kH2);
}

}  // namespace
}  // namespace kv
