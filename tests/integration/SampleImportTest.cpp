// The import of the sample: every delivered file is read and filed without a refused record, the
// reference lists that follow from it are complete, and importing the same deliveries again
// into the finished store changes no byte of it.

#include <gtest/gtest.h>

#include <set>

#include "SampleStore.h"
#include "card/CardReadCache.h"
#include "reftimes/ReferenceLists.h"
#include "store/Calendar.h"
#include "store/StorePaths.h"

namespace kv::integration {
namespace {

int DeliveredFiles(const fs::path& source) {
  int files = 0;
  for (const auto& item : fs::directory_iterator(source)) {
    files += item.is_regular_file() && item.path().extension() == ".jvd";
  }
  return files;
}

TEST(SampleImport, EveryDeliveredFileIsFiledAndTheListsFollow) {
  const SampleStore& sample = SharedSampleStore();
  ASSERT_EQ(sample.Problem(), "");
  const ImportOutcome& imported = sample.FirstImport();
  EXPECT_EQ(imported.kind, ImportOutcome::Kind::Completed);
  EXPECT_EQ(imported.refusedRecords, 0u);
  EXPECT_EQ(imported.filesRead, DeliveredFiles(sample.Source()));

  TempDir user;
  ProgramContext context;
  ASSERT_EQ(StartProgram(context, sample.DataDir(), user.path()), std::vector<std::string>{});
  // The start holds no position lines: the races are looked up in position.dat.
  EXPECT_TRUE(context.PositionIndex.Empty());
  CardReadCache cache;
  const PositionFileIndex* positions = cache.Positions(PositionDataFile(context));
  ASSERT_NE(positions, nullptr);
  EXPECT_EQ(static_cast<int>(positions->RecordCount()), sample.Summary().positionRaces);
  EXPECT_GT(context.RecordTimeList.Count(), 0u);
  EXPECT_GT(context.FurlongStdList.Count(), 0u);
  EXPECT_GT(context.JockeyList.Count(), 100u);

  // Every course of every race day gets its track variant once the positions are in, and a
  // variant is a per-mille figure near record pace.
  std::vector<std::string> calendar;
  Calendar(sample.DataDir()).ReadCalendar(calendar, CalendarFile(sample.DataDir()));
  std::set<std::string> courseDays;
  for (const std::string& line : calendar) {
    for (size_t slot = 10; slot < 19; slot += 3) {
      if (line[slot] != '0') courseDays.insert(line.substr(0, 4) + line.substr(slot, 3));
    }
  }
  std::set<std::string> variantDays;
  int surfaces = 0, sane = 0;
  for (const std::string& entry : context.TrackVariantList.Lines()) {
    variantDays.insert(entry.substr(0, 7));
    for (size_t at : {16u, 20u}) {
      const int variant = Number(entry, at + 1, 4);
      if (variant == 0) continue;
      ++surfaces;
      sane += variant >= 850 && variant <= 1050;
    }
  }
  EXPECT_EQ(variantDays, courseDays);
  EXPECT_EQ(sane, surfaces) << "variants outside 850-1050";
}

TEST(SampleImport, ImportingTheSameDeliveriesAgainChangesNoStoreByte) {
  const SampleStore& sample = SharedSampleStore();
  ASSERT_EQ(sample.Problem(), "");
  // The shared store stays as it is: the second import runs on a copy of it.
  TempDir temp;
  const fs::path home = temp.path() / "home";
  sample.CopyStoreTo(home);
  ProgramContext context;
  ASSERT_EQ(StartProgram(context, home, temp.path() / "user"), std::vector<std::string>{});
  const std::map<std::string, std::string> before = Snapshot(context.StorePath());
  ASSERT_TRUE(before.count("calendar.dat"));
  ASSERT_TRUE(before.count("position.dat"));
  ASSERT_TRUE(before.count("Dornet.dat"));

  MemorySettingsStore settings;
  const ImportRun again = ImportSource(context, settings, sample.Source());
  ASSERT_EQ(again.outcome.kind, ImportOutcome::Kind::Completed) << again.outcome.message;
  EXPECT_EQ(again.outcome.refusedRecords, 0u);
  EXPECT_EQ(again.outcome.filesRead, DeliveredFiles(sample.Source()));

  const std::map<std::string, std::string> after = Snapshot(context.StorePath());
  std::vector<std::string> changed, added, gone;
  for (const auto& [name, bytes] : after) {
    const auto old = before.find(name);
    if (old == before.end()) {
      added.push_back(name);
    } else if (old->second != bytes) {
      changed.push_back(name);
    }
  }
  for (const auto& [name, bytes] : before) {
    if (!after.count(name)) gone.push_back(name);
  }
  EXPECT_EQ(changed, std::vector<std::string>{});
  EXPECT_EQ(added, std::vector<std::string>{});
  EXPECT_EQ(gone, std::vector<std::string>{});
  EXPECT_GT(before.size(), 50u);
}

}  // namespace
}  // namespace kv::integration
