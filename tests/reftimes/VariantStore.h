#pragma once

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "base/ProgramContext.h"
#include "platform/FileIo.h"
#include "position/PositionFile.h"
#include "store/JvRecord.h"
#include "store/StoreBatch.h"
#include "store/StorePaths.h"

namespace kv::testing {

// One JRA race as the track variant reads it: the race line, its runners' results, its position
// line and the record of its layout.
struct VariantRace {
  std::string date;  // yyyymmdd
  int course = 5;
  int meeting = 3;
  int day = 1;
  int race = 1;
  int raceType = 12;
  int condition = 5;
  int trackCode = 11;
  int distance = 1600;
  std::vector<std::pair<int, int>> runners;  // horse number, time in tenths
  bool withPosition = true;
  std::vector<std::string> blocks;  // runner blocks of the position line; empty: all on the rail
};

inline void PutField(std::string& record, size_t pos, const std::string& value) {
  std::copy(value.begin(), value.end(), record.begin() + static_cast<std::ptrdiff_t>(pos - 1));
}

inline std::string Digits(int value, int width) {
  char text[16];
  std::snprintf(text, sizeof text, "%0*d", width, value);
  return text;
}

inline std::string VariantRaceKey(const VariantRace& race) {
  return race.date + Digits(race.course, 2) + Digits(race.meeting, 2) + Digits(race.day, 2) +
         Digits(race.race, 2);
}

// Writes races into a store under context.DataDir with the store's own writers, and their
// position lines into context.PositionIndex.
class VariantStore {
 public:
  explicit VariantStore(ProgramContext& context) : m_context(context), m_batch(context.DataDir) {}

  void Add(const VariantRace& race) {
    const std::string key = VariantRaceKey(race);
    std::string ra(1270, ' ');
    PutField(ra, 1, "RA7" + race.date);
    PutField(ra, 12, key);
    PutField(ra, 28, "6");
    PutField(ra, 617, Digits(race.raceType, 2));
    PutField(ra, 635, Digits(race.condition, 3));
    PutField(ra, 706, Digits(race.trackCode, 2));
    ra += "\r\n";
    Write(StoreFile::ResultRaces, ra);
    m_batch.AddCalendarRace(ra, CalendarFile(m_context.DataDir));
    for (const auto& [horse, tenths] : race.runners) {
      std::string se(553, ' ');
      PutField(se, 1, "SE7" + race.date);
      PutField(se, 12, key);
      PutField(se, 28, "1");
      PutField(se, 29, Digits(horse, 2));
      PutField(se, 31, "20160" + Digits(horse, 5));
      PutField(se, 339, Digits(tenths / 600, 1) + Digits(tenths % 600, 3));
      se += "\r\n";
      Write(StoreFile::ResultRunners, se);
    }
    if (race.withPosition) AddPosition(race);
  }

  // A position line whose runners all kept to the rail (they ran the nominal distance).
  void AddPosition(const VariantRace& race) {
    const int runners = static_cast<int>(race.runners.size());
    std::string line = VariantRaceKey(race) + Digits(race.distance, 4) + Digits(race.trackCode, 2) +
                       Digits(runners, 2);
    const int points = race.distance <= 1400 ? 4 : race.distance <= 2000 ? 7 : 13;
    for (int h = 1; h <= runners; ++h) {
      if (!race.blocks.empty()) {
        if (static_cast<size_t>(h) <= race.blocks.size()) line += race.blocks[h - 1];
        continue;
      }
      line += "01";
      for (int p = points; p >= 1; --p) line += Digits(h, 2) + "01";
    }
    m_context.PositionIndex.Add(PositionFile::IndexEntry(line));
  }

  void Flush() { m_batch.Flush(); }

 private:
  void Write(StoreFile kind, const std::string& record) {
    const auto name = StoreFileName(m_context.DataDir, kind, record);
    if (name->parent_path() != m_lastFolder) {
      MakeFolders(name->parent_path());
      m_lastFolder = name->parent_path();
    }
    if (kind == StoreFile::ResultRaces) {
      m_batch.WriteResultRace(record, *name);
    } else {
      m_batch.WriteResultRunner(record, *name);
    }
  }

  ProgramContext& m_context;
  StoreBatch m_batch;
  std::filesystem::path m_lastFolder;
};

}  // namespace kv::testing
