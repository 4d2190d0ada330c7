#pragma once

#include <string>
#include <vector>

#include "sample/SampleRace.h"
#include "sample/SampleRandom.h"

namespace kv::sample {

// Win and place odds from the market's view of the field (each runner's expected performance with
// some noise), as win chances in parts per 10^9 and the odds derived from them (tenths, the
// place odds as the lowest and highest the result can give). Runners that did not start
// (abnormality 1-3) are out of the market.
void PriceRace(RaceOutcome& race, SampleRandom& random);

struct PayoutEntry {
  std::string combination;  // horse numbers two digits each, brackets one digit each
  long long yen = 0;        // per 100 yen staked
  int popularity = 0;
};

// Payouts of the eight bet types, consistent with the final positions and the market: a single
// winner pays exactly its final win odds; dead heats split the pools.
struct Payouts {
  std::vector<PayoutEntry> win, place, bracketQuinella, quinella, quinellaPlace, exacta, trio,
      trifecta;
};
Payouts ComputePayouts(const RaceOutcome& race);

// Places paid for a field of `starters`: 3 from eight starters, 2 from five, none below.
int PlacesPaid(int starters);

}  // namespace kv::sample
