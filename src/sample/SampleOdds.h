#pragma once

#include <string>
#include <vector>

#include "sample/SampleRace.h"
#include "sample/SampleRandom.h"

namespace kv::sample {

// Each runner's chance of winning a race run as the generator runs it: performance = view +
// Spread(noise), the best performance winning. Chances add up to 1.
std::vector<double> ModelWinChances(const std::vector<int>& views, int noise);

// The final market of a race: the win chances the race model gives the market's view of the
// field (each runner's expected performance with a little noise), with some money spread over
// the long shots, as pool shares in parts per 10^9 (`market`) and the odds they give (SetOdds).
// Runners that did not start (abnormality 1-3) are out of the market.
void PriceRace(RaceOutcome& race, SampleRandom& random);

// Win odds (tenths: the win pool's 80% over the runner's share, at least 1.0), popularity, and
// the place odds as the lowest and highest the result can pay, from the runners' `market`.
void SetOdds(RaceOutcome& race);

// The market some time before the off: every share moved by up to minutesToPost * 4 per mille
// (20 to 400) and the odds set again, so that earlier snapshots stray further from the final odds.
RaceOutcome OddsSnapshot(const RaceOutcome& race, int minutesToPost, SampleRandom& random);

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
