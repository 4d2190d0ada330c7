#pragma once

// A small results store for the search tests: races and runners written through the store's own
// writers (tests/meetings/MeetingStoreFixture.h), with short names set where a test needs them.
// Header-only so that the widget test can use it too.

#include <string>

#include "meetings/MeetingStoreFixture.h"
#include "platform/ShiftJis.h"

namespace kv::search_test {

using meetings_test::FixtureStore;
using meetings_test::RaceId;
using meetings_test::RaceSpec;
using meetings_test::RunnerSpec;

// A named race with its grade code and its 6-character short name (UTF-8, may be empty).
inline void NamedRace(FixtureStore& store, const RaceId& id, const std::string& name,
                      const std::string& grade = " ", const std::string& shortName6 = "") {
  std::string record = meetings_test::RaceRecord(RaceSpec(id, '1', name));
  record.replace(614, 1, grade);
  if (!shortName6.empty())
    record.replace(592, Utf8ToSjis(shortName6).size(), Utf8ToSjis(shortName6));
  const auto file = StoreFileName(store.DataDir(), StoreFile::ResultRaces, record);
  MakeFolders(file->parent_path());
  ResultsFiles(store.DataDir()).WriteResultRace(record, *file);
  Calendar(store.DataDir()).AddCalendarRace(record, CalendarFile(store.DataDir()));
}

// A runner of a race: horse number, registration number, name, finish; the jockey given.
inline void Runner(FixtureStore& store, const RaceId& id, int horseNo, const std::string& regNo,
                   const std::string& name, int finish, const std::string& jockeyCode = "01126",
                   const std::string& jockey = "武豊", int abnormal = 0) {
  store.ResultRunner(RunnerSpec(id, horseNo, 1, regNo, name, jockeyCode, jockey, finish, abnormal));
}

}  // namespace kv::search_test
