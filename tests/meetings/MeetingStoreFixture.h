#pragma once

// A small store for the meeting tests, written through the store's own writers: results races
// and runners (which also fill the calendar) and entries races and runners. Header-only so that
// the widget tests, which link no test support sources, can use it too.

#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

#include "platform/FileIo.h"
#include "platform/ShiftJis.h"
#include "store/Calendar.h"
#include "store/EntriesFiles.h"
#include "store/ResultsFiles.h"
#include "store/StorePaths.h"

namespace kv::meetings_test {

// A blank-filled record of `length` bytes (CR LF included) with fields set by 1-based position.
class Record {
 public:
  Record(std::string_view type, size_t length) : m_bytes(length, ' ') {
    m_bytes[length - 2] = '\r';
    m_bytes[length - 1] = '\n';
    Set(1, type);
  }
  Record& Set(size_t pos, std::string_view value) {
    if (pos == 0 || pos - 1 + value.size() > m_bytes.size() - 2) {
      throw std::out_of_range("field does not fit the record");
    }
    m_bytes.replace(pos - 1, value.size(), value);
    return *this;
  }
  Record& Number(size_t pos, long value, int width) {
    char digits[32];
    std::snprintf(digits, sizeof digits, "%0*ld", width, value);
    return Set(pos, digits);
  }
  const std::string& Bytes() const { return m_bytes; }

 private:
  std::string m_bytes;
};

// The race a record belongs to and the data kind ("7" final results, "1" runners announced,
// "2" final field).
struct RaceId {
  std::string Date;  // yyyymmdd
  int Course = 5;
  int Kai = 1;
  int Nichi = 1;
  int RaceNo = 1;
  char Kind = '7';
};

struct RaceSpec {
  RaceSpec(RaceId id, char weekday = '1', std::string nameUtf8 = "", std::string track = "17",
           std::string distance = "1800", std::string type = "13", std::string cls = "005")
      : Id(std::move(id)),
        Weekday(weekday),
        NameUtf8(std::move(nameUtf8)),
        Track(std::move(track)),
        Distance(std::move(distance)),
        Type(std::move(type)),
        Class(std::move(cls)) {}
  RaceId Id;
  char Weekday;
  std::string NameUtf8;
  std::string Track;
  std::string Distance;
  std::string Type;
  std::string Class;
  std::string Created = "20200101";
};

struct RunnerSpec {
  RunnerSpec(RaceId id, int horse, int waku = 1, std::string horseId = "2016100001",
             std::string nameUtf8 = "テスト", std::string jockeyCode = "01126",
             std::string jockeyUtf8 = "騎手", int finish = 1, int abnormal = 0)
      : Id(std::move(id)),
        Horse(horse),
        Waku(waku),
        HorseId(std::move(horseId)),
        NameUtf8(std::move(nameUtf8)),
        JockeyCode(std::move(jockeyCode)),
        JockeyUtf8(std::move(jockeyUtf8)),
        Finish(finish),
        Abnormal(abnormal) {}
  RaceId Id;
  int Horse;
  int Waku;
  std::string HorseId;
  std::string NameUtf8;
  std::string JockeyCode;
  std::string JockeyUtf8;
  int Finish;
  int Abnormal;
  std::string Created = "20200101";
};

inline void SetKey(Record& r, const RaceId& id, const std::string& created) {
  r.Set(3, std::string(1, id.Kind)).Set(4, created).Set(12, id.Date);
  r.Number(20, id.Course, 2).Number(22, id.Kai, 2).Number(24, id.Nichi, 2).Number(26, id.RaceNo, 2);
}

inline std::string RaceRecord(const RaceSpec& s) {
  Record r("RA", 1272);
  SetKey(r, s.Id, s.Created);
  r.Set(28, std::string(1, s.Weekday));
  if (!s.NameUtf8.empty()) r.Set(33, Utf8ToSjis(s.NameUtf8));
  r.Set(617, s.Type).Set(619, "000").Set(622, "3").Set(635, s.Class);
  r.Set(698, s.Distance).Set(706, s.Track).Set(874, "1010").Set(882, "16").Set(889, "11");
  return r.Bytes();
}

inline std::string RunnerRecord(const RunnerSpec& s) {
  Record r("SE", 555);
  SetKey(r, s.Id, s.Created);
  r.Number(28, s.Waku, 1).Number(29, s.Horse, 2).Set(31, s.HorseId).Set(41, Utf8ToSjis(s.NameUtf8));
  r.Set(91, Utf8ToSjis("調教師")).Set(297, s.JockeyCode).Set(307, Utf8ToSjis(s.JockeyUtf8));
  r.Number(332, s.Abnormal, 1).Number(335, s.Finish, 2);
  return r.Bytes();
}

// A data folder (the one that holds "Data") under the temp folder, removed at the end.
class FixtureStore {
 public:
  FixtureStore() {
    std::string pattern = (std::filesystem::temp_directory_path() / "kv-meetings-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    m_dataDir = pattern;
    MakeFolders(StoreRoot(m_dataDir));
  }
  ~FixtureStore() {
    std::error_code ignored;
    std::filesystem::remove_all(m_dataDir, ignored);
  }
  FixtureStore(const FixtureStore&) = delete;
  FixtureStore& operator=(const FixtureStore&) = delete;

  const std::filesystem::path& DataDir() const { return m_dataDir; }

  // A final-results race: its SR line and its day in the calendar.
  void ResultRace(const RaceSpec& spec) {
    const std::string record = RaceRecord(spec);
    ResultsFiles(m_dataDir).WriteResultRace(record, NameFor(StoreFile::ResultRaces, record));
    Calendar(m_dataDir).AddCalendarRace(record, CalendarFile(m_dataDir));
  }
  void ResultRunner(const RunnerSpec& spec) {
    const std::string record = RunnerRecord(spec);
    ResultsFiles(m_dataDir).WriteResultRunner(record, NameFor(StoreFile::ResultRunners, record));
  }
  void EntryRace(const RaceSpec& spec) {
    const std::string record = RaceRecord(spec);
    EntriesFiles(m_dataDir).WriteEntryRace(record, NameFor(StoreFile::EntryRaces, record));
  }
  void EntryRunner(const RunnerSpec& spec) {
    const std::string record = RunnerRecord(spec);
    EntriesFiles(m_dataDir).WriteEntryRunner(record, NameFor(StoreFile::EntryRunners, record));
  }
  // The full name of a store file ("S_DATA/2019/SR201953.dat") for removing it in a test.
  std::filesystem::path File(std::string_view relative) const {
    return StoreRoot(m_dataDir) / relative;
  }

 private:
  std::filesystem::path NameFor(StoreFile kind, const std::string& record) {
    auto name = StoreFileName(m_dataDir, kind, record);
    if (!name) throw std::runtime_error("record names no store file");
    MakeFolders(name->parent_path());
    return *name;
  }

  std::filesystem::path m_dataDir;
};

}  // namespace kv::meetings_test
