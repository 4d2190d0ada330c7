// The figures engine held to the CSV batch over every meeting day of a sample of two seasons:
// careers longer than the 367-day window, jump races, local and overseas runs, dead heats and
// scratched runners all occur in it. Each day's lines from the engine must be the batch's, byte
// for byte, whatever the number of threads, computed or read back from the figure cache.

#include <gtest/gtest.h>

#include <map>
#include <set>

#include "SampleStore.h"
#include "card/CardReadCache.h"
#include "card/CardSources.h"
#include "card/PastRuns.h"
#include "card/RunValues.h"
#include "figures/FigureFile.h"
#include "figures/FiguresEngine.h"
#include "figures/RunTable.h"
#include "meetings/CsvBatch.h"
#include "meetings/MeetingDay.h"
#include "platform/FileIo.h"
#include "store/JvRecord.h"
#include "store/LineFile.h"
#include "store/StoreEncoding.h"
#include "support/CliRunner.h"

namespace kv::integration {
namespace {

constexpr int kFirstYear = 2023;
constexpr int kYears = 2;

const SampleStore& TwoSeasons() {
  static const SampleStore store(kFirstYear, kYears, 0);
  return store;
}

// What the batch wrote for every day, and which of the cases the engine must get right the
// sample holds.
struct Reference {
  std::map<std::string, std::vector<std::string>> lines;  // by meeting-day line
  std::vector<std::string> days;
  int oldRuns = 0;  // past runs more than 367 days before the race
  int jumpRuns = 0;
  int localRuns = 0;
  int overseasRuns = 0;
  int deadHeats = 0;
  int scratched = 0;
  int entriesDays = 0;
};

void Tally(Reference& reference, const MeetingRace& race) {
  std::multiset<int32_t> finishes;
  const auto raceDay = DaySerialOf(race.Year + race.MonthDay);
  for (const RaceRunner& horse : *race.Horses) {
    if (horse.RawLine.empty()) continue;
    if (horse.RaceFinish > 0) finishes.insert(horse.RaceFinish);
    if (Field(horse.RawLine, 332, 1) == "1") ++reference.scratched;
    for (const PastRun& run : horse.Runs) {
      const auto runDay = DaySerialOf(run.RunDate);
      if (raceDay && runDay && *raceDay - *runDay > 367) ++reference.oldRuns;
      if (run.TrackCode > 50) ++reference.jumpRuns;
      if (run.Course > 10) ++reference.localRuns;
      if (!AllDigits(run.RunKey.substr(8, 2))) ++reference.overseasRuns;
    }
  }
  for (int32_t finish : finishes) {
    if (finishes.count(finish) > 1) ++reference.deadHeats;
  }
}

const Reference& BatchReference() {
  static const Reference reference = [] {
    Reference made;
    const SampleStore& sample = TwoSeasons();
    if (!sample.Problem().empty()) return made;
    TempDir user;
    ProgramContext context;
    StartProgram(context, sample.DataDir(), user.path());
    CardReadCache cache(CardReadCache::kBatchResidentBytes);
    NoProgress quiet;
    made.days = MeetingDayLines(sample.DataDir(), kFirstYear, kFirstYear + kYears);
    for (const std::string& line : made.days) {
      MeetingDay& day = context.CurrentMeetingDay;
      day = MeetingDay{};
      day.Line = line;
      ParseMeetingDay(day);
      LoadMeetingDay(context.DataDir, day);
      made.entriesDays += day.EntriesOnly ? 1 : 0;
      BatchLines batch = RunDayBatch(context, true, quiet, cache);
      if (batch.Error) std::rethrow_exception(batch.Error);
      made.lines[line] = std::move(batch.Lines);
      for (const MeetingCourse& course : day.Courses) {
        for (const MeetingRace& race : course.Races) Tally(made, race);
      }
    }
    return made;
  }();
  return reference;
}

class FiguresEngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(TwoSeasons().Problem(), "");
    ASSERT_EQ(StartProgram(context, TwoSeasons().DataDir(), user.path()),
              std::vector<std::string>{});
  }

  // The lines of every day the engine hands out, by day line.
  std::map<std::string, std::vector<std::string>> EngineLines(FiguresEngine& engine) {
    std::map<std::string, std::vector<std::string>> lines;
    NoProgress quiet;
    EXPECT_TRUE(engine.Run(
        BatchReference().days,
        [&](const FiguredDay& day) {
          EXPECT_FALSE(lines.count(day.Line)) << day.Line << " handed out twice";
          lines[day.Line] = CsvLinesOf(day);
        },
        quiet));
    return lines;
  }

  // Compares day by day, so that a difference names its day and line.
  static void ExpectBatchLines(const std::map<std::string, std::vector<std::string>>& engine) {
    const Reference& reference = BatchReference();
    ASSERT_EQ(engine.size(), reference.lines.size());
    for (const auto& [day, lines] : reference.lines) {
      const auto found = engine.find(day);
      ASSERT_NE(found, engine.end()) << day;
      ASSERT_EQ(found->second.size(), lines.size()) << day;
      for (size_t i = 0; i < lines.size(); ++i) {
        ASSERT_EQ(found->second[i], lines[i]) << day << " line " << i;
      }
    }
  }

  void RemoveCache() { std::filesystem::remove_all(TwoSeasons().DataDir() / "Data" / "Cache"); }

  TempDir user;
  ProgramContext context;
};

TEST_F(FiguresEngineTest, TheSampleHoldsEveryCaseTheEngineMustMeet) {
  const Reference& reference = BatchReference();
  EXPECT_GT(reference.days.size(), 200u);
  EXPECT_GT(reference.oldRuns, 0);
  EXPECT_GT(reference.jumpRuns, 0);
  EXPECT_GT(reference.localRuns, 0);
  EXPECT_GT(reference.overseasRuns, 0);
  EXPECT_GT(reference.deadHeats, 0);
  EXPECT_GT(reference.scratched, 0);
  EXPECT_GT(reference.entriesDays, 0);
}

class EngineThreads : public FiguresEngineTest, public ::testing::WithParamInterface<unsigned> {};

TEST_P(EngineThreads, EveryDayIsTheBatchsByteForByte) {
  FiguresOptions options;
  options.Threads = GetParam();
  options.UseCache = false;
  options.WriteCache = false;
  FiguresEngine engine(context, options);
  ExpectBatchLines(EngineLines(engine));
  EXPECT_EQ(engine.Stats().ComputedYears, kYears);
  EXPECT_GT(engine.Stats().SlowRuns, 0u) << "local and overseas runs go the race card's way";
}

INSTANTIATE_TEST_SUITE_P(Threads, EngineThreads, ::testing::Values(1u, 2u, 8u),
                         [](const auto& info) { return std::to_string(info.param) + "Threads"; });

TEST_F(FiguresEngineTest, TheCacheGivesTheSameDaysAndIsReadInsteadOfComputed) {
  RemoveCache();
  FiguresEngine first(context, {});
  ExpectBatchLines(EngineLines(first));
  EXPECT_EQ(first.Stats().CachedYears, 0);
  for (int year = kFirstYear; year < kFirstYear + kYears; ++year) {
    EXPECT_TRUE(std::filesystem::exists(FiguresEngine::CacheFileOf(context.DataDir, year)));
  }
  FiguresEngine second(context, {});
  ExpectBatchLines(EngineLines(second));
  // The year of the coming days has no results days: nothing to keep of it.
  EXPECT_EQ(second.Stats().CachedYears, kYears);
  EXPECT_EQ(second.Stats().ComputedYears, 1);
}

// A few days to compute without a cache file to write (the coming days, known only from
// entries) are built the batch's way instead of completing every run of the store: the days are
// the engine's own, run counts included, on one thread or many.
TEST_F(FiguresEngineTest, AFewDaysWithoutACacheFileAreBuiltTheBatchsWayAsTheEngineBuildsThem) {
  std::vector<std::string> days;
  for (const std::string& line : BatchReference().days) {
    MeetingDay parsed;
    parsed.Line = line;
    ParseMeetingDay(parsed);
    if (parsed.EntriesOnly && days.size() < 3) days.push_back(line);
  }
  ASSERT_FALSE(days.empty());
  days.push_back(BatchReference().days.front());  // a results day, too
  auto figuresOf = [&](FiguresOptions options, size_t batchDays) {
    options.UseCache = false;
    options.WriteCache = false;
    FiguresEngine engine(context, options);
    std::map<std::string, FiguredDay> figured;
    NoProgress quiet;
    EXPECT_TRUE(engine.Run(
        days, [&](const FiguredDay& day) { figured[day.Line] = day; }, quiet));
    EXPECT_EQ(engine.Stats().BatchDays, batchDays);
    return figured;
  };
  FiguresOptions table;
  table.BatchDays = 0;
  const std::map<std::string, FiguredDay> engine = figuresOf(table, 0);
  ASSERT_EQ(engine.size(), days.size());
  for (unsigned threads : {1u, 8u}) {
    FiguresOptions batch;
    batch.Threads = threads;
    EXPECT_EQ(figuresOf(batch, days.size()), engine) << threads;
  }
}

// A cache file cut to its header, doubled, or with one byte changed is not taken: its year is
// computed again, gives the batch's lines, and the file is written anew.
TEST_F(FiguresEngineTest, ADamagedCacheFileIsComputedAgain) {
  RemoveCache();
  FiguresEngine made(context, {});
  EngineLines(made);
  const std::filesystem::path file = FiguresEngine::CacheFileOf(context.DataDir, kFirstYear);
  const std::string good = ReadFileBytes(file).value();
  const std::optional<FigureFileContents> contents = OpenFigureFile(good);
  ASSERT_TRUE(contents);
  const size_t header = good.size() - [&] {
    size_t body = 0;
    for (std::string_view day : contents->Days) body += day.size();
    return body;
  }();
  std::string poisoned = good;
  poisoned[header + poisoned.size() / 3 % (poisoned.size() - header)] ^= 0x01;
  const std::vector<std::pair<std::string, std::string>> damages = {
      {"cut to its header", good.substr(0, header)},
      {"doubled", good + good.substr(header)},
      {"poisoned", poisoned},
  };
  for (const auto& [what, bytes] : damages) {
    SCOPED_TRACE(what);
    WriteFileAtomically(file, bytes);
    FiguresEngine engine(context, {});
    ExpectBatchLines(EngineLines(engine));
    EXPECT_EQ(engine.Stats().CachedYears, kYears - 1);
    EXPECT_EQ(ReadFileBytes(file).value(), good);
  }
}

// `kelvane-cli csv --from --to --out` writes, for every meeting day of the range, the file the
// batch writes for that day; a range upside down is a usage error.
TEST_F(FiguresEngineTest, TheRangeCommandWritesEveryDaysBatchFile) {
  const TempDir out;
  const std::string home = "--home " + ShellQuote(TwoSeasons().DataDir().string());
  const CliRun run = RunCli(home + " csv --from 20230101 --to 20241231 --out " +
                            ShellQuote(out.path().string()) + " --threads 3");
  ASSERT_EQ(run.status, 0) << run.out;
  const Reference& reference = BatchReference();
  size_t files = 0;
  for (const auto& [day, lines] : reference.lines) {
    const std::filesystem::path file = out.path() / (day.substr(0, 8) + ".csv");
    ASSERT_TRUE(std::filesystem::exists(file)) << file;
    EXPECT_EQ(ReadFileBytes(file).value(), CsvFileBytes(lines)) << file;
    ++files;
  }
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(out.path()),
                          std::filesystem::directory_iterator()),
            static_cast<long>(files));
  EXPECT_EQ(
      RunCli(home + " csv --from 20241231 --to 20230101 --out " + ShellQuote(out.path().string()))
          .status,
      2);
}

// Every run the table completes is completed as the race card completes it.
TEST_F(FiguresEngineTest, EveryRunOfTheTableIsTheRaceCardsRun) {
  CardReadCache cache;
  CardSources sources(context, cache);
  size_t compared = 0;
  for (int year = kFirstYear; year < kFirstYear + kYears; ++year) {
    RunTable table(year, year);
    table.Set(year, CompleteYearRuns(context.DataDir, year, sources));
    const std::filesystem::path folder = context.DataDir / "Data" / "S_DATA" / std::to_string(year);
    for (const auto& item : std::filesystem::directory_iterator(folder)) {
      const std::string name = item.path().filename().string();
      if (name.rfind("SU", 0) != 0) continue;
      for (const std::string& line : SplitLines(ReadFileBytes(item.path()).value())) {
        if (line.empty()) continue;
        const std::string key = RunKey(line);
        const RunRow* row = table.Find(key);
        ASSERT_NE(row, nullptr) << key;
        PastRun run = GatheredRun(key, sources);
        SeisekiStruct(run, sources);
        run.Level = RunLevel(run);
        ASSERT_EQ(*row, RowOf(run)) << key;
        ++compared;
      }
    }
  }
  EXPECT_GT(compared, 50000u);
}

}  // namespace
}  // namespace kv::integration
