/*
 * Builds a racing history from seeded random draws and loads its newest day back for timing.
 * OpenBenchStore comes first: it sets the context's folders, lets a BenchStoreWriter fill the
 * store if the marker is missing, then reads the reference lists and the newest day from text
 * files. FillBenchDay takes that day and reads its races back from the store. The two halves agree
 * on columns: what WriteDay puts at a 1-based column, FillBenchDay cuts out with substr at one
 * less, so a moved field must move in both.
 */
#pragma once

// A generated store of many JRA seasons for the race card and CSV batch benchmarks: three courses
// on every Saturday and Sunday, meetings of eight days, 12 races of 14 runners drawn from a pool of
// horses that run every three to eight weeks over careers of up to 30 runs, position data for
// every race, record and standard times per layout and a track variant per day. Written once
// with the store's batch writer into a folder that later runs reuse (a marker file says it is
// complete); the reference lists go to text files beside it. Header-only so that the card and
// the meetings benchmarks share it.

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "base/ProgramContext.h"
#include "card/CardReadCache.h"
#include "platform/FileIo.h"
#include "position/PositionLine.h"
#include "store/JvRecord.h"
#include "store/StoreBatch.h"
#include "store/StorePaths.h"

namespace kv::cardbench {

namespace fs = std::filesystem;

// Pads with zeros but never cuts: Digits(5, 2) is "05", while a value wider than `width` keeps all
// its digits and would shift or overwrite what follows in a fixed-column record.
inline std::string Digits(long value, int width) {
  char text[32];
  std::snprintf(text, sizeof text, "%0*ld", width, value);
  return text;
}

// `pos` counts from 1, as the record columns do. The value replaces as many characters as it has,
// so the record keeps its length as long as the value ends within it.
inline void Put(std::string& record, size_t pos, const std::string& value) {
  record.replace(pos - 1, value.size(), value);
}

// `length` includes the closing CR LF, so a record of 1272 has 1270 columns for fields, and fields
// must stay clear of the last two.
inline std::string Blank(const char* type, size_t length) {
  std::string record(length, ' ');
  record[length - 2] = '\r';
  record[length - 1] = '\n';
  Put(record, 1, type);
  return record;
}

struct Layout {
  int distance;
  int track;
};

// A few layouts per course: turf and dirt, sprint to staying.
inline const std::vector<Layout>& LayoutsOf(int course) {
  static const std::map<int, std::vector<Layout>> layouts = {
      {1, {{1200, 17}, {1800, 17}, {2000, 17}, {1000, 24}, {1700, 24}}},
      {2, {{1200, 17}, {1800, 17}, {2000, 17}, {1000, 24}, {1700, 24}}},
      {3, {{1200, 17}, {1800, 17}, {2000, 17}, {1150, 24}, {1700, 24}}},
      {4, {{1000, 10}, {1400, 11}, {1600, 12}, {1800, 12}, {1200, 23}, {1800, 23}}},
      {5, {{1400, 11}, {1600, 11}, {2000, 11}, {2400, 11}, {1400, 23}, {1600, 23}}},
      {6, {{1200, 18}, {1600, 18}, {2000, 17}, {2500, 17}, {1200, 24}, {1800, 24}}},
      {7, {{1200, 11}, {1600, 11}, {2000, 11}, {1200, 23}, {1800, 23}, {1900, 23}}},
      {8, {{1200, 17}, {1600, 18}, {2000, 17}, {2400, 18}, {1200, 24}, {1800, 24}}},
      {9, {{1200, 17}, {1600, 18}, {2000, 17}, {2200, 17}, {1400, 24}, {1800, 24}}},
      {10, {{1200, 17}, {1800, 17}, {2000, 17}, {1000, 24}, {1700, 24}}},
  };
  // Courses run from 1 to 10; at() throws for any other number.
  return layouts.at(course);
}

// Eight digits of course, distance and track: course 5 with {2400, 11} gives "05240011". The
// record and standard time lists are keyed by it.
inline std::string CourseKeyOf(int course, Layout layout) {
  return Digits(course, 2) + Digits(layout.distance, 4) + Digits(layout.track, 2);
}

// Tenths of a second for a layout at a middling pace.
inline int BaseTime(Layout layout) {
  // Track codes below 23 get the faster pace: 1200 m takes 1200 * 600 / 1000 = 720 tenths there
  // and 750 on track 24. The jump layout's code 54 falls on the slower side.
  const int metresPerMinute = layout.track < 23 ? 1000 : 960;
  return layout.distance * 600 / metresPerMinute;
}

// One digit of minutes, then seconds and tenths: 720 becomes "1120", which is 1:12.0. Times must
// stay under ten minutes to fit the four columns.
inline std::string TimeField(int tenths) {
  return Digits(tenths / 600, 1) + Digits(tenths % 600, 3);
}

// The three course slots of each four-weekend block, in turn.
inline const std::array<std::array<int, 3>, 6>& CourseRotation() {
  // No row names a course twice, so a course never holds two meetings at once. Thirteen blocks a
  // year use the first row three times and the others twice, which keeps meeting numbers at 6 or
  // less, within one hexadecimal digit.
  static const std::array<std::array<int, 3>, 6> rotation = {
      {{6, 8, 3}, {6, 9, 10}, {5, 9, 4}, {5, 7, 1}, {4, 7, 2}, {5, 8, 3}}};
  return rotation;
}

// With at least one year written, the newest day is Sunday 31 December 2023: the last block starts
// 336 days after Saturday 7 January and its last day is 22 days later. Courses 6, 8 and 3 are then
// on day 8 of their fifth meeting, so the slots are 658, 858 and 358.
struct BenchDay {
  std::string date;                 // yyyymmdd
  std::array<std::string, 3> slot;  // course, meeting and day as hexadecimal digits
};

// Write is to be called once, and the public lists are complete only after it returns. The horse
// pool and the random generator carry over from day to day, so adding, removing or moving a draw
// changes everything generated after it.
class BenchStoreWriter {
 public:
  BenchStoreWriter(const fs::path& dataDir, int years) : m_dataDir(dataDir), m_years(years) {}

  // Writes the store; returns the newest day.
  BenchDay Write() {
    using namespace std::chrono;
    const int firstYear = 2024 - m_years;
    StoreBatch batch(m_dataDir);
    BenchDay newest;
    for (int year = firstYear; year < 2024; ++year) {
      std::map<int, int> meetings;  // course -> meeting number this year
      sys_days day = sys_days(year_month_day{std::chrono::year{year}, January, 6d});
      while (weekday(day) != Saturday) day += days{1};
      for (int block = 0; block < 13; ++block) {
        const auto& courses = CourseRotation()[static_cast<size_t>(block) % 6];
        // A meeting number is taken once per block and kept for its four weekends, so `nichi` runs
        // from 1 to 8 within one meeting.
        std::array<int, 3> kai{};
        for (size_t c = 0; c < 3; ++c) kai[c] = ++meetings[courses[c]];
        for (int weekend = 0; weekend < 4; ++weekend) {
          for (int d = 0; d < 2; ++d) {
            const sys_days raceDay = day + days{weekend * 7 + d};
            const int nichi = weekend * 2 + d + 1;
            newest.date = FormatDate(raceDay);
            for (size_t c = 0; c < 3; ++c) {
              newest.slot[c] = Hex(courses[c]) + Hex(kai[c]) + Hex(nichi);
              // Days are counted from the system clock's epoch rather than from New Year, so a
              // horse's rest carries on across the turn of the year.
              WriteDay(batch, newest.date, static_cast<int>((raceDay - sys_days{}).count()),
                       courses[c], kai[c], nichi);
            }
          }
          batch.Flush();
        }
        day += days{28};
      }
    }
    return newest;
  }

  // Each line starts with the 16-digit race key, which OpenBenchStore cuts off again as the list
  // key.
  std::vector<std::string> PositionLines;
  std::map<std::string, int> RecordTimes;  // course key -> tenths
  std::vector<std::string> TrackVariants;

 private:
  // `nextDay` is the first day number on which the horse may be drawn again; 0 leaves a new horse
  // free at once.
  struct Horse {
    std::string id;
    int nextDay = 0;
    int runs = 0;
  };

  // One digit per value is what FillBenchDay relies on when it takes a slot apart, so values must
  // not pass 15. Course 10, meeting 2, day 8 makes "A28".
  static std::string Hex(int value) {
    char text[8];
    std::snprintf(text, sizeof text, "%X", value);
    return text;
  }

  static std::string FormatDate(std::chrono::sys_days day) {
    std::chrono::year_month_day ymd{day};
    return Digits(static_cast<int>(ymd.year()), 4) + Digits(static_cast<unsigned>(ymd.month()), 2) +
           Digits(static_cast<unsigned>(ymd.day()), 2);
  }

  // The name is worked out from the record, so the key fields must be in place before the call.
  // The set remembers folders already seen, which spares a folder check on disk for every record.
  fs::path Name(StoreFile kind, const std::string& record) {
    auto name = StoreFileName(m_dataDir, kind, record);
    if (m_folders.insert(name->parent_path().string()).second) MakeFolders(name->parent_path());
    return *name;
  }

  // 14 horses free on `dayNumber`, taken from the pool; new horses join when too few are free.
  std::vector<size_t> Field(int dayNumber, int year) {
    // Indices are kept instead of pointers because the pool may move when new horses are appended.
    std::vector<size_t> chosen;
    // A draw that hits a resting, retired or already chosen horse is wasted, and the limit of 200
    // keeps a mostly busy pool from stalling the search. The check for an empty pool also guards
    // the modulo by zero.
    for (int tries = 0; tries < 200 && chosen.size() < 14 && !m_pool.empty(); ++tries) {
      size_t i = m_random() % m_pool.size();
      if (m_pool[i].nextDay > dayNumber) continue;
      if (std::find(chosen.begin(), chosen.end(), i) != chosen.end()) continue;
      chosen.push_back(i);
    }
    while (chosen.size() < 14) {
      // The id is the year two before the season and a serial number within that year: the first
      // new horse of 2006 is "2004000001".
      m_pool.push_back({Digits(year - 2, 4) + Digits(++m_serial[year - 2], 6), 0, 0});
      chosen.push_back(m_pool.size() - 1);
    }
    return chosen;
  }

  // Each race gets its race record, then a record and a horse index entry per runner, and last one
  // position line for the whole field. Races must be written in day order, because Field depends
  // on the rest days set by earlier ones.
  void WriteDay(StoreBatch& batch, const std::string& date, int dayNumber, int course, int kai,
                int nichi) {
    const int year = std::stoi(date.substr(0, 4));
    TrackVariants.push_back(date.substr(0, 4) + Hex(course) + Hex(kai) + Hex(nichi) + "=" +
                            date.substr(0, 4) + Hex(course) + Hex(kai) + Hex(nichi) + "0" +
                            Digits(960 + static_cast<long>(m_random() % 40), 4) +
                            Digits(950 + static_cast<long>(m_random() % 40), 4));
    for (int race = 1; race <= 12; ++race) {
      // Date, course, meeting, day and race make 16 digits, such as 2023123106050801. Races,
      // runners and position data share this key.
      const std::string key =
          date + Digits(course, 2) + Digits(kai, 2) + Digits(nichi, 2) + Digits(race, 2);
      const auto& layouts = LayoutsOf(course);
      Layout layout = layouts[m_random() % layouts.size()];
      // Race 4 on days 1 and 5 of a meeting replaces the layout just drawn.
      if (race == 4 && nichi % 4 == 1) layout = {3000, 54};  // now and then a jump race
      static const char* kClasses[] = {"703", "703", "005", "005", "010", "016", "999"};
      std::string ra = Blank("RA", 1272);
      Put(ra, 3, "7");
      Put(ra, 4, date);
      Put(ra, 12, key);
      Put(ra, 28, "1");
      Put(ra, 617, "13");
      Put(ra, 635, kClasses[race % 7]);
      Put(ra, 698, Digits(layout.distance, 4));
      Put(ra, 706, Digits(layout.track, 2));
      Put(ra, 888, "1");
      Put(ra, 889, "1");
      Put(ra, 890, "2");
      for (int lap = 0; lap < 3; ++lap) {
        Put(ra, 891 + 3 * static_cast<size_t>(lap),
            Digits(110 + static_cast<long>(m_random() % 15), 3));
      }
      batch.WriteResultRace(ra, Name(StoreFile::ResultRaces, ra));

      const int base = BaseTime(layout);
      const std::string courseKey = CourseKeyOf(course, layout);
      auto record = RecordTimes.find(courseKey);
      // The first race on a layout sets its record 40 tenths below the base time. Runners take the
      // base time plus 0 to 29 tenths, so no generated run reaches the record.
      if (record == RecordTimes.end()) RecordTimes[courseKey] = base - 40;

      std::vector<size_t> field = Field(dayNumber, year);
      std::vector<int> times;
      for (size_t h = 0; h < field.size(); ++h)
        times.push_back(base + static_cast<int>(m_random() % 30));
      std::vector<int> order(times.size());
      for (size_t h = 0; h < order.size(); ++h) {
        // Equal times share a place: 720, 725, 725 and 731 finish 1, 2, 2 and 4.
        order[h] = 1 + static_cast<int>(std::count_if(times.begin(), times.end(),
                                                      [&](int t) { return t < times[h]; }));
      }
      const auto layoutOf = PositionLayoutFor(layout.distance);
      std::string line = key + Digits(layout.distance, 4) + Digits(layout.track, 2) +
                         Digits(static_cast<long>(field.size()), 2);
      for (size_t h = 0; h < field.size(); ++h) {
        // The reference stays valid because the pool grows only in Field, which has already
        // returned for this race.
        Horse& horse = m_pool[field[h]];
        std::string se = Blank("SE", 555);
        Put(se, 3, "7");
        Put(se, 4, date);
        Put(se, 12, key);
        // Pairs of runners share a number: the first two get 1 and the last two of 14 get 7, so
        // one column is enough.
        Put(se, 28, Digits(static_cast<long>(h / 2 + 1), 1));
        Put(se, 29, Digits(static_cast<long>(h + 1), 2));
        Put(se, 31, horse.id);
        Put(se, 41, "H" + horse.id);
        Put(se, 91, "TRAINER");
        Put(se, 297, Digits(1000 + static_cast<long>(m_random() % 140), 5));
        Put(se, 307, "JOCKEY");
        Put(se, 332, "0");
        Put(se, 335, Digits(order[h], 2));
        Put(se, 339, TimeField(times[h]));
        Put(se, 391, Digits(335 + static_cast<long>(m_random() % 40), 3));
        batch.WriteResultRunner(se, Name(StoreFile::ResultRunners, se));
        auto pair = HorseIndexName(m_dataDir, horse.id);
        if (m_folders.insert(pair->parent_path().string()).second) MakeFolders(pair->parent_path());
        batch.AddHorseRun(se, *pair);

        line += "01";
        // `p` only counts the points. A runner holds its finishing place at each of them, followed
        // by a drawn value from 1 to 5, so a runner takes two characters plus four per point.
        for (int p = layoutOf.points; p >= 1; --p) {
          line += Digits(order[h], 2) + Digits(1 + static_cast<long>(m_random() % 5), 2);
        }
        // The rest is 21 to 56 days. It is set before the next race draws its field, so no horse
        // runs twice on a day.
        horse.nextDay = dayNumber + 21 + static_cast<int>(m_random() % 36);
        // Far beyond any day number, which is about 19,700 at the end of 2023. Retired horses stay
        // in the pool, so indices remain valid.
        if (++horse.runs >= 30) horse.nextDay = 1 << 30;  // retired
      }
      PositionLines.push_back(line);
    }
  }

  fs::path m_dataDir;
  int m_years;
  // The fixed seed makes each writer start from the same sequence of draws.
  std::mt19937 m_random{20240120};
  std::vector<Horse> m_pool;
  std::map<int, long> m_serial;
  std::set<std::string> m_folders;
};

inline void WriteList(const fs::path& file, const std::vector<std::string>& lines) {
  std::ofstream out(file, std::ios::binary);
  for (const auto& line : lines) out << line << "\n";
}

// Reads back what WriteList wrote, one entry per line. A file that cannot be opened gives an empty
// list rather than an error.
inline std::vector<std::string> ReadList(const fs::path& file) {
  std::vector<std::string> lines;
  std::ifstream in(file, std::ios::binary);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The generated store under `folder` (DataDir = folder / "home"), written when not there yet.
// Fills the reference lists of `context` and returns the newest day's date and slots.
inline BenchDay OpenBenchStore(const fs::path& folder, int years, ProgramContext& context) {
  context.DataDir = folder / "home";
  context.UserDir = folder / "user";
  context.CsvDir = context.UserDir / "CSV";
  const fs::path marker = folder / "complete.txt";
  // The marker alone decides: a marked folder is used as it stands, whatever `years` says, so each
  // number of years needs its own folder.
  if (!fs::exists(marker)) {
    // Clears the remains of an interrupted writing, and anything else in the folder, which must
    // therefore belong to the benchmark alone.
    fs::remove_all(folder);
    MakeFolders(context.DataDir / "Data");
    MakeFolders(context.CsvDir);
    std::fprintf(stderr, "writing a store of %d years to %s ...\n", years, folder.c_str());
    BenchStoreWriter writer(context.DataDir, years);
    BenchDay newest = writer.Write();
    std::vector<std::string> positions;
    for (const auto& line : writer.PositionLines)
      positions.push_back(line.substr(0, 16) + "=" + line);
    WriteList(folder / "positions.txt", positions);
    std::vector<std::string> records, standards;
    for (const auto& [key, tenths] : writer.RecordTimes) {
      records.push_back(key + "=" + TimeField(tenths));
      standards.push_back(key + "=350345");
    }
    WriteList(folder / "records.txt", records);
    WriteList(folder / "standards.txt", standards);
    WriteList(folder / "variants.txt", writer.TrackVariants);
    // Written last, so that a run broken off earlier leaves no marker and the next one starts
    // over.
    WriteList(marker,
              {newest.date, newest.slot[0], newest.slot[1], newest.slot[2], std::to_string(years)});
  }
  // Read from the files even right after writing, so first and later runs fill the context in the
  // same way.
  context.PositionIndex.Assign(ReadList(folder / "positions.txt"));
  context.RecordTimeList.Assign(ReadList(folder / "records.txt"));
  context.FurlongStdList.Assign(ReadList(folder / "standards.txt"));
  context.TrackVariantList.Assign(ReadList(folder / "variants.txt"));
  const auto info = ReadList(marker);
  return {info.at(0), {info.at(1), info.at(2), info.at(3)}};
}

// The newest day as the meeting window would load it into CurrentMeetingDay: its races from the
// SR files and their runners from the SU files, runners at their horse numbers.
inline void FillBenchDay(ProgramContext& context, const BenchDay& day) {
  MeetingDay& ymd = context.CurrentMeetingDay;
  ymd = MeetingDay{};
  ymd.Date = day.date;
  // Ends with this function, so the benchmark's own caches start without these files, and what the
  // day keeps is copied into strings.
  CardReadCache cache;
  for (const std::string& slot : day.slot) {
    MeetingCourse& jou = ymd.Courses.emplace_back();
    jou.Slot = slot;
    const int course = std::stoi(slot.substr(0, 1), nullptr, 16);
    jou.Kai = std::stoi(slot.substr(1, 1), nullptr, 16);
    jou.Nichi = std::stoi(slot.substr(2, 1), nullptr, 16);
    auto sr = MeetingFileName(context.DataDir, StoreFile::ResultRaces, day.date.substr(0, 4),
                              course, jou.Kai);
    auto su = MeetingFileName(context.DataDir, StoreFile::ResultRunners, day.date.substr(0, 4),
                              course, jou.Kai);
    const CachedLineFile* races = cache.File(WithDat(*sr));
    const CachedLineFile* runners = cache.File(WithDat(*su));
    for (int r = 0; r < 12; ++r) {
      std::string_view line = races->Line(static_cast<size_t>((jou.Nichi - 1) * 12 + r));
      MeetingRace& race = jou.Races[static_cast<size_t>(r)];
      race.RaceLine = std::string(line) + "\r\n";
      race.Year = std::string(line.substr(11, 4));
      race.MonthDay = std::string(line.substr(15, 4));
      race.CourseCode = std::string(line.substr(19, 2));
      race.Kai = FieldInt(line, 22, 2);
      race.Nichi = FieldInt(line, 24, 2);
      race.RaceNo = std::string(line.substr(25, 2));
      race.Grade = std::string(line.substr(614, 1));
      race.RaceType = std::string(line.substr(616, 2));
      race.ClassCode = std::string(line.substr(634, 3));
      const int classCode = FieldInt(line, 635, 3);
      // Class codes 701 to 703 rank 0 and others keep their number: "703" gives 0, "016" gives 16.
      race.ClassRank = classCode >= 701 && classCode <= 703 ? 0 : classCode;
      race.Distance = std::string(line.substr(697, 4));
      race.TrackCode = std::string(line.substr(705, 2));
      // Each race has 18 runner lines and each day 12 * 18 = 216, so day 2, race 3 starts at 216 +
      // 36 = 252. Lines without a runner come back empty and are skipped.
      const size_t first = static_cast<size_t>((jou.Nichi - 1) * 216 + r * 18);
      for (size_t i = 0; i < 18; ++i) {
        std::string_view runner = runners->Line(first + i);
        if (runner.empty()) continue;
        const int h = FieldInt(runner, 29, 2);
        // The list grows to the highest horse number met, before the reference below is taken.
        // Numbers start at 1; a number left out would keep a default runner in its place.
        if (race.Horses->size() < static_cast<size_t>(h))
          race.Horses->resize(static_cast<size_t>(h));
        RaceRunner& horse = (*race.Horses)[static_cast<size_t>(h - 1)];
        horse.RawLine = std::string(runner) + "\r\n";
        horse.Waku = FieldInt(runner, 28, 1);
        horse.Umaban = h;
        horse.HorseId = std::string(runner.substr(30, 10));
        horse.HorseName = std::string(runner.substr(40, 36));
        horse.Jockey = std::string(runner.substr(306, 8));
        horse.Trainer = std::string(runner.substr(90, 8));
      }
    }
  }
}

}  // namespace kv::cardbench
