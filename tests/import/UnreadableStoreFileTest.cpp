/*
 * Checks that a store file which exists but cannot be read is never mistaken for a missing one.
 * Each test plants a folder or a self-referring symlink at the file's path, runs a delivery or the
 * start-up loads, and expects an error with the path in it. Afterwards the planted object must
 * still be there; the delivery tests also compare the whole store with a snapshot.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "import/ImportFixtures.h"
#include "import/RecordRouting.h"
#include "import/StartupLoads.h"
#include "platform/KvError.h"
#include "store/StoreReport.h"

namespace kv::importtest {
namespace {

using ::testing::HasSubstr;

// What stands where a store file should be: both exist, neither can be read, and neither may be
// replaced by a writer that took it for a missing file.
enum class Planted { Folder, SymlinkLoop };

void Plant(const fs::path& file, Planted what) {
  fs::create_directories(file.parent_path());
  if (what == Planted::Folder) {
    fs::create_directories(file);
  } else {
    // The target is the bare file name, which resolves in the link's own folder and so leads back
    // to the link.
    fs::create_symlink(file.filename(), file);  // points at itself
  }
}

// GoogleTest finds this overload by the argument's type and uses it to print the parameter in
// failure messages.
void PrintTo(Planted what, std::ostream* out) {
  *out << (what == Planted::Folder ? "folder" : "symlink loop");
}

bool StillPlanted(const fs::path& file, Planted what) {
  // symlink_status looks at the entry itself; status would follow the link and run into the loop.
  if (what == Planted::Folder) return fs::is_directory(fs::symlink_status(file));
  return fs::is_symlink(fs::symlink_status(file)) && fs::read_symlink(file) == file.filename();
}

RaceAt Local() {
  RaceAt at;
  at.kind = 'A';
  at.course = 44;
  return at;
}

// `file` has to be a path that routing `delivered` rewrites. Otherwise the planted object blocks
// nothing, no error is thrown and the test ends in FAIL.
struct WriterCase {
  const char* name;
  const char* file;  // under Data/
  std::string delivered;
};

void PrintTo(const WriterCase& writer, std::ostream* out) { *out << writer.file; }

// The fields of each record decide which file it reaches: Local(), with course 44, goes to
// SL201944.dat. Three rows deliver the same runner record and block a different one of its files
// each, so the writer has to stop whichever of them is unreadable.
std::vector<WriterCase> WriterCases() {
  RaceAt entries;
  entries.kind = '1';
  RaceAt overseas;
  overseas.kind = 'B';
  return {
      {"ResultRaces", "S_DATA/2019/SR201953.dat", RaRecord({})},
      {"Calendar", "calendar.dat", RaRecord({})},
      {"ResultRunners", "S_DATA/2019/SU201953.dat", SeRecord({}, 1, "2016104123")},
      {"HorseIndexIdx", "U_DATA/2016/UR2016.idx", SeRecord({}, 1, "2016104123")},
      {"HorseIndexDat", "U_DATA/2016/UR2016.dat", SeRecord({}, 1, "2016104123")},
      {"EntryRaces", "R_DATA/2019/DE20190720.dat", RaRecord(entries)},
      {"EntryRunners", "R_DATA/2019/DU20190720.dat", SeRecord(entries, 1, "2016104123")},
      {"LocalRaces", "T_DATA/2019/SL201944.dat", RaRecord(Local())},
      {"OverseasRunners", "F_DATA/2019/UF2019.dat", SeRecord(overseas, 1, "2016104123")},
      {"Odds", "O_DATA/2019/TA201953.dat", OddsRecord({}, "07201500")},
      {"Jockeys", "kisyu.dat", KsRecord("00666", '1', {1, 2, 3, 4, 5, 6})},
      {"RecordTimes", "record.dat", RcRecord(5, 2400, 11, "2221")},
  };
}

class UnreadableStoreFile : public StoreTest,
                            public ::testing::WithParamInterface<std::tuple<WriterCase, Planted>> {
};

// Every writer that rewrites a store file from what it read stops with an error naming the file
// when the file is there but cannot be read, and changes nothing.
TEST_P(UnreadableStoreFile, StopsTheWriterWithAnErrorNamingTheFile) {
  const auto& [writer, planted] = GetParam();
  const fs::path file = Store(writer.file);
  Plant(file, planted);
  // Taken after planting, so the planted object and its new parent folders belong to the expected
  // state. The comparison at the end also catches another file written before the error was
  // raised.
  const auto before = Snapshot(context.StorePath());
  StoreReport report;
  std::string changed;
  try {
    RouteDeliveredFile(writer.delivered, RoutingTarget{context, progress, &report}, changed);
    // FAIL returns from the test body, so the checks below run only after a KvError.
    FAIL() << "the unreadable " << writer.file << " was taken for a missing one";
  } catch (const KvError& e) {
    EXPECT_THAT(e.what(), HasSubstr("Cannot read " + file.string()));
  }
  EXPECT_TRUE(StillPlanted(file, planted));
  EXPECT_EQ(Snapshot(context.StorePath()), before);
}

// Twelve writers times two kinds of planted object give 24 tests.
INSTANTIATE_TEST_SUITE_P(EveryWriter, UnreadableStoreFile,
                         ::testing::Combine(::testing::ValuesIn(WriterCases()),
                                            ::testing::Values(Planted::Folder,
                                                              Planted::SymlinkLoop)),
                         [](const auto& info) {
                           // Test names may hold only letters, digits and underscores, which is
                           // why a case has a `name` besides its path.
                           return std::string(std::get<0>(info.param).name) +
                                  (std::get<1>(info.param) == Planted::Folder ? "_Folder"
                                                                              : "_SymlinkLoop");
                         });

class UnreadableAtStartup : public StoreTest, public ::testing::WithParamInterface<const char*> {};

// The start-up loads report an unreadable file instead of loading nothing; the standard furlong
// table is then not replaced by the defaults.
TEST_P(UnreadableAtStartup, IsReportedAndLeftAlone) {
  const fs::path file = Store(GetParam());
  Plant(file, Planted::SymlinkLoop);
  std::string all;
  // Joining the failures keeps the check independent of how many there are and in which order they
  // come.
  for (const auto& failure : LoadStartupLists(context)) all += failure + "\n";
  EXPECT_THAT(all, HasSubstr("Cannot read " + file.string()));
  EXPECT_TRUE(StillPlanted(file, Planted::SymlinkLoop));
  if (file.filename() == "Furlong.dat") {
    // The check above shows that no defaults were written to disk; this one shows that none were
    // put in memory either.
    EXPECT_TRUE(context.FurlongStdList.Empty());
  }
}

INSTANTIATE_TEST_SUITE_P(EveryList, UnreadableAtStartup,
                         ::testing::Values("kisyu.dat", "record.dat", "Furlong.dat", "Dornet.dat",
                                           "position.dat"),
                         [](const auto& info) {
                           std::string name = info.param;
                           // Cut at the dot to make a valid test name: "kisyu.dat" becomes
                           // "kisyu".
                           return name.substr(0, name.find('.'));
                         });

}  // namespace
}  // namespace kv::importtest
