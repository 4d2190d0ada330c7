#include "sample/SampleOdds.h"

#include <algorithm>

#include "sample/RecordBuffer.h"

namespace kv::sample {
namespace {

constexpr long long kScale = 1000000000;
// 2^30 * 2^(-r/16): the market's weights halve every kHalving points of expected performance.
constexpr long long kPow2[16] = {1073741824, 1028218693, 984625594, 942880699, 902905651, 864625413,
                                 827968132,  792865000,  759250125, 727060411, 696235434, 666717336,
                                 638450708,  611382493,  585461881, 560640218};
constexpr int kHalving = 20;

// Share of each pool paid back, per mille.
constexpr int kWinRate = 800;
constexpr int kBracketRate = 775;
constexpr int kQuinellaRate = 775;
constexpr int kQuinellaPlaceRate = 775;
constexpr int kExactaRate = 750;
constexpr int kTrioRate = 750;
constexpr int kTrifectaRate = 725;

// The runners in the market and their win chances, with the Harville chances of finishing
// orders built on them.
struct Market {
  std::vector<int> runner;  // index into RaceOutcome::runners
  std::vector<long long> p;

  explicit Market(const RaceOutcome& race) {
    for (size_t i = 0; i < race.runners.size(); ++i) {
      if (race.runners[i].market > 0) {
        runner.push_back(static_cast<int>(i));
        p.push_back(race.runners[i].market);
      }
    }
  }
  int Size() const { return static_cast<int>(p.size()); }
  long long Pair(int i, int j) const {
    return p[size_t(i)] * p[size_t(j)] / std::max(1LL, kScale - p[size_t(i)]);
  }
  long long Triple(int i, int j, int l) const {
    const long long rest = kScale - p[size_t(i)] - p[size_t(j)];
    return rest <= 0 ? 0 : Pair(i, j) * p[size_t(l)] / rest;
  }
  // Chance of finishing among the first `places`.
  std::vector<long long> PlaceChances(int places) const {
    const int n = Size();
    std::vector<long long> q(p);
    for (int i = 0; i < n; ++i) {
      for (int j = 0; j < n; ++j) {
        if (j == i) continue;
        q[size_t(i)] += Pair(j, i);
        if (places < 3) continue;
        for (int l = 0; l < n; ++l) {
          if (l != i && l != j) q[size_t(i)] += Triple(j, l, i);
        }
      }
    }
    return q;
  }
};

// Tenths paid on one winning combination of chance `chance` when the winners' chances add up to
// `total` and `count` combinations share the pool.
long long PayoutTenths(int rate, long long total, int count, long long chance) {
  if (chance <= 0) return 10;
  const long long profit = rate * (kScale / 1000) - total;
  return std::max(10LL, 10 + 10 * profit / (count * chance));
}

int Popularity(const std::vector<long long>& all, long long chance) {
  return 1 + static_cast<int>(std::count_if(all.begin(), all.end(),
                                            [&](long long other) { return other > chance; }));
}

struct Winner {
  std::string combination;
  long long chance;
};

std::vector<PayoutEntry> Pay(const std::vector<Winner>& winners, const std::vector<long long>& all,
                             int rate) {
  long long total = 0;
  for (const Winner& w : winners) total += w.chance;
  std::vector<PayoutEntry> entries;
  for (const Winner& w : winners) {
    const long long tenths = PayoutTenths(rate, total, static_cast<int>(winners.size()), w.chance);
    entries.push_back(
        {w.combination, std::min(tenths * 10, 999999999LL), Popularity(all, w.chance)});
  }
  return entries;
}

std::string Numbers(std::vector<int> numbers, bool sorted) {
  if (sorted) std::sort(numbers.begin(), numbers.end());
  std::string text;
  for (int n : numbers) text += Digits(n, 2);
  return text;
}

}  // namespace

int PlacesPaid(int starters) { return starters >= 8 ? 3 : starters >= 5 ? 2 : 0; }

void PriceRace(RaceOutcome& race, SampleRandom& random) {
  std::vector<int> view(race.runners.size(), 0);
  int best = -(1 << 30);
  for (size_t i = 0; i < race.runners.size(); ++i) {
    Runner& runner = race.runners[i];
    runner.market = 0;
    runner.winOdds = runner.placeLow = runner.placeHigh = runner.popularity = 0;
    if (!runner.Started()) continue;
    view[i] = runner.expected + random.Spread(90);
    best = std::max(best, view[i]);
  }
  long long sum = 0;
  std::vector<long long> weight(race.runners.size(), 0);
  for (size_t i = 0; i < race.runners.size(); ++i) {
    if (!race.runners[i].Started()) continue;
    const int steps = (best - view[i]) * 16 / kHalving;
    weight[i] = steps / 16 >= 60 ? 1 : std::max(1LL, kPow2[steps % 16] >> (steps / 16));
    sum += weight[i];
  }
  for (size_t i = 0; i < race.runners.size(); ++i) {
    if (weight[i] > 0) race.runners[i].market = std::max(1LL, weight[i] * kScale / sum);
  }
  const Market market(race);
  const int n = market.Size();
  for (int i = 0; i < n; ++i) {
    Runner& runner = race.runners[size_t(market.runner[size_t(i)])];
    runner.winOdds = static_cast<int>(std::clamp(8 * kScale / runner.market, 10LL, 9999LL));
    runner.popularity = Popularity(market.p, runner.market);
  }
  const int places = PlacesPaid(n);
  if (places == 0) return;
  const std::vector<long long> q = market.PlaceChances(places);
  for (int i = 0; i < n; ++i) {
    std::vector<long long> others;
    for (int j = 0; j < n; ++j) {
      if (j != i) others.push_back(q[size_t(j)] / places);
    }
    std::sort(others.begin(), others.end(), std::greater<>());
    const long long own = q[size_t(i)] / places;
    long long heaviest = own, lightest = own;
    for (int k = 0; k < places - 1 && k < static_cast<int>(others.size()); ++k) {
      heaviest += others[size_t(k)];
      lightest += others[others.size() - 1 - size_t(k)];
    }
    Runner& runner = race.runners[size_t(market.runner[size_t(i)])];
    runner.placeLow =
        static_cast<int>(std::min(9999LL, PayoutTenths(kWinRate, heaviest, places, own)));
    runner.placeHigh =
        static_cast<int>(std::min(9999LL, PayoutTenths(kWinRate, lightest, places, own)));
  }
}

Payouts ComputePayouts(const RaceOutcome& race) {
  Payouts payouts;
  const Market market(race);
  const int n = market.Size();
  if (n < 2) return payouts;
  auto horseNo = [&](int i) { return race.runners[size_t(market.runner[size_t(i)])].horseNo; };
  auto finish = [&](int i) { return race.runners[size_t(market.runner[size_t(i)])].finish; };
  auto bracket = [&](int i) { return race.runners[size_t(market.runner[size_t(i)])].bracket; };

  std::vector<int> finishers;
  for (int i = 0; i < n; ++i) {
    if (finish(i) > 0) finishers.push_back(i);
  }
  std::stable_sort(finishers.begin(), finishers.end(),
                   [&](int a, int b) { return finish(a) < finish(b); });
  if (finishers.size() < 3) return payouts;
  const int first = finish(finishers[0]), second = finish(finishers[1]),
            third = finish(finishers[2]);

  // Every combination's chance, for the popularity ranks, in flat tables by market index.
  const size_t size = static_cast<size_t>(n);
  std::vector<long long> exactaAll, quinellaAll, trifectaAll, trioAll, wideAll, bracketAll;
  std::vector<long long> trio(size * size * size, 0), quinella(size * size, 0),
      wide(size * size, 0);
  long long brackets[9][9] = {};
  auto pairAt = [&](int a, int b) {
    return size_t(std::min(a, b)) * size + size_t(std::max(a, b));
  };
  auto trioAt = [&](int a, int b, int c) {
    if (a > b) std::swap(a, b);
    if (b > c) std::swap(b, c);
    if (a > b) std::swap(a, b);
    return (size_t(a) * size + size_t(b)) * size + size_t(c);
  };
  for (int i = 0; i < n; ++i) {
    for (int j = 0; j < n; ++j) {
      if (i == j) continue;
      const long long pair = market.Pair(i, j);
      exactaAll.push_back(pair);
      quinella[pairAt(i, j)] += pair;
      brackets[std::min(bracket(i), bracket(j))][std::max(bracket(i), bracket(j))] += pair;
      for (int l = 0; l < n; ++l) {
        if (l == i || l == j) continue;
        const long long triple = market.Triple(i, j, l);
        trifectaAll.push_back(triple);
        trio[trioAt(i, j, l)] += triple;
      }
    }
  }
  for (int a = 0; a < n; ++a) {
    for (int b = a + 1; b < n; ++b) {
      quinellaAll.push_back(quinella[pairAt(a, b)]);
      for (int c = b + 1; c < n; ++c) {
        const long long chance = trio[trioAt(a, b, c)];
        trioAll.push_back(chance);
        wide[pairAt(a, b)] += chance;
        wide[pairAt(a, c)] += chance;
        wide[pairAt(b, c)] += chance;
      }
    }
  }
  for (int a = 0; a < n; ++a) {
    for (int b = a + 1; b < n; ++b) wideAll.push_back(wide[pairAt(a, b)]);
  }
  for (const auto& row : brackets) {
    for (long long chance : row) {
      if (chance > 0) bracketAll.push_back(chance);
    }
  }

  // Win and place.
  std::vector<Winner> winners;
  for (int i : finishers) {
    if (finish(i) == first) winners.push_back({Digits(horseNo(i), 2), market.p[size_t(i)]});
  }
  payouts.win = Pay(winners, market.p, kWinRate);
  const int places = PlacesPaid(n);
  if (places > 0) {
    const std::vector<long long> q = market.PlaceChances(places);
    const int last = finish(finishers[size_t(places - 1)]);
    std::vector<Winner> placed;
    for (int i : finishers) {
      if (finish(i) <= last) placed.push_back({Digits(horseNo(i), 2), q[size_t(i)] / places});
    }
    std::vector<long long> shares;
    for (long long chance : q) shares.push_back(chance / places);
    payouts.place = Pay(placed, shares, kWinRate);
  }

  // Ordered combinations: every tuple whose positions match the first places of the result.
  std::vector<Winner> exacta, trifecta, quinellaWin, trioWin, bracketWin, wideWin;
  std::vector<std::pair<int, int>> quinellaSeen, bracketSeen;
  std::vector<std::vector<int>> trioSeen;
  for (int a : finishers) {
    for (int b : finishers) {
      if (a == b || finish(a) != first || finish(b) != second) continue;
      exacta.push_back({Numbers({horseNo(a), horseNo(b)}, false), market.Pair(a, b)});
      const std::pair<int, int> key{std::min(a, b), std::max(a, b)};
      if (std::find(quinellaSeen.begin(), quinellaSeen.end(), key) == quinellaSeen.end()) {
        quinellaSeen.push_back(key);
        quinellaWin.push_back({Numbers({horseNo(a), horseNo(b)}, true), quinella[pairAt(a, b)]});
      }
      const std::pair<int, int> brackets2{std::min(bracket(a), bracket(b)),
                                          std::max(bracket(a), bracket(b))};
      if (std::find(bracketSeen.begin(), bracketSeen.end(), brackets2) == bracketSeen.end()) {
        bracketSeen.push_back(brackets2);
        bracketWin.push_back({Digits(brackets2.first, 1) + Digits(brackets2.second, 1),
                              brackets[brackets2.first][brackets2.second]});
      }
      for (int c : finishers) {
        if (c == a || c == b || finish(c) != third) continue;
        trifecta.push_back(
            {Numbers({horseNo(a), horseNo(b), horseNo(c)}, false), market.Triple(a, b, c)});
        std::vector<int> set = {a, b, c};
        std::sort(set.begin(), set.end());
        if (std::find(trioSeen.begin(), trioSeen.end(), set) == trioSeen.end()) {
          trioSeen.push_back(set);
          trioWin.push_back(
              {Numbers({horseNo(a), horseNo(b), horseNo(c)}, true), trio[trioAt(a, b, c)]});
        }
      }
    }
  }
  for (size_t x = 0; x < finishers.size(); ++x) {
    for (size_t y = x + 1; y < finishers.size(); ++y) {
      const int a = finishers[x], b = finishers[y];
      if (finish(a) > third || finish(b) > third) continue;
      wideWin.push_back({Numbers({horseNo(a), horseNo(b)}, true), wide[pairAt(a, b)]});
    }
  }
  payouts.exacta = Pay(exacta, exactaAll, kExactaRate);
  payouts.quinella = Pay(quinellaWin, quinellaAll, kQuinellaRate);
  payouts.trifecta = Pay(trifecta, trifectaAll, kTrifectaRate);
  payouts.trio = Pay(trioWin, trioAll, kTrioRate);
  payouts.quinellaPlace = Pay(wideWin, wideAll, kQuinellaPlaceRate);
  // Bracket quinellas are sold only when some bracket holds two horses.
  if (race.runners.size() >= 9) payouts.bracketQuinella = Pay(bracketWin, bracketAll, kBracketRate);
  return payouts;
}

}  // namespace kv::sample
