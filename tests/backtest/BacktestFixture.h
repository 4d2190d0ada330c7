#pragma once

// A hand-made store of four races of one day at Tokyo with known payouts, for the backtest tests:
//   race 1: horses 1-4, horse 3 wins (win 450 yen);
//   race 2: horses 1-5, a dead heat of 2 and 4 for first (win 320 and 510 yen);
//   race 3: horses 1-4, no payouts stored;
//   race 4: horses 1-5, horse 5 scratched and refunded, horse 1 wins (win 210 yen).
// Header-only, so that the widget test can use it too.

#include <string>

#include "meetings/MeetingStoreFixture.h"
#include "store/PayoutFile.h"
#include "support/PayoutBuilder.h"

namespace kv::backtest_test {

using meetings_test::FixtureStore;
using meetings_test::RaceId;
using meetings_test::RaceSpec;
using meetings_test::RunnerSpec;

inline RaceId RaceOfDay(int race) {
  RaceId id;
  id.Date = "20190720";
  id.Course = 5;
  id.Kai = 3;
  id.Nichi = 1;
  id.RaceNo = race;
  return id;
}

inline void AddRace(FixtureStore& store, int race, const std::vector<int>& finishes,
                    int scratched = 0) {
  store.ResultRace(RaceSpec(RaceOfDay(race)));
  for (size_t i = 0; i < finishes.size(); ++i) {
    const int horse = static_cast<int>(i) + 1;
    RunnerSpec runner(RaceOfDay(race), horse, (horse + 1) / 2,
                      "20161" + std::to_string(10000 + race * 100 + horse));
    runner.Finish = finishes[i];
    runner.Abnormal = horse == scratched ? 1 : 0;
    store.ResultRunner(runner);
  }
}

inline void AddPayout(FixtureStore& store, const std::string& record) {
  const auto name = PayoutFileName(store.DataDir(), record);
  std::filesystem::create_directories(name->parent_path());
  WritePayout(store.DataDir(), record, *name);
}

inline void BuildFourRaces(FixtureStore& store) {
  using test::PayoutBuilder;
  AddRace(store, 1, {2, 4, 1, 3});
  AddPayout(store, PayoutBuilder("20190720", "05", 3, 1, 1).Win({{{3}, 450}}));
  AddRace(store, 2, {3, 1, 5, 1, 4});
  AddPayout(store, PayoutBuilder("20190720", "05", 3, 1, 2).Win({{{2}, 320}, {{4}, 510}}));
  AddRace(store, 3, {1, 2, 3, 4});
  AddRace(store, 4, {1, 3, 2, 4, 0}, 5);
  AddPayout(store, PayoutBuilder("20190720", "05", 3, 1, 4).Win({{{1}, 210}}).Refund(5));
}

}  // namespace kv::backtest_test
