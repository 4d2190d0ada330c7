// Race cards and the day's CSV batch over the imported sample: every runner of every race of the
// newest results day and of the drawn entries day builds, its figures are well-formed and lie in
// the ranges real racing gives, and the batch writes the same file every time.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include "SampleStore.h"
#include "card/CardBuild.h"
#include "card/CardSources.h"
#include "meetings/CsvBatch.h"
#include "platform/FileIo.h"
#include "platform/ShiftJis.h"

namespace kv::integration {
namespace {

// The two days every SampleCards test runs on: one with results, where finishing positions exist,
// and one with entries only, where they must be absent.
enum class SampleDay { NewestResults, DrawnEntries };

std::string DayDate(const SampleStore& sample, SampleDay which) {
  return which == SampleDay::NewestResults ? sample.Summary().lastDay : sample.Summary().drawnDay;
}

// The runners of a loaded day that runner lines filled, course by course, race by race, in
// horse-number order.
struct DayRunner {
  // Both pointers refer into the MeetingDay given to Runners, which keeps ownership. They hold
  // only as long as that day is not loaded again.
  MeetingRace* race;
  RaceRunner* horse;
  size_t index;  // place in Horses
};
std::vector<DayRunner> Runners(MeetingDay& day) {
  std::vector<DayRunner> runners;
  for (MeetingCourse& course : day.Courses) {
    for (MeetingRace& race : course.Races) {
      if (race.RaceNo.empty()) continue;
      for (size_t i = 0; i < race.Horses->size(); ++i) {
        RaceRunner& horse = (*race.Horses)[i];
        // A place in Horses that no runner line filled is skipped, but `index` still counts it, so
        // it gives the true place even where there are gaps.
        if (!horse.RawLine.empty()) runners.push_back({&race, &horse, i});
      }
    }
  }
  return runners;
}

// The final position of a runner in the race being built: the results runner line's own field
// (335, 2 bytes) on a results day; none before the race.
int OwnFinish(const RaceRunner& horse, bool results) {
  // max turns a negative reading into 0, so that 0 is the one value for "no finish" on both kinds
  // of day.
  return results ? std::max(Number(horse.RawLine, 335, 2), 0) : 0;
}

// A figure text of `slots` numbers of `width` digits after `prefix` characters.
::testing::AssertionResult FigureText(const std::string& text, size_t prefix, int slots,
                                      size_t width) {
  // The length is compared first, so substr never starts beyond the end of a short text. PerfText,
  // with a prefix of 1 and three numbers of 4 digits, must be exactly 13 characters.
  if (text.size() != prefix + static_cast<size_t>(slots) * width ||
      !AllDigitText(text.substr(prefix))) {
    return ::testing::AssertionFailure() << "'" << text << "'";
  }
  return ::testing::AssertionSuccess();
}

// Positions count from 1: the three numbers of the 12-digit LevelText start at 1, 5 and 9, and
// those of PerfText, after its leading letter, at 2, 6 and 10.
int Slot(const std::string& text, size_t pos, size_t width) { return Number(text, pos, width); }

// Best against average of one figure: both 0 (no run qualified) or both above 0, the best no worse
// than the average (larger for indexes, smaller for times).
::testing::AssertionResult BestAndAverage(int best, int average, bool smallerIsBetter) {
  const bool ordered = smallerIsBetter ? best <= average : best >= average;
  // The first comparison rejects a pair in which only one side is 0. For times, best 345 and
  // average 350 pass, while best 0 with average 350 fails.
  if ((best == 0) == (average == 0) && (best == 0 || ordered)) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << "best " << best << ", average " << average;
}

std::string Share(int part, int whole) {
  char text[64];
  // A whole of 0 prints 0.0% instead of dividing by zero; 9 of 12 prints "9 of 12 (75.0%)".
  std::snprintf(text, sizeof text, "%d of %d (%.1f%%)", part, whole,
                whole > 0 ? 100.0 * part / whole : 0.0);
  return text;
}

// Every test gets its own program context and user directory, while the imported sample is shared
// and read in place. SetUp opens the day of the parameter, so the test bodies start with a loaded
// day whose figures have not been built yet.
class SampleCards : public ::testing::TestWithParam<SampleDay> {
 protected:
  void SetUp() override {
    // These checks are fatal because googletest skips the test body after a fatal failure in
    // SetUp; the bodies rely on the right day being loaded in full.
    ASSERT_EQ(sample.Problem(), "");
    ASSERT_EQ(StartProgram(context, sample.DataDir(), user.path()), std::vector<std::string>{});
    date = DayDate(sample, GetParam());
    results = GetParam() == SampleDay::NewestResults;
    const MeetingLoadResult loaded = OpenMeetingDay(context, date);
    ASSERT_EQ(context.CurrentMeetingDay.Date, date);
    ASSERT_EQ(loaded.MissingFiles, std::vector<std::string>{});
    // Ties the loaded day to the parameter: the expectations on finishers and positions below
    // depend on `results` being true exactly when the day carries results.
    ASSERT_EQ(context.CurrentMeetingDay.EntriesOnly, !results);
  }

  // Whether a past run's race is one the position data covers, on the flat of a JRA course.
  static bool HasPositions(const PastRun& run, const CardSources& sources) {
    // The first 16 characters of a run key are the key of its race. The position data is asked
    // only for runs that pass the JraFlat test.
    return run.JraFlat == 1 && sources.PositionLine(run.RunKey.substr(0, 16)).has_value();
  }

  const SampleStore& sample = SharedSampleStore();
  TempDir user;
  ProgramContext context;
  std::string date;
  bool results = false;
  NoProgress progress;
};

// Works in two passes. The first builds each race, which writes the figures into the runners of
// the loaded day; the second reads them back from there. Formats and orderings must hold for each
// runner, whereas value ranges are only counted and judged as a share at the end.
TEST_P(SampleCards, EveryRunnerOfEveryRaceBuildsWithSaneFigures) {
  CardReadCache cache;
  CardSources sources(context, cache);
  int races = 0;
  for (MeetingCourse& course : context.CurrentMeetingDay.Courses) {
    for (MeetingRace& race : course.Races) {
      if (race.RaceNo.empty()) continue;
      ++races;
      RaceCardResult built;
      ASSERT_NO_THROW(built = BuildRaceCard(race, sources, progress)) << Cut(race.RaceLine, 12, 16);
      if (results) {
        EXPECT_GT(built.Finishers, 0) << Cut(race.RaceLine, 12, 16);
        // The going panel shows the going of the race's surface; a jump race has none.
        const bool flat = std::stoi(race.TrackCode) < 51;
        // Compares two truths, so it fails both for a flat race without a going from 1 to 4 and
        // for a jump race that has one.
        EXPECT_EQ(built.Going >= 1 && built.Going <= 4, flat) << Cut(race.RaceLine, 12, 16);
        // The line above would accept 5 or -1 for a jump race; this one insists on 0.
        EXPECT_TRUE(flat || built.Going == 0) << built.Going;
      } else {
        EXPECT_EQ(built.Finishers, 0) << Cut(race.RaceLine, 12, 16);
      }
    }
  }
  // Every course of the day must hold twelve races, so a race slot left empty by the loader shows
  // here although the loop skipped it.
  EXPECT_EQ(races, 12 * static_cast<int>(context.CurrentMeetingDay.Courses.size()));

  int withRuns = 0, severalRuns = 0, positionRuns = 0, levelSane = 0, indexSane = 0;
  int hoseiRunners = 0, hoseiSane = 0;
  const std::vector<DayRunner> runners = Runners(context.CurrentMeetingDay);
  for (const DayRunner& runner : runners) {
    const RaceRunner& horse = *runner.horse;
    const std::string where = Cut(runner.race->RaceLine, 12, 16) + " " + horse.HorseId;
    const int finish = OwnFinish(horse, results);
    // The build stores -1 for a runner without a finish, whereas OwnFinish gives 0; on the entries
    // day all runners must therefore have -1.
    EXPECT_EQ(horse.RaceFinish, finish > 0 ? finish : -1) << where;
    if (horse.Runs.empty()) {
      EXPECT_EQ(horse.LevelText, "") << where << ": the race card leaves runners without runs";
      continue;
    }
    ++withRuns;
    severalRuns += horse.Runs.size() > 1;
    for (size_t i = 0; i < horse.Runs.size(); ++i) {
      const PastRun& run = horse.Runs[i];
      // Strictly earlier: a run on the day itself would let the result of the race feed the
      // figures meant to predict it.
      EXPECT_LT(run.RunDate, date) << where;
      if (i > 0) {
        EXPECT_LE(run.RunKey, horse.Runs[i - 1].RunKey) << where << ": newest first";
      }
      // Only runs with position data and a running time enter the range counts, since the others
      // lack the input the level and pace indexes are judged on here.
      if (!HasPositions(run, sources) || run.RunTime <= 0) continue;
      ++positionRuns;
      levelSane += run.Level >= 900 && run.Level <= 1100;
      indexSane += run.TenIndex >= 700 && run.TenIndex <= 1300 && run.LastIndex >= 700 &&
                   run.LastIndex <= 1300;
    }
    EXPECT_TRUE(FigureText(horse.TenText, 0, 6, 3)) << where;
    EXPECT_TRUE(FigureText(horse.LastText, 0, 6, 3)) << where;
    EXPECT_TRUE(FigureText(horse.TenIndexText, 0, 3, 4)) << where;
    EXPECT_TRUE(FigureText(horse.LastIndexText, 0, 3, 4)) << where;
    EXPECT_TRUE(FigureText(horse.LossText, 0, 4, 4)) << where;
    EXPECT_TRUE(FigureText(horse.LevelText, 0, 3, 4)) << where;
    // Fatal, unlike the checks above, because the next line reads the first character and would go
    // out of range on an empty text.
    ASSERT_TRUE(FigureText(horse.PerfText, 1, 3, 4)) << where;
    EXPECT_NE(std::string("UD ").find(horse.PerfText[0]), std::string::npos) << where;
    // The step of 3 gives the two surfaces, 1 and 4. For the first, best is at 7 and average at
    // 13; for the second, 10 and 16. The numbers in the first six digits take no part in this
    // ordering. These are times, so smaller is better.
    for (size_t surface = 1; surface <= 4; surface += 3) {
      for (const std::string* text : {&horse.TenText, &horse.LastText}) {
        EXPECT_TRUE(BestAndAverage(Slot(*text, surface + 6, 3), Slot(*text, surface + 12, 3), true))
            << where << " '" << *text << "'";
      }
    }
    // The index texts have a single series of four-digit numbers, with best at 5 and average at 9,
    // and here larger is better.
    for (const std::string* text : {&horse.TenIndexText, &horse.LastIndexText, &horse.LevelText}) {
      EXPECT_TRUE(BestAndAverage(Slot(*text, 5, 4), Slot(*text, 9, 4), false))
          << where << " '" << *text << "'";
    }
    // The same pair as in the index texts, moved one place to the right by the leading letter.
    EXPECT_TRUE(BestAndAverage(Slot(horse.PerfText, 6, 4), Slot(horse.PerfText, 10, 4), false))
        << where << " '" << horse.PerfText << "'";
    EXPECT_EQ(horse.LevelNew, Slot(horse.LevelText, 1, 4)) << where;

    // The loss ratio exists exactly when a run counted for the rating has a running distance.
    const bool rated = std::any_of(horse.Runs.begin(), horse.Runs.end(), [](const PastRun& run) {
      return run.UseRating && run.DistanceRatio > 0;
    });
    EXPECT_EQ(horse.Hosei > 0, rated) << where << " Hosei " << horse.Hosei;
    if (rated) {
      ++hoseiRunners;
      hoseiSane += horse.Hosei >= 1000 && horse.Hosei <= 1100;
    }
  }

  std::printf("[ figures  ] %s: %zu runners, %d with runs (%d with two or more)\n", date.c_str(),
              runners.size(), withRuns, severalRuns);
  std::printf(
      "[ figures  ] runs with positions: level 900-1100 in %s, pace indexes 700-1300 in "
      "%s; runners rated: Hosei 1000-1100 in %s\n",
      Share(levelSane, positionRuns).c_str(), Share(indexSane, positionRuns).c_str(),
      Share(hoseiSane, hoseiRunners).c_str());
  // Whole-number form of "more than a quarter": of 100 runners, 25 with runs give 100 and fail, 26
  // give 104 and pass.
  EXPECT_GT(withRuns * 4, static_cast<int>(runners.size())) << "the sample gives runners runs";
  EXPECT_GT(severalRuns, 20);
  // The shares below mean little over a handful of runs, and with none at all they would pass as 0
  // >= 0.
  ASSERT_GT(positionRuns, 100);
  // At least nine in ten, without rounding: 180 of 200 gives 1800 >= 1800 and passes, 179 gives
  // 1790 and fails. Some runs may lie outside the range because real races produce outliers.
  EXPECT_GE(levelSane * 10, positionRuns * 9) << Share(levelSane, positionRuns);
  EXPECT_GE(indexSane * 10, positionRuns * 9) << Share(indexSane, positionRuns);
  EXPECT_GE(hoseiSane * 10, hoseiRunners * 9) << Share(hoseiSane, hoseiRunners);
}

std::vector<std::string> SplitCsvLines(const std::string& bytes) {
  std::vector<std::string> lines;
  size_t at = 0;
  while (at < bytes.size()) {
    const size_t end = bytes.find("\r\n", at);
    if (end == std::string::npos) {
      // ADD_FAILURE rather than ASSERT, which cannot be used in a function that returns a value.
      // The unfinished tail is dropped, so the caller's line count will be short as well.
      ADD_FAILURE() << "the file does not end in CR LF";
      break;
    }
    lines.push_back(bytes.substr(at, end - at));
    at = end + 2;
  }
  return lines;
}

// Splits at every comma and keeps empty fields: "a,,b" gives three. Quotes have no special
// meaning, so a comma inside a name would raise the count above the 44 that the batch test
// demands.
std::vector<std::string> Fields(const std::string& line) {
  std::vector<std::string> fields;
  size_t at = 0;
  for (size_t comma; (comma = line.find(',', at)) != std::string::npos; at = comma + 1) {
    fields.push_back(line.substr(at, comma - at));
  }
  fields.push_back(line.substr(at));
  return fields;
}

// A computed number as the file writes it: decimal, no sign, no leading zeros or blanks.
bool PlainNumber(const std::string& field) {
  // "0" and "70" pass, "007" does not.
  return AllDigitText(field) && (field == "0" || field[0] != '0');
}

// The 44 column names in file order. Counting from 0, columns 0 to 10 are stored data, 11 is the
// finish, 12 to 35 are figures, 36 is the letter UD, 37 to 42 are more figures and 43 is Loss. The
// text is UTF-8 here and is converted to Shift-JIS before it is compared with the file.
const char* const kHeaderUtf8 =
    "場,回,日,コ,距,種別,条件,Ｇ,枠,番,名,着,TﾃN,TﾃM,TﾃA,DﾃN,DﾃM,DﾃA,TｱN,TｱM,TｱA,DｱN,DｱM,DｱA,"
    "PﾃN,PﾃM,PﾃA,PｱN,PｱM,PｱA,LeN,LeM,LeA,HoN,HoM,HoA,UD,TyN,TyM,TyA,THN,THM,THA,Loss";

TEST_P(SampleCards, TheBatchWritesOneLinePerRunnerAndTheSameBytesEveryTime) {
  CardReadCache cache;
  BatchResult batch;
  ASSERT_NO_THROW(batch = BatchDay(context, true, progress, cache));
  ASSERT_EQ(batch.Status, BatchStatus::Written);
  EXPECT_EQ(batch.File, user.path() / "CSV" / (date + ".csv"));
  // A missing file reads as empty text and then fails the line count, rather than throwing here.
  const std::string bytes = ReadFileBytes(batch.File).value_or("");
  const std::vector<std::string> lines = SplitCsvLines(bytes);
  const std::vector<DayRunner> runners = Runners(context.CurrentMeetingDay);
  ASSERT_GT(runners.size(), 100u);
  // One header plus one line per runner. Fatal, since the loop below reads lines[i + 1] for each
  // runner.
  ASSERT_EQ(lines.size(), runners.size() + 1);
  EXPECT_EQ(batch.RunnerLines, runners.size());
  EXPECT_EQ(lines[0], Utf8ToSjis(kHeaderUtf8));
  // SplitCsvLines looks only for CR LF pairs and would leave a lone LF inside a line unnoticed;
  // such an LF makes these counts differ.
  EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\n'),
            std::count(bytes.begin(), bytes.end(), '\r'));

  for (size_t i = 0; i < runners.size(); ++i) {
    const MeetingRace& race = *runners[i].race;
    const RaceRunner& horse = *runners[i].horse;
    const std::string where = Cut(race.RaceLine, 12, 16) + " " + horse.HorseId;
    const std::vector<std::string> fields = Fields(lines[i + 1]);
    ASSERT_EQ(fields.size(), 44u) << where << ": " << lines[i + 1];
    const std::vector<std::string> stored = {race.CourseCode,
                                             std::to_string(race.Kai),
                                             std::to_string(race.Nichi),
                                             race.TrackCode,
                                             race.Distance,
                                             race.RaceType,
                                             race.ClassCode,
                                             race.Grade,
                                             std::to_string(horse.Waku),
                                             std::to_string(horse.Umaban),
                                             horse.HorseName};
    for (size_t f = 0; f < stored.size(); ++f) EXPECT_EQ(fields[f], stored[f]) << where << " " << f;
    // Horse number n must sit at place n - 1 of Horses, so the first place carries number 1.
    EXPECT_EQ(fields[9], std::to_string(runners[i].index + 1)) << where << ": horse-number order";
    EXPECT_EQ(fields[11], std::to_string(OwnFinish(horse, results))) << where;
    EXPECT_EQ(fields[43], std::to_string(horse.Hosei)) << where;
    EXPECT_NE(std::string("UD ").find(fields[36]), std::string::npos) << where;
    for (size_t f = 11; f < 44; ++f) {
      // Column 36 holds a letter or a blank and was checked above.
      if (f == 36) continue;
      EXPECT_TRUE(PlainNumber(fields[f]))
          << where << " field " << f + 1 << " '" << fields[f] << "'";
    }
    if (horse.Runs.empty()) {
      const std::string zeros = "0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0";
      // Looks for the 24 zeros of columns 12 to 35 followed by the blank UD column, then requires
      // that exactly seven more zeros end the line. If the pattern is absent, find returns npos
      // and substr throws, which also fails the test.
      EXPECT_EQ(lines[i + 1].substr(lines[i + 1].find(',' + zeros + ", ,")),
                ',' + zeros + ", ,0,0,0,0,0,0,0")
          << where << ": a runner without runs has the all-zero figures";
    }
  }

  // Again over the same day and cache, then over the day loaded afresh with a new cache.
  ASSERT_NO_THROW(BatchDay(context, true, progress, cache));
  EXPECT_EQ(ReadFileBytes(batch.File).value_or(""), bytes) << "second run, same cache";
  // The runner pointers taken above are not used after this, because the day they point into is
  // loaded again.
  ASSERT_EQ(OpenMeetingDay(context, date).MissingFiles, std::vector<std::string>{});
  CardReadCache fresh;
  ASSERT_NO_THROW(BatchDay(context, true, progress, fresh));
  EXPECT_EQ(ReadFileBytes(batch.File).value_or(""), bytes) << "day loaded again, new cache";
}

// The race card and the batch run the same build: on a freshly loaded day every runner with runs
// gets the same figures from both.
TEST_P(SampleCards, TheRaceCardAndTheBatchAgree) {
  CardReadCache batchCache;
  BatchDay(context, false, progress, batchCache);
  // A second context keeps the two results apart. Both builds write into the runners of their own
  // day, so within one context the later build would overwrite the earlier and be compared with
  // itself.
  ProgramContext cardContext;
  TempDir cardUser;
  ASSERT_EQ(StartProgram(cardContext, sample.DataDir(), cardUser.path()),
            std::vector<std::string>{});
  OpenMeetingDay(cardContext, date);
  CardReadCache cardCache;
  CardSources sources(cardContext, cardCache);
  for (MeetingCourse& course : cardContext.CurrentMeetingDay.Courses) {
    for (MeetingRace& race : course.Races) {
      if (!race.RaceNo.empty()) BuildRaceCard(race, sources, progress);
    }
  }
  const std::vector<DayRunner> batched = Runners(context.CurrentMeetingDay);
  const std::vector<DayRunner> carded = Runners(cardContext.CurrentMeetingDay);
  // Fatal, because both lists are walked with one index below.
  ASSERT_EQ(batched.size(), carded.size());
  int compared = 0;
  for (size_t i = 0; i < batched.size(); ++i) {
    const RaceRunner& batch = *batched[i].horse;
    const RaceRunner& card = *carded[i].horse;
    ASSERT_EQ(batch.HorseId, card.HorseId);
    ASSERT_EQ(batch.Runs.size(), card.Runs.size()) << batch.HorseId;
    // Runners without runs are left out because the race card gives them no figure texts, as the
    // first test checks, while the batch writes zeros for them.
    if (card.Runs.empty()) continue;
    ++compared;
    const std::string where = Cut(batched[i].race->RaceLine, 12, 16) + " " + batch.HorseId;
    EXPECT_EQ(batch.TenText, card.TenText) << where;
    EXPECT_EQ(batch.TenIndexText, card.TenIndexText) << where;
    EXPECT_EQ(batch.LastText, card.LastText) << where;
    EXPECT_EQ(batch.LastIndexText, card.LastIndexText) << where;
    EXPECT_EQ(batch.LossText, card.LossText) << where;
    EXPECT_EQ(batch.LevelText, card.LevelText) << where;
    EXPECT_EQ(batch.PerfText, card.PerfText) << where;
    EXPECT_EQ(batch.Hosei, card.Hosei) << where;
    EXPECT_EQ(batch.PrevJockey, card.PrevJockey) << where;
  }
  EXPECT_GT(compared, 100);
}

// Runs each SampleCards test once per day. The last argument names the instances, and googletest
// accepts only unique names made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Days, SampleCards,
                         ::testing::Values(SampleDay::NewestResults, SampleDay::DrawnEntries),
                         [](const ::testing::TestParamInfo<SampleDay>& info) {
                           return info.param == SampleDay::NewestResults ? "NewestResultsDay"
                                                                         : "DrawnEntriesDay";
                         });

}  // namespace
}  // namespace kv::integration
