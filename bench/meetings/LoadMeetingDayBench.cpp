// Loading one full meeting day into the meeting window's records, and rebuilding the previous
// meeting block's jockey tally: three courses on the last (8th) day of their meetings, 12 races
// of 16 runners each, results files holding all eight days.

#include <benchmark/benchmark.h>

#include <cstdio>

#include "meetings/MeetingDay.h"
#include "meetings/MeetingLoad.h"
#include "meetings/MeetingStoreFixture.h"
#include "meetings/PrevWeek.h"
#include "store/Calendar.h"
#include "store/StoreBatch.h"

namespace kv {
namespace {

using meetings_test::RaceId;

// Days of the meetings: four weekends, Saturday and Sunday, in June and July 2019.
constexpr const char* kDates[8] = {"20190615", "20190616", "20190622", "20190623",
                                   "20190629", "20190630", "20190706", "20190707"};
constexpr int kCourses[3] = {5, 9, 2};  // 東京, 阪神, 函館

// The constructor writes 8 x 3 x 12 = 288 races with 4,608 runners through one batch, then reads
// the calendar back to learn the last day's line.
class FullMeeting {
 public:
  FullMeeting() {
    StoreBatch batch(m_store.DataDir());
    for (int d = 0; d < 8; ++d) {
      for (int course : kCourses) {
        for (int race = 1; race <= 12; ++race) {
          const RaceId id{kDates[d], course, 3, d + 1, race};
          // Odd indexes of kDates are the Sundays and get '2', the Saturdays '1'.
          const std::string record = meetings_test::RaceRecord({id, d % 2 ? '2' : '1'});
          batch.WriteResultRace(record, Name(StoreFile::ResultRaces, record));
          batch.AddCalendarRace(record, CalendarFile(m_store.DataDir()));
          for (int horse = 1; horse <= 16; ++horse) {
            char horseId[16], jockey[8];
            // Horse 16 of race 12 becomes 2016001612; the id leaves out day and course, so it
            // recurs on all eight days at all three courses.
            std::snprintf(horseId, sizeof horseId, "2016%06d", horse * 100 + race);
            // Codes run from 01000 to 01059: horse 16 in race 12 gives 124 % 60 = 4, so 01004. As
            // 7 and 60 share no factor, the 16 jockeys of a race differ.
            std::snprintf(jockey, sizeof jockey, "%05d", 1000 + (horse * 7 + race) % 60);
            const std::string runner = meetings_test::RunnerRecord(
                {id, horse, (horse + 1) / 2, horseId, "テスト", jockey, "騎手", horse});
            batch.WriteResultRunner(runner, Name(StoreFile::ResultRunners, runner));
          }
        }
      }
    }
    // Must come before the calendar is read back from its file below.
    batch.Flush();
    std::vector<std::string> days;
    Calendar(m_store.DataDir()).ReadCalendar(days, CalendarFile(m_store.DataDir()));
    m_lastDay = days.back();
  }
  const std::filesystem::path& DataDir() const { return m_store.DataDir(); }
  const std::string& LastDay() const { return m_lastDay; }

 private:
  // Creates the folder the record's file goes into; the record must be one that StoreFileName can
  // name, as the result is dereferenced unchecked.
  std::filesystem::path Name(StoreFile kind, const std::string& record) {
    auto name = StoreFileName(m_store.DataDir(), kind, record);
    MakeFolders(name->parent_path());
    return *name;
  }
  meetings_test::FixtureStore m_store;
  std::string m_lastDay;
};

// Built on the first call, which both benchmarks make ahead of their timed loop, and shared from
// then on.
FullMeeting& Meeting() {
  static FullMeeting meeting;
  return meeting;
}

void BM_LoadMeetingDay(benchmark::State& state) {
  MeetingDay day;
  day.Line = Meeting().LastDay();
  ParseMeetingDay(day);
  for (auto _ : state) {
    MeetingLoadResult result = LoadMeetingDay(Meeting().DataDir(), day);
    benchmark::DoNotOptimize(result);
  }
  // Courses is tested first so that the indexes 2 and 11 are reached only with three courses
  // loaded.
  if (day.Courses.size() != 3 || day.Courses[2].Races[11].Horses->size() != 16) {
    state.SkipWithError("day not loaded");
  }
}
BENCHMARK(BM_LoadMeetingDay)->Unit(benchmark::kMillisecond);

void BM_RebuildPrevWeek(benchmark::State& state) {
  ProgramContext context;
  context.DataDir = Meeting().DataDir();
  for (auto _ : state) RebuildPrevWeek(context, "20190706");
  // The weekend before 20190706 is 29 and 30 June, hence 2 days, however often the loop has
  // rebuilt into the same context.
  if (context.PrevWeekDayCount != 2 || context.PrevWeekTally.Empty()) {
    state.SkipWithError("no previous block");
  }
}
BENCHMARK(BM_RebuildPrevWeek)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kv

BENCHMARK_MAIN();
