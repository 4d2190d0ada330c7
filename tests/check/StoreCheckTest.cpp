// `check` and `check --repair` over a small hand-made store, filed once per program the way an
// import files it: clean as filed; each damage of the table reported exactly, at its file, with
// the command that mends it; `--repair` makes the repairable ones equal to the store as filed and
// leaves every other one as it found it; filing the records again (what a setup import does)
// mends the rest.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <ctime>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "check/StoreCheck.h"
#include "platform/FileIo.h"
#include "platform/LocalTime.h"
#include "platform/WriterLock.h"
#include "position/PositionIndexFile.h"
#include "store/PatchJournal.h"
#include "store/PayoutFile.h"
#include "store/StoreBatch.h"
#include "store/StoreFixtures.h"
#include "store/StorePaths.h"
#include "store/StoreWriter.h"
#include "support/PayoutBuilder.h"
#include "support/TempDir.h"

namespace kv {
namespace {

namespace fs = std::filesystem;
using test::Paid;
using test::PayoutBuilder;
using test::RaceFields;
using test::RunnerFields;

// value() throws when there are no bytes to give, so an unreadable file fails the test instead of
// passing for an empty one.
std::string Bytes(const fs::path& file) { return ReadFileBytes(file).value(); }
void Put(const fs::path& file, const std::string& bytes) { WriteFileAtomically(file, bytes); }

// Horses of two birth years (two horse-index pairs, and a third for the local runner).
constexpr const char* kA = "2020100001";
constexpr const char* kB = "2020100002";
constexpr const char* kC = "2021100003";
constexpr const char* kD = "2021100004";
constexpr const char* kE = "2019100005";

// Every record of the fixture in the order a delivery brings them: races and runners by race key.
struct Delivery {
  std::vector<std::string> results;  // RA 7, SE 7
  std::vector<std::string> payouts;  // HR
  std::vector<std::string> local;    // RA A, SE A
  std::vector<std::string> entries;  // RA 2, SE 2
};

Delivery FixtureRecords() {
  Delivery d;
  auto race = [&](std::string date, std::string course, int day, int raceNo) {
    RaceFields f;
    f.date = date, f.course = course, f.meeting = 1, f.day = day, f.race = raceNo;
    f.created = "20240108";
    return f;
  };
  auto jraRace = [&](std::string date, std::string course, int day, int raceNo,
                     std::vector<std::string> horses) {
    RaceFields f = race(date, course, day, raceNo);
    d.results.push_back(test::Race(f));
    for (size_t h = 0; h < horses.size(); ++h) {
      RunnerFields r;
      r.date = date, r.course = course, r.meeting = 1, r.day = day, r.race = raceNo;
      r.horse = static_cast<int>(h) + 1, r.registration = horses[h], r.created = "20240108";
      d.results.push_back(test::Runner(r));
    }
    PayoutBuilder payout(date, course, 1, day, raceNo, "20240108", '7');
    payout.Win({{{1}, 150}}).Place({{{1}, 110}, {{2}, 130}});
    d.payouts.push_back(payout);
  };
  jraRace("20240106", "05", 1, 1, {kA, kC});
  jraRace("20240106", "05", 1, 2, {kB, kD});
  jraRace("20240106", "08", 1, 1, {kC, kD});
  jraRace("20240107", "05", 2, 1, {kA, kB});
  // A local race: SL/UL, sorted by runner.
  RaceFields local = race("20240110", "44", 1, 1);
  local.kind = 'A';
  d.local.push_back(test::Race(local));
  for (auto [horse, registration] : {std::pair{1, kE}, std::pair{2, kA}}) {
    RunnerFields r;
    r.date = "20240110", r.course = "44", r.meeting = 1, r.day = 1, r.race = 1;
    r.horse = horse, r.registration = registration, r.created = "20240108", r.kind = 'A';
    d.local.push_back(test::Runner(r));
  }
  // The entries of the next race day.
  RaceFields entry = race("20240113", "05", 3, 1);
  entry.kind = '2';
  d.entries.push_back(test::Race(entry));
  for (auto [horse, registration] : {std::pair{1, kA}, std::pair{2, kB}}) {
    RunnerFields r;
    r.date = "20240113", r.course = "05", r.meeting = 1, r.day = 3, r.race = 1;
    r.horse = horse, r.registration = registration, r.created = "20240108", r.kind = '2';
    d.entries.push_back(test::Runner(r));
  }
  return d;
}

fs::path Named(const fs::path& home, StoreFile kind, const std::string& record) {
  const fs::path name = StoreFileName(home, kind, record).value();
  MakeFolders(name.parent_path());
  return name;
}
fs::path Pair(const fs::path& home, const std::string& record) {
  const fs::path name = HorseIndexName(home, record.substr(30, 10)).value();
  MakeFolders(name.parent_path());
  return name;
}

// Files every record of the fixture into the store under `home` as an import routes them; on a
// store that holds them already it is what a setup import does.
void FileFixture(const fs::path& home) {
  const Delivery d = FixtureRecords();
  MakeFolders(StoreRoot(home));
  const StoreWriter writer(home, "test");
  StoreBatch batch(home);
  for (const std::string& record : d.results) {
    if (record.compare(0, 2, "RA") == 0) {
      ASSERT_TRUE(batch.FileResultRace(record, CalendarFile(home),
                                       Named(home, StoreFile::ResultRaces, record)));
    } else {
      ASSERT_TRUE(batch.FileResultRunner(record, Pair(home, record),
                                         Named(home, StoreFile::ResultRunners, record)));
    }
  }
  for (const std::string& record : d.payouts) {
    const fs::path name = PayoutFileName(home, record).value();
    MakeFolders(name.parent_path());
    ASSERT_TRUE(batch.WritePayout(record, name));
  }
  for (const std::string& record : d.local) {
    if (record.compare(0, 2, "RA") == 0) {
      ASSERT_TRUE(batch.WriteOtherRace(record, Named(home, StoreFile::LocalRaces, record)));
    } else {
      ASSERT_TRUE(batch.FileOtherRunner(record, Pair(home, record),
                                        Named(home, StoreFile::LocalRunners, record)));
    }
  }
  for (const std::string& record : d.entries) {
    if (record.compare(0, 2, "RA") == 0) {
      ASSERT_TRUE(batch.WriteEntryRace(record, Named(home, StoreFile::EntryRaces, record)));
    } else {
      ASSERT_TRUE(batch.WriteEntryRunner(record, Named(home, StoreFile::EntryRunners, record)));
    }
  }
  batch.Flush();
}

// The files no record brings, hand-made: jockeys, record times, track variants.
void PutReferenceFiles(const fs::path& data) {
  Put(data / "kisyu.dat", "01001=000012000010000008000100\r\n01002=000003000004000005000060\r\n");
  Put(data / "record.dat", std::string("\x05\x12\x00\x01\x23\x45\x08\x18\x00\x01\x33\x12", 12));
  Put(data / "Dornet.dat", std::string(16, '\x10'));
}

// Every file of the store but its lock file (whose content names who holds it).
std::map<std::string, std::string> StoreFiles(const fs::path& data) {
  std::map<std::string, std::string> files = test::Snapshot(data);
  files.erase("kelvane.lock");
  return files;
}

class StoreCheckTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    s_fixture = new TempDir;
    FileFixture(Filed());
    PutReferenceFiles(Filed() / "Data");
  }
  static void TearDownTestSuite() {
    delete s_fixture;
    s_fixture = nullptr;
  }
  static fs::path Filed() { return s_fixture->path() / "filed"; }

  void SetUp() override { fs::copy(Filed(), Home(), fs::copy_options::recursive); }
  fs::path Home() const { return m_dir.path() / "home"; }
  fs::path Data() const { return Home() / "Data"; }

  static TempDir* s_fixture;
  TempDir m_dir;
};

TempDir* StoreCheckTest::s_fixture = nullptr;

// A problem as the table writes it: "file:line: what [mend]", the file relative to Data/.
std::string Shown(const fs::path& data, const StoreProblem& problem) {
  static constexpr const char* kMends[] = {"repair",       "import",          "setup",
                                           "delete+setup", "delete+variants", "positions"};
  return problem.file.lexically_relative(data).generic_string() + ":" +
         std::to_string(problem.line) + ": " + problem.what + " [" +
         kMends[static_cast<int>(problem.mend)] + "]";
}
std::vector<std::string> Shown(const fs::path& data, const StoreCheck& check) {
  std::vector<std::string> shown;
  for (const StoreProblem& problem : check.problems) shown.push_back(Shown(data, problem));
  std::sort(shown.begin(), shown.end());
  return shown;
}

TEST_F(StoreCheckTest, TheFiledStoreIsClean) {
  const StoreCheck check = CheckStore(Home());
  EXPECT_EQ(Shown(Data(), check), std::vector<std::string>{});
  EXPECT_EQ(check.filesChecked, 20u);
}

// Lines of a line file, without their CR LF.
std::vector<std::string> LinesOf(const fs::path& file) {
  std::vector<std::string> lines;
  const std::string bytes = Bytes(file);
  for (size_t at = 0; at < bytes.size();) {
    const size_t end = bytes.find("\r\n", at);
    lines.push_back(bytes.substr(at, end - at));
    at = end + 2;
  }
  return lines;
}
std::string Joined(const std::vector<std::string>& lines) {
  std::string bytes;
  for (const auto& line : lines) bytes += line + "\r\n";
  return bytes;
}
void EditLines(const fs::path& file, const std::function<void(std::vector<std::string>&)>& edit) {
  auto lines = LinesOf(file);
  edit(lines);
  Put(file, Joined(lines));
}
void EditBytes(const fs::path& file, const std::function<void(std::string&)>& edit) {
  std::string bytes = Bytes(file);
  edit(bytes);
  Put(file, bytes);
}

// What heals a damage.
enum class Heals {
  Repair,  // check --repair alone
  Refile,  // the commands the problems name: deleting, filing the records again (an import),
           // check --repair
  Other,   // variants, positions or a setup of records the fixture does not file
};

struct Damage {
  const char* name;
  std::function<void(const fs::path& data)> apply;
  std::vector<std::string> problems;  // as Shown gives them, sorted
  Heals heals;
};

const fs::path kSr = "S_DATA/2024/SR202451.dat";
const fs::path kSu = "S_DATA/2024/SU202451.dat";
const fs::path kHr = "H_DATA/2024/HR202451.dat";
const fs::path kUl = "T_DATA/2024/UL202444.dat";
const fs::path kPair2020 = "U_DATA/2020/UR2020";
constexpr size_t kFirstEntry2024 = 16 * 1024;  // the 2024 block of calendar.dat

const Damage kDamages[] = {
    {"SrWithoutSu",
     [](const fs::path& data) { fs::remove(data / kSu); },
     {"S_DATA/2024/SU202451.dat:0: missing: the runners of the races in SR202451.dat are not "
      "stored [setup]",
      "U_DATA/2020/UR2020.dat:0: 4 runs without their line in SU202451.dat (the first: horse "
      "2020100001, run 202401060501010101) [setup]",
      "U_DATA/2021/UR2021.dat:0: 2 runs without their line in SU202451.dat (the first: horse "
      "2021100003, run 202401060501010102) [setup]"},
     Heals::Refile},
    {"FolderInPlaceOfSu",
     [](const fs::path& data) {
       fs::remove(data / kSu);
       fs::create_directory(data / kSu);
     },
     {"S_DATA/2024/SU202451.dat:0: a folder where a store file belongs [delete+setup]",
      "U_DATA/2020/UR2020.dat:0: 4 runs without their line in SU202451.dat (the first: horse "
      "2020100001, run 202401060501010101) [setup]",
      "U_DATA/2021/UR2021.dat:0: 2 runs without their line in SU202451.dat (the first: horse "
      "2021100003, run 202401060501010102) [setup]"},
     Heals::Refile},
    {"DatWithoutIdx",
     [](const fs::path& data) { fs::remove(data / "U_DATA/2020/UR2020.idx"); },
     {"U_DATA/2020/UR2020.idx:0: missing: the index of the horses whose runs UR2020.dat holds "
      "[repair]"},
     Heals::Repair},
    {"RunCodeOfFfBytes",
     [](const fs::path& data) {
       EditBytes(data / "U_DATA/2020/UR2020.dat",
                 [](std::string& bytes) { bytes.replace(7, 6, std::string(6, '\xFF')); });
     },
     {"U_DATA/2020/UR2020.dat:0: 1 runs of the results files not indexed (the first: horse "
      "2020100001, run 202401060501010101 in SU202451.dat) [repair]",
      "U_DATA/2020/UR2020.dat:0: horse 2020100001: block 0 holds FFFFFFFFFFFF, a run code no "
      "runner gives [repair]"},
     Heals::Repair},
    {"UnreachableBlock",
     [](const fs::path& data) {
       EditBytes(data / "U_DATA/2020/UR2020.dat",
                 [](std::string& bytes) { bytes += std::string(256, '\1'); });
     },
     {"U_DATA/2020/UR2020.dat:0: 1 blocks that no chain reaches [repair]"},
     Heals::Repair},
    {"ChainInALoop",
     [](const fs::path& data) {
       // Horse B's one block (block 1; block 0 cannot be a successor) points at itself.
       EditBytes(data / "U_DATA/2020/UR2020.dat", [](std::string& bytes) { bytes[256 + 6] = 1; });
     },
     {"U_DATA/2020/UR2020.dat:0: horse 2020100002: the chain runs in a loop or into a block of "
      "another chain (block 1) [repair]"},
     Heals::Repair},
    {"SecondIndexEntryOfAHorse",
     [](const fs::path& data) {
       EditBytes(data / "U_DATA/2020/UR2020.idx",
                 [](std::string& bytes) { bytes += bytes.substr(0, 5); });
     },
     {"U_DATA/2020/UR2020.idx:0: entry 3: a second entry of horse 2020100001 [repair]"},
     Heals::Repair},
    {"IndexedRunWithoutResult",
     [](const fs::path& data) { EditLines(data / kSu, [](auto& lines) { lines[0].clear(); }); },
     {"U_DATA/2020/UR2020.dat:0: 1 runs without their line in SU202451.dat (the first: horse "
      "2020100001, run 202401060501010101) [setup]"},
     Heals::Refile},
    {"LocalRunWithoutResult",
     [](const fs::path& data) {
       EditLines(data / kUl, [](auto& lines) { lines.erase(lines.begin() + 1); });
     },
     {"U_DATA/2020/UR2020.dat:0: 1 runs without their line in UL202444.dat (the first: horse "
      "2020100001, run 202401104401010102) [setup]"},
     Heals::Refile},
    {"DamagedRunnerLineKeepsTheIndexAsItIs",
     [](const fs::path& data) {
       // A rebuild of the index from these results would drop the run of the damaged line.
       EditLines(data / kSu, [](auto& lines) { lines[0].pop_back(); });
       EditBytes(data / "U_DATA/2020/UR2020.dat",
                 [](std::string& bytes) { bytes += std::string(256, '\1'); });
     },
     {"S_DATA/2024/SU202451.dat:1: 552 bytes, not 553 [delete+setup]",
      "U_DATA/2020/UR2020.dat:0: 1 blocks that no chain reaches [repair]"},
     Heals::Refile},
    {"HrMissing",
     [](const fs::path& data) { fs::remove(data / kHr); },
     {"H_DATA/2024/HR202451.dat:0: missing: the payouts of the races in SR202451.dat are not "
      "stored [setup]"},
     Heals::Refile},
    {"HrEmpty",
     [](const fs::path& data) { Put(data / kHr, ""); },
     {"H_DATA/2024/HR202451.dat:0: holds no payouts [setup]"},
     Heals::Refile},
    {"YenNotDigits",
     [](const fs::path& data) {
       // The second place entry's amount (positions 142 + 13 + 2 to 9 digits).
       EditLines(data / kHr, [](auto& lines) { lines[1].replace(156, 9, "000001 30"); });
     },
     {"H_DATA/2024/HR202451.dat:2: payout amounts that are not digits: place 2 [delete+setup]"},
     Heals::Refile},
    {"CalendarZeroed",
     [](const fs::path& data) {
       EditBytes(data / "calendar.dat", [](std::string& bytes) { bytes.assign(bytes.size(), 0); });
     },
     {"calendar.dat:0: no entry lists 511 on 20240106 (races in SR202451.dat) [repair]",
      "calendar.dat:0: no entry lists 512 on 20240107 (races in SR202451.dat) [repair]",
      "calendar.dat:0: no entry lists 811 on 20240106 (races in SR202481.dat) [repair]"},
     Heals::Repair},
    {"CalendarSecondEntryOfADay",
     [](const fs::path& data) {
       EditBytes(data / "calendar.dat", [](std::string& bytes) {
         bytes.replace(kFirstEntry2024 + 16, 8, bytes.substr(kFirstEntry2024, 8));
       });
     },
     {"calendar.dat:0: entry 2051: a second entry of 20240106 [repair]"},
     Heals::Repair},
    {"CalendarEntryOfAnotherYear",
     [](const fs::path& data) {
       EditBytes(data / "calendar.dat", [](std::string& bytes) {
         bytes.replace(kFirstEntry2024 - 1024, 8, bytes.substr(kFirstEntry2024, 8));
       });
     },
     {"calendar.dat:0: entry 1921 is not a day of 2023 [repair]"},
     Heals::Repair},
    {"CalendarLacksADay",
     [](const fs::path& data) {
       EditBytes(data / "calendar.dat", [](std::string& bytes) {
         bytes.replace(kFirstEntry2024 + 8, 8, std::string(8, '\0'));
       });
     },
     {"calendar.dat:0: no entry lists 512 on 20240107 (races in SR202451.dat) [repair]"},
     Heals::Repair},
    {"CutImportBeforeTheCalendar",
     [](const fs::path& data) {
       EditBytes(data / "calendar.dat", [](std::string& bytes) {
         bytes.replace(kFirstEntry2024 + 8, 8, std::string(8, '\0'));
       });
       WriteImportMark(data.parent_path(), ImportMark{"20240101000000", "RACE", "20240108120000"});
     },
     {"calendar.dat:0: no entry lists 512 on 20240107 (races in SR202451.dat) [import]",
      "kelvane.import:0: an import that started 20240108120000 never ended; the next import puts "
      "FromTime back to 20240101000000 [import]"},
     Heals::Refile},
    {"CalendarDayWithoutRaces",
     [](const fs::path& data) { EditLines(data / kSr, [](auto& lines) { lines[12].clear(); }); },
     {"calendar.dat:0: entry 2050 (2024010711512000000): no race of 512 on 20240107 in the "
      "results files [setup]"},
     Heals::Refile},
    {"RaceInAnotherSlot",
     [](const fs::path& data) {
       EditLines(data / kSr, [](auto& lines) { std::swap(lines[0], lines[1]); });
     },
     {"S_DATA/2024/SR202451.dat:1: in the slot of line 1, its own is line 2 [repair]",
      "S_DATA/2024/SR202451.dat:2: in the slot of line 2, its own is line 1 [repair]"},
     Heals::Repair},
    {"RunnerInAFreeSlot",
     [](const fs::path& data) {
       EditLines(data / kSu, [](auto& lines) { std::swap(lines[1], lines[5]); });
     },
     {"S_DATA/2024/SU202451.dat:6: in the slot of line 6, its own is line 2 [repair]"},
     Heals::Repair},
    {"RunnerInTheSlotOfAnother",
     [](const fs::path& data) {
       // Horse B in horse A's place (race 1, horse number 1), standing in a free slot.
       EditLines(data / kSu,
                 [](auto& lines) { lines[5] = lines[0].substr(0, 30) + kB + lines[0].substr(40); });
     },
     {"S_DATA/2024/SU202451.dat:6: in the slot of line 6, its own is line 1, which holds "
      "another [delete+setup]"},
     Heals::Refile},
    {"EntryRaceInAnotherSlot",
     [](const fs::path& data) {
       EditLines(data / "R_DATA/2024/DE20240113.dat",
                 [](auto& lines) { std::swap(lines[0], lines[5]); });
     },
     {"R_DATA/2024/DE20240113.dat:6: in the slot of line 6, its own is line 1 [repair]"},
     Heals::Repair},
    {"PayoutInAnotherSlot",
     [](const fs::path& data) {
       EditLines(data / kHr, [](auto& lines) { std::swap(lines[0], lines[1]); });
     },
     {"H_DATA/2024/HR202451.dat:1: in the slot of line 1, its own is line 2 [repair]",
      "H_DATA/2024/HR202451.dat:2: in the slot of line 2, its own is line 1 [repair]"},
     Heals::Repair},
    {"LocalRunnersOutOfOrder",
     [](const fs::path& data) {
       EditLines(data / kUl, [](auto& lines) { std::swap(lines[0], lines[1]); });
     },
     {"T_DATA/2024/UL202444.dat:2: out of order (the file is kept sorted by runner) [repair]"},
     Heals::Repair},
    {"LastLineWithoutCrLf",
     [](const fs::path& data) {
       EditBytes(data / kUl, [](std::string& bytes) { bytes.resize(bytes.size() - 2); });
     },
     {"T_DATA/2024/UL202444.dat:2: the last line does not end in CR LF [repair]"},
     Heals::Repair},
    {"RunnerOfTheWrongWidth",
     [](const fs::path& data) { EditLines(data / kSu, [](auto& lines) { lines[0].pop_back(); }); },
     {"S_DATA/2024/SU202451.dat:1: 552 bytes, not 553 [delete+setup]"},
     Heals::Refile},
    {"JockeyLine",
     [](const fs::path& data) {
       EditLines(data / "kisyu.dat", [](auto& lines) { lines[1][7] = 'x'; });
     },
     {"kisyu.dat:2: not a jockey line (5 digits, \"=\", 24 digits) [delete+setup]"},
     Heals::Other},
    {"TrackVariantCut",
     [](const fs::path& data) {
       EditBytes(data / "Dornet.dat", [](std::string& bytes) { bytes.resize(bytes.size() - 3); });
     },
     {"Dornet.dat:0: 13 bytes, not whole entries of 8 [delete+variants]"},
     Heals::Other},
    {"RecordTimeNotDecimal",
     [](const fs::path& data) {
       EditBytes(data / "record.dat", [](std::string& bytes) { bytes[4] = '\xAB'; });
     },
     {"record.dat:1: entry 1 holds a digit that is not decimal [delete+setup]"},
     Heals::Other},
    {"PositionLengthPastTheEnd",
     [](const fs::path& data) {
       Put(data / "position.dat", std::string("\x7f\xff\xff\xff", 4) + "xx");
     },
     {"position.dat:0: Damaged position file {data}/position.dat: the record at offset 0 claims "
      "-129 digits but only 2 bytes follow [positions]"},
     Heals::Other},
    {"LeftTemporary",
     [](const fs::path& data) { Put(data / "S_DATA/SR202451.dat.tmp.4711.0", "half"); },
     {"S_DATA/SR202451.dat.tmp.4711.0:0: temporary file left by a writer that was stopped "
      "[repair]"},
     Heals::Repair},
};

// GoogleTest calls this to show the parameter in its output; without it the struct would be
// printed as raw bytes.
void PrintTo(const Damage& damage, std::ostream* out) { *out << damage.name; }

class StoreDamage : public StoreCheckTest, public ::testing::WithParamInterface<Damage> {};

// The table's problems, "{data}" standing for the Data folder of the test.
std::vector<std::string> Expected(const Damage& damage, const fs::path& data) {
  std::vector<std::string> expected = damage.problems;
  for (std::string& problem : expected) {
    const size_t at = problem.find("{data}");
    if (at != std::string::npos) problem.replace(at, 6, data.string());
  }
  return expected;
}

TEST_P(StoreDamage, IsReportedRepairedOrLeftForItsCommand) {
  const Damage& damage = GetParam();
  damage.apply(Data());
  const std::vector<std::string> expected = Expected(damage, Data());
  EXPECT_EQ(Shown(Data(), CheckStore(Home())), expected);
  const auto damaged = StoreFiles(Data());

  RepairStore(Home());
  if (damage.heals == Heals::Repair) {
    EXPECT_EQ(Shown(Data(), CheckStore(Home())), std::vector<std::string>{});
    EXPECT_TRUE(StoreFiles(Data()) == StoreFiles(Filed() / "Data"));
    return;
  }
  // What --repair cannot make from the results it leaves as it was, still reported.
  EXPECT_TRUE(StoreFiles(Data()) == damaged);
  EXPECT_EQ(Shown(Data(), CheckStore(Home())), expected);
  if (damage.heals != Heals::Refile) return;
  // The commands the problems name, followed until none is left: delete what they say and file
  // everything again (a setup import), or check --repair.
  for (int round = 0; round < 3; ++round) {
    const StoreCheck check = CheckStore(Home());
    if (check.problems.empty()) break;
    bool refile = false;
    bool import = false;
    for (const StoreProblem& problem : check.problems) {
      if (problem.mend == Mend::DeleteAndSetup) fs::remove_all(problem.file);
      refile = refile || problem.mend == Mend::DeleteAndSetup || problem.mend == Mend::Setup;
      import = import || problem.mend == Mend::Import;
    }
    if (refile || import) {
      FileFixture(Home());
      // An import that ends removes the mark of the one that was cut.
      if (import) RemoveImportMark(Home());
    } else {
      RepairStore(Home());
    }
  }
  EXPECT_EQ(Shown(Data(), CheckStore(Home())), std::vector<std::string>{});
  EXPECT_TRUE(StoreFiles(Data()) == StoreFiles(Filed() / "Data"));
}

// The names become part of the test names, as in Kinds/StoreDamage.IsReportedAtItsFile/JockeyLine,
// so they have to be unique and free of blanks and punctuation.
INSTANTIATE_TEST_SUITE_P(Kinds, StoreDamage, ::testing::ValuesIn(kDamages),
                         [](const auto& info) { return std::string(info.param.name); });

// position.idx that does not hold the races of the position.dat beside it is reported, --repair
// makes it again from position.dat; a sound one, or a sound one of another version of
// position.dat, is no problem.
TEST_F(StoreCheckTest, APositionIndexThatDoesNotMatchIsReportedAndMadeAgain) {
  const fs::path positions = Data() / "position.dat";
  const fs::path index = Data() / "position.idx";
  const std::string record = std::string("\x10\x00\x00\x00", 4) + std::string(8, '\x24');
  const struct {
    const char* name;
    std::function<void()> damage;
    std::string problem;
  } cases[] = {
      {"sound", [] {}, ""},
      {"an entry byte changed",
       [&] { EditBytes(index, [](std::string& bytes) { bytes[58] ^= 4; }); },
       "position.idx:0: damaged: its races do not match position.dat [repair]"},
      // Stale, never read: the next reader makes it again.
      {"position.dat written again", [&] { Put(positions, record + record); }, ""},
      {"position.dat damaged", [&] { Put(positions, std::string("\x7f\xff\xff\xff", 4) + "xx"); },
       "position.idx:0: made from a damaged position.dat [repair]"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Put(positions, record);
    WritePositionIndexFile(positions);
    c.damage();
    std::vector<std::string> expected;
    if (!c.problem.empty()) expected.push_back(c.problem);
    std::vector<std::string> shown = Shown(Data(), CheckStore(Home()));
    std::erase_if(shown, [](const std::string& p) { return p.rfind("position.dat", 0) == 0; });
    EXPECT_EQ(shown, expected);
    RepairStore(Home());
    shown = Shown(Data(), CheckStore(Home()));
    std::erase_if(shown, [](const std::string& p) { return p.rfind("position.dat", 0) == 0; });
    EXPECT_EQ(shown, std::vector<std::string>{});
    // A damaged position.dat keeps no index; any other has its own again.
    EXPECT_EQ(fs::exists(index), std::string(c.name) != "position.dat damaged");
  }
}

TEST_F(StoreCheckTest, EveryProblemNamesTheCommandThatMendsIt) {
  const fs::path file = Data() / "Dornet.dat";
  const struct {
    Mend mend;
    std::string text;
  } cases[] = {
      {Mend::Repair, "kelvane-cli check --repair mends it"},
      {Mend::Import, "the next kelvane-cli import mends it"},
      {Mend::Setup, "run kelvane-cli import --setup to file it again"},
      {Mend::DeleteAndSetup, "delete " + file.string() + " and run kelvane-cli import --setup"},
      {Mend::DeleteAndVariants, "delete " + file.string() + " and run kelvane-cli variants build"},
      {Mend::Positions, "register the position data again: kelvane-cli positions replace FILE"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(MendText(StoreProblem{file, 0, "", c.mend}), c.text);
  }
}

// While another program writes the store, its temporary files are in flight, not left over.
TEST_F(StoreCheckTest, FilesOfAWriterAtWorkAreNotProblems) {
  Put(Data() / "S_DATA" / "SR202451.dat.tmp.4711.0", "half");
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t writer = ::fork();
  if (writer == 0) {
    WriterLock lock(StoreLockFile(Home()), "kelvane-cli import", std::chrono::seconds(1));
    const char byte = lock.Held() ? '1' : '0';
    [[maybe_unused]] ssize_t n = ::write(ready[1], &byte, 1);
    for (;;) ::pause();
  }
  char byte = '0';
  [[maybe_unused]] ssize_t n = ::read(ready[0], &byte, 1);
  ASSERT_EQ(byte, '1');
  const StoreCheck during = CheckStore(Home());
  ::kill(writer, SIGKILL);
  ::waitpid(writer, nullptr, 0);
  EXPECT_EQ(Shown(Data(), during), std::vector<std::string>{});
  EXPECT_EQ(during.writer, "kelvane-cli import (pid " + std::to_string(writer) + ")");
  // Once it is gone, what it left is.
  EXPECT_EQ(Shown(Data(), CheckStore(Home())),
            std::vector<std::string>{"S_DATA/SR202451.dat.tmp.4711.0:0: temporary file left by a "
                                     "writer that was stopped [repair]"});
}

// A mark whose FromTime no import could go back to is damaged: the next import keeps the
// settings' FromTime, and check says so rather than naming the bogus time as the way back.
TEST_F(StoreCheckTest, AMarkWithABogusFromTimeIsNamedDamaged) {
  SetClock([] { return std::time_t{1704844800}; });  // 10 January 2024
  for (const char* fromTime :
       {"garbage", "2019070100000", "99999999999999", "20991231235959", "20250101000000"}) {
    WriteImportMark(Home(), ImportMark{fromTime, "RACEDIFF", "20240106150000"});
    EXPECT_THAT(
        Shown(Data(), CheckStore(Home())),
        ::testing::Contains(std::string("kelvane.import:0: the mark of an import that "
                                        "never ended is damaged (FromTime \"") +
                            fromTime + "\"); the next import keeps the stored FromTime [import]"));
  }
  WriteImportMark(Home(), ImportMark{"20240105000000", "RACEDIFF", "20240106150000"});
  EXPECT_THAT(Shown(Data(), CheckStore(Home())),
              ::testing::Contains(::testing::HasSubstr("puts FromTime back to 20240105000000")));
  SetClock({});
}

// A journal whose sum holds but whose patch lies a terabyte past its pair's end is named as
// damaged, and --repair drops it without touching the pair.
TEST_F(StoreCheckTest, AJournalBeyondItsPairIsNamedDamagedAndDropped) {
  // A journal is left when its patch cannot be written: here a folder stands at the file's name.
  const fs::path scratch = m_dir.path() / "scratch";
  fs::create_directories(scratch / "UR2020.dat");
  PatchJournal patches;
  patches.Add(scratch / "UR2020.dat", uint64_t{1} << 40, "x");
  EXPECT_ANY_THROW(patches.Apply(scratch / "UR2020.jnl"));
  fs::copy_file(scratch / "UR2020.jnl", Data() / "U_DATA/2020/UR2020.jnl");
  EXPECT_THAT(Shown(Data(), CheckStore(Home())),
              ::testing::Contains("U_DATA/2020/UR2020.jnl:0: a damaged horse-index journal (it "
                                  "does not read whole or its patches do not fit its pair); it is "
                                  "dropped unapplied [repair]"));
  RepairStore(Home());
  EXPECT_EQ(Shown(Data(), CheckStore(Home())), std::vector<std::string>{});
  EXPECT_TRUE(StoreFiles(Data()) == StoreFiles(Filed() / "Data"));
}

// A FIFO in place of a results file: `check` and `check --repair` read past it at once (a wait
// for a writer at its other end would never end) and name it.
TEST_F(StoreCheckTest, AFifoInPlaceOfAStoreFileDoesNotStopTheCheck) {
  for (const fs::path& file : {Data() / kSr, Data() / kSu}) {
    fs::remove(file);
    ASSERT_EQ(::mkfifo(file.c_str(), 0644), 0);
  }
  ::alarm(60);
  const std::vector<std::string> shown = Shown(Data(), CheckStore(Home()));
  EXPECT_NO_THROW(RepairStore(Home(), std::chrono::milliseconds(0)));
  ::alarm(0);
  for (const fs::path& file : {kSr, kSu}) {
    EXPECT_THAT(shown, ::testing::Contains(file.generic_string() +
                                           ":0: not a plain file (a FIFO, a device or a socket) "
                                           "where a store file belongs [delete+setup]"));
  }
  EXPECT_TRUE(fs::is_fifo(Data() / kSr)) << "repaired by dropping what a setup must file again";
}

}  // namespace
}  // namespace kv
