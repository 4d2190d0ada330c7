// Param.txt built from the imported sample: one 129-character line per placed runner of every
// results day, under its race's parameter key, with the figures the CSV batch gives that runner
// on that day (the runs before the race only); the parameter import takes the file whole.

#include <gtest/gtest.h>

#include <set>

#include "SampleStore.h"
#include "card/CardReadCache.h"
#include "meetings/CsvBatch.h"
#include "selection/ParamBuild.h"
#include "selection/ParamFile.h"
#include "store/LineFile.h"

namespace kv::integration {
namespace {

class SampleParams : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(sample.Problem(), "");
    ASSERT_EQ(StartProgram(context, sample.DataDir(), user.path()), std::vector<std::string>{});
  }
  const SampleStore& sample = SharedSampleStore();
  TempDir user;
  ProgramContext context;
  NoProgress progress;
};

TEST_F(SampleParams, OneLinePerPlacedRunnerWithTheDaysBatchFigures) {
  const ParamBuildResult built =
      BuildParamLines(context, SampleStore::kFirstYear, SampleStore::kFirstYear, progress);
  const std::vector<std::string> lines = SplitLines(built.Bytes);
  ASSERT_EQ(lines.size(), built.Lines);
  ASSERT_GT(built.Days, 10u);
  EXPECT_EQ(FirstBadParamLine(lines), 0u);
  EXPECT_TRUE(context.CurrentMeetingDay.Courses.empty());

  // The newest results day, loaded and batched again on its own: every placed runner's line is
  // in the file, and the figures in it are the CSV batch's.
  ASSERT_FALSE(OpenMeetingDay(context, sample.Summary().lastDay).MissingFiles.size());
  const std::set<std::string> all(lines.begin(), lines.end());
  CardReadCache cache;
  const BatchLines batch = RunDayBatch(context, true, progress, cache);
  ASSERT_FALSE(batch.Error);
  size_t placed = 0;
  size_t withFigures = 0;
  size_t csvLine = 1;
  for (MeetingCourse& course : context.CurrentMeetingDay.Courses) {
    for (MeetingRace& race : course.Races) {
      if (race.RaceNo.empty()) continue;
      for (const RaceRunner& horse : *race.Horses) {
        if (horse.RawLine.empty()) continue;
        const std::string csv = batch.Lines[csvLine++];
        if (horse.RaceFinish <= 0) continue;
        ++placed;
        const std::string line = ParamLineOf(race, horse);
        ASSERT_EQ(line.size(), kParamLineLength);
        EXPECT_EQ(line.substr(0, kParamKeyLength), ParamKey(race));
        EXPECT_TRUE(all.count(line)) << line;
        EXPECT_EQ(Number(line, 15, 2), horse.RaceFinish);
        // Early-pace New (value 39, line 53) is CSV column 25 (PﾃN).
        std::vector<std::string> fields;
        size_t start = 0;
        for (size_t comma; (comma = csv.find(',', start)) != std::string::npos; start = comma + 1)
          fields.push_back(csv.substr(start, comma - start));
        EXPECT_EQ(std::to_string(Number(line, 53, 4)), fields[24]);
        if (Number(line, 53, 4) > 0) ++withFigures;
      }
    }
  }
  EXPECT_GT(placed, 100u);
  EXPECT_GT(withFigures, placed / 2);

  // The import takes it whole.
  const ParamImportResult imported = ImportParamFile(context, built.Bytes);
  EXPECT_TRUE(imported.Accepted);
  EXPECT_EQ(context.ParamList.Count(), built.Lines);
}

}  // namespace
}  // namespace kv::integration
