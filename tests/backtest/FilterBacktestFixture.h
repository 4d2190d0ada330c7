#pragma once

// A hand-made store for backtesting the user filters: three races of one day at Tokyo, turf
// 1800 m, 3-year-olds and up, 500万下 (filter key "05180017130005"), none of whose runners has
// a past run, so that only 回次, 日次 and 枠番 tell them apart (bracket = (horse + 1) / 2):
//   race 1: horses 1-8, finishing 2, 1, 4 (win 2, place 2 1 4, quinella 1-2, exacta 2→1,
//           trio 1-2-4);
//   race 2: horses 1-5, horse 5 scratched and refunded, finishing 1, 2 (win 1, place 1 2,
//           quinella 1-2, exacta 1→2, trio 1-2-3);
//   race 3: horses 1-4, no payouts stored.
// and the filters:
//   A: 枠番 2-3                          picks 3-6, 3-5, 3-4;
//   B: テン指New from 1 (nobody has one) picks nobody, and an open filter under 1600 m (another
//      key) that never applies;
//   C: 枠番 1-1, twice (once with 日次 1-1)  picks 1-2 in every race, each horse once.
// Header-only, so that the widget test can use it too.

#include <string>
#include <vector>

#include "backtest/BacktestFixture.h"
#include "selection/FilterFile.h"
#include "selection/FilterFixtures.h"

namespace kv::backtest_test {

inline constexpr const char* kFilterKey = "05180017130005";

inline void BuildFilterRaces(FixtureStore& store) {
  using test::PayoutBuilder;
  AddRace(store, 1, {2, 1, 4, 3, 5, 6, 7, 8});
  AddPayout(store, PayoutBuilder("20190720", "05", 3, 1, 1)
                       .Win({{{2}, 380}})
                       .Place({{{2}, 140}, {{1}, 120}, {{4}, 300}})
                       .Quinella({{{1, 2}, 520}})
                       .Exacta({{{2, 1}, 1100}})
                       .Trio({{{1, 2, 4}, 900}}));
  AddRace(store, 2, {1, 2, 3, 4, 0}, 5);
  AddPayout(store, PayoutBuilder("20190720", "05", 3, 1, 2)
                       .Win({{{1}, 210}})
                       .Place({{{1}, 110}, {{2}, 160}})
                       .Quinella({{{1, 2}, 600}})
                       .Exacta({{{1, 2}, 900}})
                       .Trio({{{1, 2, 3}, 400}})
                       .Refund(5));
  AddRace(store, 3, {1, 2, 3, 4});
}

inline std::vector<std::string> FilterRacesLines() {
  using filtertest::Bounded;
  using filtertest::OpenFilter;
  constexpr size_t kNichi = 1, kWaku = 2, kTenIndexNew = 15;
  return {
      FormatFilterLine(Bounded(OpenFilter(kFilterKey, '0'), kWaku, 2, 3)),
      FormatFilterLine(Bounded(OpenFilter(kFilterKey, '1'), kTenIndexNew, 1, 9999)),
      FormatFilterLine(OpenFilter("05160017130005", '1')),
      FormatFilterLine(Bounded(OpenFilter(kFilterKey, '2'), kWaku, 1, 1)),
      FormatFilterLine(Bounded(Bounded(OpenFilter(kFilterKey, '2'), kWaku, 1, 1), kNichi, 1, 1)),
  };
}

}  // namespace kv::backtest_test
