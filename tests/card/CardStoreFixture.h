#pragma once

// A small hand-built store for race card tests: a few horses with past runs at JRA courses (with
// and without position data), at a local track and abroad, written through the store's own
// writers, plus the reference lists a build looks up. Header-only so that the CSV batch tests of
// the meetings module share it. The figures the tests expect are worked out by hand from the
// values below (see CardBuildTest.cpp).

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "base/ProgramContext.h"
#include "base/Progress.h"
#include "platform/FileIo.h"
#include "position/PositionFile.h"
#include "reftimes/RecordTimes.h"
#include "reftimes/ReferenceLists.h"
#include "reftimes/TrackVariantTable.h"
#include "store/Calendar.h"
#include "store/HorseIndex.h"
#include "store/JvRecord.h"
#include "store/ResultsFiles.h"
#include "store/StoreEncoding.h"
#include "store/StorePaths.h"
#include "support/RecordBuilder.h"
#include "support/TempDir.h"

namespace kv::cardtest {

struct RaceSpec {
  RaceSpec(std::string key, int distance, int track, std::string classCode,
           std::array<int, 3> laps = {120, 110, 115}, int turfGoing = 1, int dirtGoing = 2,
           std::string dataKind = "7")
      : key(std::move(key)),
        distance(distance),
        track(track),
        classCode(std::move(classCode)),
        laps(laps),
        turfGoing(turfGoing),
        dirtGoing(dirtGoing),
        dataKind(std::move(dataKind)) {}

  std::string key;  // RaceKey: yyyymmdd, course, meeting, day, race
  int distance;
  int track;
  std::string classCode;
  std::array<int, 3> laps;  // the first three lap times, tenths
  int turfGoing;
  int dirtGoing;
  std::string dataKind;
};

struct RunnerSpec {
  RunnerSpec(std::string raceKey, int horse, int waku, std::string id, std::string time = "0000",
             int last3f = 0, int finish = 1, std::string name = "HORSE",
             std::string jockey = "JOCKEY")
      : raceKey(std::move(raceKey)),
        horse(horse),
        waku(waku),
        id(std::move(id)),
        time(std::move(time)),
        last3f(last3f),
        finish(finish),
        name(std::move(name)),
        jockey(std::move(jockey)) {}

  std::string raceKey;
  int horse;
  int waku;
  std::string id;    // registration number, 10 digits
  std::string time;  // "1350" = 1:35.0
  int last3f;
  int finish;
  std::string name;
  std::string jockey;
};

inline std::string RaceRecord(const RaceSpec& spec) {
  RecordBuilder ra("RA", 1272);
  ra.Set(3, spec.dataKind).Set(4, "20240101").Set(12, spec.key).Set(28, "1");
  ra.Set(33, "TESTRACE").Set(615, " ").Set(617, "13").Set(635, spec.classCode);
  ra.SetNumber(698, spec.distance, 4).SetNumber(706, spec.track, 2).Set(874, "1545");
  ra.Set(888, "1").SetNumber(889, spec.turfGoing, 1).SetNumber(890, spec.dirtGoing, 1);
  for (int i = 0; i < 3; ++i) ra.SetNumber(891 + 3 * i, spec.laps[i], 3);
  return ra.bytes();
}

inline std::string RunnerRecord(const RunnerSpec& spec) {
  RecordBuilder se("SE", 555);
  se.Set(3, "7").Set(4, "20240101").Set(12, spec.raceKey).SetNumber(28, spec.waku, 1);
  se.SetNumber(29, spec.horse, 2).Set(31, spec.id).Set(41, spec.name).Set(91, "TRAINER");
  se.Set(297, "01001").Set(307, spec.jockey).Set(332, "0").SetNumber(335, spec.finish, 2);
  se.Set(339, spec.time).SetNumber(391, spec.last3f, 3);
  return se.bytes();
}

// Writes records through the store's writers into the store of `dataDir`.
class StoreWriter {
 public:
  explicit StoreWriter(std::filesystem::path dataDir) : m_dataDir(std::move(dataDir)) {}

  void Race(const RaceSpec& spec) {
    std::string record = RaceRecord(spec);
    StoreFile kind = KindOf(spec.key, true);
    auto name = StoreFileName(m_dataDir, kind, record);
    MakeFolders(name->parent_path());
    ResultsFiles sei(m_dataDir);
    if (kind == StoreFile::ResultRaces) {
      sei.WriteResultRace(record, *name);
    } else {
      sei.WriteOtherRace(record, *name);
    }
  }

  // The runner's results line and (unless `indexRun` is false) its run in the horse index.
  void Runner(const RunnerSpec& spec, bool indexRun = true) {
    std::string record = RunnerRecord(spec);
    StoreFile kind = KindOf(spec.raceKey, false);
    auto name = StoreFileName(m_dataDir, kind, record);
    MakeFolders(name->parent_path());
    ResultsFiles sei(m_dataDir);
    if (kind == StoreFile::ResultRunners) {
      sei.WriteResultRunner(record, *name);
    } else {
      sei.WriteOtherRunner(record, *name);
    }
    if (!indexRun) return;
    auto pair = HorseIndexName(m_dataDir, spec.id);
    MakeFolders(pair->parent_path());
    HorseIndex(m_dataDir).AddHorseRun(record, *pair);
  }

 private:
  static StoreFile KindOf(const std::string& key, bool race) {
    std::string course = key.substr(8, 2);
    if (!AllDigits(course)) return race ? StoreFile::OverseasRaces : StoreFile::OverseasRunners;
    if (std::stoi(course) > 10) return race ? StoreFile::LocalRaces : StoreFile::LocalRunners;
    return race ? StoreFile::ResultRaces : StoreFile::ResultRunners;
  }

  std::filesystem::path m_dataDir;
};

// One runner block of a position line: two unread characters, then (order, lane) for every
// measuring point from the first (P) to the last (1).
inline std::string Block(const std::vector<std::pair<int, int>>& points) {
  std::string block = "00";
  for (auto [order, lane] : points) {
    char item[8];
    std::snprintf(item, sizeof item, "%02d%02d", order, lane);
    block += item;
  }
  return block;
}

inline std::string PositionLine(const std::string& raceKey, int distance, int track,
                                const std::vector<std::string>& blocks) {
  char head[16];
  std::snprintf(head, sizeof head, "%04d%02d%02zu", distance, track, blocks.size());
  std::string line = raceKey + head;
  for (const auto& block : blocks) line += block;
  return line;
}

inline std::vector<std::pair<int, int>> Same(int points, int order, int lane) {
  return std::vector<std::pair<int, int>>(static_cast<size_t>(points), {order, lane});
}

// The card race of the fixture: 20 January 2024, Nakayama, 1st meeting, day 6, race 11, turf
// 1600 m (track 18), class 005. H1 (horse 1, bracket 1), H2 (2, bracket 5) and H3 (3, bracket 8,
// a debut winner) ran it; the results are stored.
inline constexpr const char* kCardRaceKey = "2024012006010611";
inline constexpr const char* kH1 = "2019100001";
inline constexpr const char* kH2 = "2019100002";
inline constexpr const char* kH3 = "2021100003";

inline RaceSpec CardRace() { return RaceSpec(kCardRaceKey, 1600, 18, "005"); }

// Writes the whole fixture store and fills the reference lists of `context`.
inline void BuildFixtureStore(ProgramContext& context) {
  StoreWriter store(context.DataDir);
  const std::string r1 = "2023122406050811";  // Nakayama turf 1600, position data
  const std::string rF = "20231105A6010101";  // overseas
  const std::string rL = "2023100544100311";  // local track 44
  const std::string r3 = "2023011805010605";  // Tokyo turf 1400, 367 days before, no positions
  const std::string r4 = "2023011703010402";  // Fukushima dirt 1150, 368 days before
  const std::string rJ = "2023112606050708";  // Nakayama jump 3200
  const std::string rS = "2023081304020401";  // Niigata straight 1000
  const std::string rT = "2023061105030410";  // Tokyo turf 2000, course 05
  const std::string other = "2018100009";

  store.Race(CardRace());
  store.Runner({kCardRaceKey, 1, 1, kH1, "1345", 345, 3, "ALPHA", "JOCKEY1"});
  store.Runner({kCardRaceKey, 2, 5, kH2, "1344", 340, 2, "BRAVO", "JOCKEY2"});
  store.Runner({kCardRaceKey, 3, 8, kH3, "1343", 335, 1, "CHARLIE", "JOCKEY3"});

  store.Race({r1, 1600, 18, "005", {120, 110, 115}});
  store.Runner({r1, 1, 1, kH2, "1335", 340, 1, "BRAVO", "PREVJ2"});
  store.Runner({r1, 2, 2, other, "1345", 345, 2, "OTHER", "OTHERJ"});
  store.Runner({r1, 3, 3, kH1, "1350", 345, 3, "ALPHA", "PREVJ1"});

  store.Race({rF, 2400, 10, "000"});
  store.Runner({rF, 1, 1, kH1, "2280", 350, 4, "ALPHA", "ABROAD"});
  store.Race({rL, 1400, 24, "000"});
  store.Runner({rL, 5, 4, kH1, "1300", 380, 2, "ALPHA", "LOCALJ"});
  store.Race({r3, 1400, 11, "005"});
  store.Runner({r3, 2, 2, kH1, "1225", 350, 5, "ALPHA", "PREVJ1"});
  store.Race({r4, 1150, 24, "703", {121, 105, 114}});
  store.Runner({r4, 1, 1, kH1, "1086", 380, 2, "ALPHA", "PREVJ1"});
  store.Runner({r4, 2, 2, other, "1080", 370, 1, "OTHER", "OTHERJ"});

  store.Race({rJ, 3200, 54, "999"});
  store.Runner({rJ, 4, 4, kH2, "3300", 0, 3, "BRAVO", "PREVJ2"});
  store.Race({rS, 1000, 10, "005"});
  store.Runner({rS, 1, 1, other, "0550", 315, 1, "OTHER", "OTHERJ"});
  store.Runner({rS, 2, 2, kH2, "0554", 320, 2, "BRAVO", "PREVJ2"});
  store.Race({rT, 2000, 11, "010", {125, 115, 118}});
  store.Runner({rT, 1, 1, other, "1590", 340, 1, "OTHER", "OTHERJ"});
  store.Runner({rT, 7, 7, kH2, "2000", 345, 2, "BRAVO", "PREVJ2"});

  const std::vector<std::pair<int, int>> h1InR1 = {{3, 1}, {0, 3}, {3, 3}, {4, 2},
                                                   {4, 2}, {3, 4}, {3, 1}};
  const std::vector<std::pair<int, int>> h7InRT = {{5, 1}, {5, 1}, {4, 1}, {4, 1},
                                                   {3, 1}, {3, 6}, {2, 1}};
  std::vector<std::string> rtBlocks(7, Block(Same(7, 0, 0)));
  rtBlocks[0] = Block(Same(7, 1, 1));
  rtBlocks[6] = Block(h7InRT);
  const std::vector<std::string> lines = {
      PositionLine(r1, 1600, 18, {Block(Same(7, 1, 1)), Block(Same(7, 2, 2)), Block(h1InR1)}),
      PositionLine(
          r4, 1150, 24,
          {Block({{1, 1}, {3, 2}, {2, 3}, {2, 1}}), Block({{2, 1}, {1, 1}, {1, 1}, {1, 1}})}),
      PositionLine(rJ, 3200, 54, std::vector<std::string>(4, Block(Same(13, 1, 3)))),
      PositionLine(rS, 1000, 10, {Block(Same(4, 1, 1)), Block({{2, 1}, {2, 1}, {2, 5}, {2, 5}})}),
      PositionLine(rT, 2000, 11, rtBlocks),
  };
  for (const auto& line : lines) context.PositionIndex.Add(line.substr(0, 16) + "=" + line);

  context.RecordTimeList.Assign(
      {"03115024=1077", "04100010=0538", "05200011=1561", "06160018=1306"});
  context.FurlongStdList.Assign(
      {"03115024=350372", "04100010=331332", "05200011=360345", "06160018=350340"});
  context.TrackVariantList.Assign({"2023314=2023314009950985", "2023424=2023424010001000",
                                   "2023534=2023534010001000", "2023658=2023658009901000"});
}

// A ProgramContext over a fresh folder, with the fixture store and the card race's day shown.
struct FixtureContext {
  TempDir dir;
  ProgramContext context;

  FixtureContext() {
    context.DataDir = dir.path() / "home";
    context.UserDir = dir.path() / "user";
    context.CsvDir = context.UserDir / "CSV";
    MakeFolders(context.DataDir / "Data");
    BuildFixtureStore(context);
    context.CurrentMeetingDay.Date = "20240120";
  }
};

// The fixture's in-memory reference lists written to the files the start-up loads read, and the
// card race's day to the calendar, so that a command or a main window over the store sees them.
inline void SaveReferenceFiles(ProgramContext& context) {
  std::string records;
  for (const std::string& entry : context.RecordTimeList.Lines()) {
    records += *PackDecimal(entry.substr(0, 8) + entry.substr(9));
  }
  WriteFileAtomically(RecordTimeFile(context), records);
  RecordTimes(context).SaveFurlongStd(FurlongStdFile(context), context.FurlongStdList);
  TrackVariantTable(context).SaveTrackVariants(context.TrackVariantList, TrackVariantFile(context));
  NoProgress quiet;
  PositionFile().SavePositions(context.PositionIndex, PositionDataFile(context), quiet);
  Calendar(context.DataDir).AddCalendarRace(RaceRecord(CardRace()), CalendarFile(context.DataDir));
}

}  // namespace kv::cardtest
