// The sample folder as a whole: file names, record lengths and types, grouping, determinism and
// the command line.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>
#include <regex>
#include <set>

#include "SampleReader.h"
#include "platform/KvError.h"
#include "support/CliRunner.h"
#include "support/TempDir.h"

namespace kv::test {
namespace {

namespace fs = std::filesystem;

// Checks generated samples at the level of files and bytes. The first two tests read the folder
// held by SharedSample(), cutting delivered files into records by the lengths below, which count
// the closing CR LF. The other tests work in a TempDir of their own, through GenerateSample or by
// running kelvane-cli. Where whole folders are compared, Fingerprint reduces them to relative
// paths and hashes, so the place they were written to plays no part.
const std::map<std::string, size_t> kLengths = {{"RA", 1272}, {"SE", 555},  {"HR", 719},
                                                {"O1", 962},  {"KS", 4173}, {"RC", 501}};

uint64_t Fnv1a(const std::string& bytes) {
  uint64_t hash = 1469598103934665603ULL;
  // The unsigned loop variable keeps bytes from 0x80 up from being sign-extended before the XOR;
  // the product wraps modulo 2^64.
  for (unsigned char c : bytes) hash = (hash ^ c) * 1099511628211ULL;
  return hash;
}

// Every file below `root` by relative path, with a hash of its bytes.
std::map<std::string, uint64_t> Fingerprint(const fs::path& root) {
  std::map<std::string, uint64_t> files;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    if (entry.is_regular_file()) {
      // Relative paths with forward slashes let two roots compare equal and let a caller test for
      // a prefix such as "source/realtime/".
      files[fs::relative(entry.path(), root).generic_string()] = Fnv1a(ReadAll(entry.path()));
    }
  }
  return files;
}

TEST(SampleFiles, DeliveredFilesHoldWholeRecordsOfOneTypeAndKind) {
  // RA7_20000101_20000102000000.jvd gives type RA, kind 7, scope 20000101 and timestamp
  // 20000102000000.
  const std::regex name(R"(^(RA|SE|HR|O1|KS|RC)([0-9A-Z])_(\d{8})_(\d{14})\.jvd$)");
  std::set<std::string> stamps;
  // An empty list would let the loop below pass without checking anything.
  ASSERT_FALSE(SharedSample().Delivered().empty());
  for (const SampleFile& file : SharedSample().Delivered()) {
    std::smatch match;
    ASSERT_TRUE(std::regex_match(file.name, match, name)) << file.name;
    const std::string type = match[1];
    const char kind = match[2].str()[0];
    // One set serves all types, so two files of different types may not share a timestamp either.
    EXPECT_TRUE(stamps.insert(match[4]).second) << "timestamp used twice: " << file.name;
    // at() cannot throw here: the pattern admits just the six types that kLengths holds.
    for (const std::string& record : SplitRecords(file.bytes, kLengths.at(type))) {
      EXPECT_EQ(record.substr(0, 2), type) << file.name;
      EXPECT_EQ(record[2], kind) << file.name;
      EXPECT_EQ(record.substr(record.size() - 2), "\r\n") << file.name;
      // The first CR or LF must be the closing pair, so none occurs inside the record: for RA,
      // 1272 bytes long, the first is at index 1270.
      EXPECT_EQ(record.find_first_of(std::string("\r\n", 2)), record.size() - 2) << file.name;
    }
  }
}

TEST(SampleFiles, RaceFilesHoldOneDayAndWeeklyFilesFollowTheirWeek) {
  std::map<std::string, std::set<std::string>> daysByType;
  std::string lastResultsDay;
  for (const SampleFile& file : SharedSample().Delivered()) {
    const std::string type = file.name.substr(0, 2);
    // Fixed offsets suffice because the name has fixed widths: kind at 2, scope at 4 to 11,
    // timestamp at 13 to 26.
    const std::string scope = file.name.substr(4, 8);
    const std::string stamp = file.name.substr(13, 14);
    if (type == "KS" || type == "RC") {
      // Both sides are eight digits with the year first, so comparing them as text orders them by
      // date.
      EXPECT_LT(scope, stamp.substr(0, 8)) << "a week is delivered after it is run: " << file.name;
      continue;
    }
    for (const std::string& record : SplitRecords(file.bytes, kLengths.at(type))) {
      EXPECT_EQ(Cut(record, 12, 8), scope) << file.name;
      if (record[2] == '7') {
        EXPECT_GT(stamp.substr(0, 8), scope) << file.name;
      }
    }
    // Keyed by type and kind together, such as "RA7" or "O14"; other pairs may be collected too,
    // but only the four named below are compared.
    if (file.name[2] == '7' || file.name[2] == '2' || file.name[2] == '4') {
      daysByType[file.name.substr(0, 3)].insert(scope);
    }
    if (file.name.substr(0, 3) == "RA7") lastResultsDay = std::max(lastResultsDay, scope);
  }
  // Results, payouts and final odds for the same race days.
  EXPECT_EQ(daysByType["RA7"], daysByType["SE7"]);
  EXPECT_EQ(daysByType["RA7"], daysByType["HR2"]);
  EXPECT_EQ(daysByType["RA7"], daysByType["O14"]);
  // Also catches the case where all four sets are equal because they are empty.
  EXPECT_EQ(static_cast<int>(daysByType["RA7"].size()), SharedSample().Summary().raceDays);
  EXPECT_EQ(lastResultsDay, SharedSample().Summary().lastDay);
  // Twelve races per course and day.
  std::map<std::string, int> racesPerCourseDay;
  // Ten characters from position 12 are the eight-digit date and the two characters after it, the
  // front part of the race key.
  for (const std::string& race : SharedSample().Records("RA", '7')) {
    ++racesPerCourseDay[Cut(race, 12, 10)];
  }
  for (const auto& [courseDay, races] : racesPerCourseDay) {
    EXPECT_EQ(races, 12) << courseDay;
  }
}

TEST(SampleFiles, SameSeedGivesTheSameBytesAnotherSeedOthers) {
  TempDir dir;
  NoProgress progress;
  SampleOptions options = SharedSampleOptions(dir.path() / "a");
  options.weeks = 3;
  options.warmupWeeks = 3;
  GenerateSample(options, progress);
  // Only the output folder changes between the first two runs; the third changes the seed as well.
  options.out = dir.path() / "b";
  GenerateSample(options, progress);
  options.out = dir.path() / "c";
  options.seed += 1;
  GenerateSample(options, progress);

  const auto a = Fingerprint(dir.path() / "a");
  const auto b = Fingerprint(dir.path() / "b");
  const auto c = Fingerprint(dir.path() / "c");
  // Two nearly empty folders would also match, so the comparison needs a minimum of files.
  EXPECT_GT(a.size(), 20u);
  EXPECT_EQ(a, b);
  // rfind with start 0 can match only at the beginning, which makes it a prefix test.
  const auto realtime = std::count_if(a.begin(), a.end(), [](const auto& file) {
    return file.first.rfind("source/realtime/0B12/", 0) == 0;
  });
  EXPECT_GT(realtime, 0) << "the real-time files are part of the fingerprint";
  ASSERT_TRUE(a.count("Position.dat") && c.count("Position.dat"));
  // Position.dat is compared by itself because the folders would already differ if any single file
  // did.
  EXPECT_NE(a.at("Position.dat"), c.at("Position.dat"));
  EXPECT_NE(a, c);
}

TEST(SampleFiles, RefusesAFolderThatHoldsOtherFilesAndReplacesAnEarlierSample) {
  TempDir dir;
  NoProgress progress;
  SampleOptions options = SharedSampleOptions(dir.path());
  options.weeks = 2;
  options.warmupWeeks = 0;
  { std::ofstream(dir.path() / "notes.txt") << "mine"; }
  // The refusal has to come before anything is written: the foreign file keeps its text and no
  // source folder appears.
  EXPECT_THROW(GenerateSample(options, progress), KvError);
  EXPECT_EQ(ReadAll(dir.path() / "notes.txt"), "mine");
  EXPECT_FALSE(fs::exists(dir.path() / "source"));

  options.out = dir.path() / "sample";
  GenerateSample(options, progress);
  {
    // The planted file carries a well-formed delivered name, so it has to go as part of the
    // earlier sample, not as a foreign file.
    std::ofstream(dir.path() / "sample" / "source" / "RA7_20000101_20000102000000.jvd") << "stale";
  }
  options.seed = 99;
  GenerateSample(options, progress);
  EXPECT_FALSE(fs::exists(dir.path() / "sample" / "source" / "RA7_20000101_20000102000000.jvd"));
  EXPECT_TRUE(fs::exists(dir.path() / "sample" / "LastPos.dat"));
}

TEST(SampleFiles, RejectsOptionsItCannotHonour) {
  TempDir dir;
  NoProgress progress;
  SampleOptions options = SharedSampleOptions(dir.path() / "s");
  options.firstYear = 2007;
  EXPECT_THROW(GenerateSample(options, progress), KvError);
  // Moves the year off the refused 2007, so that the next throw tests the number of weeks.
  options.firstYear = 2019;
  options.weeks = 1;  // no week of results before the coming one
  EXPECT_THROW(GenerateSample(options, progress), KvError);
}

TEST(SampleCommand, WritesASampleAndReportsUsageErrors) {
  ASSERT_TRUE(fs::exists(KELVANE_CLI_PATH)) << "build kelvane-cli first";
  TempDir dir;
  const std::string cli = KELVANE_CLI_PATH;
  const fs::path out = dir.path() / "cli";
  const std::string log = (dir.path() / "log.txt").string();
  const std::string run = "\"" + cli + "\" sample --out \"" + out.string() +
                          "\" --first-year 2008 --weeks 3 --seed 5 >\"" + log + "\" 2>&1";
  // system() returns a wait status, and 0 means that the command ran and exited with 0.
  ASSERT_EQ(std::system(run.c_str()), 0) << ReadAll(log);
  EXPECT_NE(ReadAll(log).find("results 20080720"), std::string::npos) << ReadAll(log);
  EXPECT_TRUE(fs::exists(out / "Position.dat"));
  EXPECT_TRUE(fs::exists(out / "sample.txt"));

  // In turn: no --out, --out without a value, a number that is not one, and an unknown option.
  for (const std::string args :
       {"sample", "sample --out", "sample --out x --years two", "sample --out x --colour red"}) {
    const std::string bad = "\"" + cli + "\" " + args + " >\"" + log + "\" 2>&1";
    const int status = std::system(bad.c_str());
    // The exit code is meaningful only after a normal exit, hence WIFEXITED first.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2) << args << ": " << ReadAll(log);
  }
}

// Without --first-year the seasons end with the last complete year before today, whatever
// today is (never starting before 2008); with it the bytes do not depend on the date.
TEST(SampleCommand, DefaultSeasonsEndLastYearAndAFirstYearIgnoresTheDate) {
  ASSERT_TRUE(fs::exists(KELVANE_CLI_PATH)) << "build kelvane-cli first";
  ASSERT_TRUE(HaveFaketime()) << "faketime is missing: bash scripts/install-deps.sh";
  TempDir dir;
  // All five cases write to this one folder, so each run after the first must replace the sample
  // before it.
  const std::string out = ShellQuote((dir.path() / "s").string());
  struct Case {
    const char* moment;
    const char* options;
    const char* seasons;
    const char* results;
  };
  // In January 2027 the last complete year is 2026, so the two default seasons are 2025–2026.
  // Eighteen years back from 2026 start in 2009; twenty would start in 2007, so the start is held
  // at 2008 and the range runs on to 2027. The clocks just before and after New Year check that
  // the year counts as complete only once it is over.
  const Case cases[] = {
      {"2027-01-04 06:30:00", "", "seasons 2025–2026\n", "results 202501"},
      {"2031-12-31 23:59:30", "", "seasons 2029–2030\n", "results 202901"},
      {"2040-01-01 00:00:10", "--years 1", "seasons 2039\n", "results 203901"},
      {"2027-06-15 12:00:00", "--years 18", "seasons 2009–2026\n", "results 200901"},
      {"2027-06-15 12:00:00", "--years 20", "seasons 2008–2027\n", "results 20080720"},
  };
  for (const Case& c : cases) {
    const CliRun run = RunCli("sample --out " + out + " --weeks 2 " + c.options, AtClock(c.moment));
    EXPECT_EQ(run.status, 0) << c.moment << " " << c.options;
    // Without a newline, npos + 1 wraps to 0 and the comparison fails on an empty string.
    EXPECT_EQ(run.out.substr(0, run.out.find('\n') + 1), c.seasons) << c.moment << " " << c.options;
    EXPECT_NE(run.out.find(c.results), std::string::npos) << run.out;
  }

  const std::string a = ShellQuote((dir.path() / "a").string());
  const std::string b = ShellQuote((dir.path() / "b").string());
  ASSERT_EQ(
      RunCli("sample --out " + a + " --first-year 2024 --weeks 3", AtClock("2026-05-01 12:00:00"))
          .status,
      0);
  // The clock stands thirteen years later than in the run before, with the same options.
  ASSERT_EQ(
      RunCli("sample --out " + b + " --first-year 2024 --weeks 3", AtClock("2039-11-20 12:00:00"))
          .status,
      0);
  EXPECT_EQ(Fingerprint(dir.path() / "a"), Fingerprint(dir.path() / "b"));
  EXPECT_NE(ReadAll(dir.path() / "a" / "sample.txt").find("results 202401"), std::string::npos);
}

}  // namespace
}  // namespace kv::test
