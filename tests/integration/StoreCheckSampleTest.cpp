// `check` over the imported sample: clean as imported; and a store that lost a results runner file
// is reported with the file named, is not made "clean" by `--repair` (which keeps every run of
// the horse index that points at the lost lines), and is whole again after a setup import.

#include <gtest/gtest.h>

#include "SampleStore.h"
#include "base/SettingsStore.h"
#include "check/StoreCheck.h"
#include "store/StorePaths.h"

namespace kv::integration {
namespace {

// The store files without the writer's lock file, whose content names who last held it.
std::map<std::string, std::string> StoreFiles(const fs::path& data) {
  std::map<std::string, std::string> files = Snapshot(data);
  files.erase("kelvane.lock");
  return files;
}

TEST(StoreCheckSample, TheImportedSampleIsClean) {
  const SampleStore& sample = SharedSampleStore();
  ASSERT_EQ(sample.Problem(), "");
  const StoreCheck check = CheckStore(sample.DataDir());
  for (const StoreProblem& problem : check.problems) {
    ADD_FAILURE() << problem.file << ":" << problem.line << ": " << problem.what;
  }
  EXPECT_GT(check.filesChecked, 50u);
}

TEST(StoreCheckSample, ALostRunnerFileIsNamedKeptAndFiledAgainBySetup) {
  const SampleStore& sample = SharedSampleStore();
  ASSERT_EQ(sample.Problem(), "");
  TempDir temp;
  const fs::path home = temp.path() / "home";
  sample.CopyStoreTo(home);
  const fs::path data = StoreRoot(home);
  // A program start writes what the start-up loads derive (Furlong.dat): the store as it then is.
  ProgramContext context;
  ASSERT_EQ(StartProgram(context, home, temp.path() / "user"), std::vector<std::string>{});
  const auto whole = StoreFiles(data);
  const fs::path lost = data / "S_DATA" / "2024" / "SU202461.dat";
  ASSERT_TRUE(fs::remove(lost));
  const auto damaged = StoreFiles(data);

  const StoreCheck check = CheckStore(home);
  ASSERT_FALSE(check.problems.empty());
  bool named = false;
  for (const StoreProblem& problem : check.problems) {
    named = named || (problem.file == lost && problem.mend == Mend::Setup);
    EXPECT_NE(problem.mend, Mend::Repair) << problem.file << ": " << problem.what;
  }
  EXPECT_TRUE(named);

  RepairStore(home);
  EXPECT_TRUE(StoreFiles(data) == damaged);
  EXPECT_EQ(CheckStore(home).problems.size(), check.problems.size());

  MemorySettingsStore settings;
  const ImportRun setup = ImportSource(context, settings, sample.Source());
  ASSERT_EQ(setup.outcome.kind, ImportOutcome::Kind::Completed) << setup.outcome.message;
  EXPECT_TRUE(CheckStore(home).problems.empty());
  const auto after = StoreFiles(data);
  for (const auto& [name, bytes] : whole) {
    const auto now = after.find(name);
    EXPECT_TRUE(now != after.end() && now->second == bytes) << name;
  }
  EXPECT_EQ(after.size(), whole.size());
}

}  // namespace
}  // namespace kv::integration
