#include "sample/SampleOdds.h"

#include <algorithm>
#include <cmath>

#include "sample/RecordBuffer.h"

namespace kv::sample {
namespace {

constexpr long long kScale = 1000000000;
// The race is run with each runner's performance drawn as expected + Spread(kRaceNoise); the
// market knows the expected performances only roughly (kViewNoise), so its favourite is now and
// then not the likeliest winner.
constexpr int kRaceNoise = 230;
constexpr int kViewNoise = 90;
// The market allows for its own error: the two noises add up in variance, sqrt(230^2 + 90^2).
constexpr int kMarketNoise = 247;
// Variance of Spread(kViewNoise): that of the mean of three uniform draws, width^2 / 9.
constexpr double kViewVariance = kViewNoise * kViewNoise / 9.0;
// Long shots draw more money than their chances earn them (the favourite-longshot bias): a
// share of kLongshotMoney per mille of the pool is spread evenly over the field.
constexpr int kLongshotMoney = 20;
constexpr int kIntegrationSteps = 240;

// Cumulative distribution and density of the sum of three uniform draws on [-1, 1].
double SumOfThreeCdf(double y) {
  if (y <= -3) return 0;
  if (y >= 3) return 1;
  if (y <= -1) return (y + 3) * (y + 3) * (y + 3) / 48;
  if (y >= 1) return 1 - (3 - y) * (3 - y) * (3 - y) / 48;
  return 0.5 + (3 * y - y * y * y / 3) / 8;
}
double SumOfThreeDensity(double y) {
  if (y <= -3 || y >= 3) return 0;
  if (y <= -1) return (y + 3) * (y + 3) / 16;
  if (y >= 1) return (3 - y) * (3 - y) / 16;
  return (3 - y * y) / 8;
}

// The market's best guess of the expected performances: the field's views pulled toward their
// mean by the share of their spread that the view error explains. Without it the runner with
// the luckiest view would be the favourite more often than it deserves and be overbet.
std::vector<int> ShrunkViews(const std::vector<int>& views) {
  if (views.size() < 2) return views;
  double mean = 0;
  for (int v : views) mean += v;
  mean /= static_cast<double>(views.size());
  double spread = 0;
  for (int v : views) spread += (v - mean) * (v - mean);
  spread /= static_cast<double>(views.size() - 1);
  const double kept = spread > 0 ? std::clamp((spread - kViewVariance) / spread, 0.3, 1.0) : 1.0;
  std::vector<int> shrunk;
  for (int v : views) shrunk.push_back(static_cast<int>(mean + (v - mean) * kept));
  return shrunk;
}

}  // namespace

std::vector<double> ModelWinChances(const std::vector<int>& views, int noise) {
  const size_t n = views.size();
  std::vector<double> chance(n, 0);
  if (n == 0) return chance;
  const int best = *std::max_element(views.begin(), views.end());
  // The winner beats every runner's worst day, so nobody wins below best - noise. Only + - * /
  // are used, which give the same bits on every platform.
  const double from = best - noise, width = 2.0 * noise / kIntegrationSteps;
  std::vector<double> cdf(n), density(n), before(n + 1), after(n + 1);
  for (int step = 0; step < kIntegrationSteps; ++step) {
    const double x = from + (step + 0.5) * width;
    for (size_t i = 0; i < n; ++i) {
      const double y = 3 * (x - views[i]) / noise;
      cdf[i] = SumOfThreeCdf(y);
      density[i] = SumOfThreeDensity(y) * 3 / noise;
    }
    before[0] = after[n] = 1;
    for (size_t i = 0; i < n; ++i) before[i + 1] = before[i] * cdf[i];
    for (size_t i = n; i > 0; --i) after[i - 1] = after[i] * cdf[i - 1];
    for (size_t i = 0; i < n; ++i) chance[i] += density[i] * before[i] * after[i + 1] * width;
  }
  double total = 0;
  for (double c : chance) total += c;
  if (total > 0) {
    for (double& c : chance) c /= total;
  }
  return chance;
}

namespace {

// Share of each pool paid back, per mille.
constexpr int kWinRate = 800;
constexpr int kBracketRate = 775;
constexpr int kQuinellaRate = 775;
constexpr int kQuinellaPlaceRate = 775;
constexpr int kExactaRate = 750;
constexpr int kTrioRate = 750;
constexpr int kTrifectaRate = 725;

// x^power for 0 < x <= 1 from series in + - * / only (and exact scaling by powers of two), so
// that every platform computes the same bits; std::pow may differ in the last place.
double Power(double x, double power) {
  int exponent = 0;
  const double mantissa = std::frexp(x, &exponent);  // x = mantissa * 2^exponent, [0.5, 1)
  const double z = (mantissa - 1) / (mantissa + 1);
  double term = z, log = 0;
  for (int k = 1; k < 60; k += 2, term *= z * z) log += term / k;
  constexpr double kLog2 = 0.69314718055994530942;
  const double y = power * (2 * log + exponent * kLog2);
  const double whole = std::floor(y / kLog2);
  const double rest = y - whole * kLog2;
  double sum = 1, factor = 1;
  for (int k = 1; k < 30; ++k) sum += (factor *= rest / k);
  return std::ldexp(sum, static_cast<int>(whole));
}

// Strengths for second and third place: the win chances raised to a power below 1, because a
// horse that did not win is more likely than its win chance says to be second or third behind a
// stronger one (the usual discount of the Harville orders).
constexpr double kSecondPower = 0.81;
constexpr double kThirdPower = 0.65;

std::vector<long long> Discounted(const std::vector<long long>& p, double power) {
  std::vector<double> strength;
  double total = 0;
  for (long long share : p) {
    strength.push_back(Power(static_cast<double>(share) / kScale, power));
    total += strength.back();
  }
  std::vector<long long> scaled;
  for (double s : strength)
    scaled.push_back(std::max(1LL, static_cast<long long>(s / total * kScale)));
  return scaled;
}

// The runners in the market and their win chances, with the chances of finishing orders built on
// them (discounted Harville).
struct Market {
  std::vector<int> runner;  // index into RaceOutcome::runners
  std::vector<long long> p, second, third;

  explicit Market(const RaceOutcome& race) {
    for (size_t i = 0; i < race.runners.size(); ++i) {
      if (race.runners[i].market > 0) {
        runner.push_back(static_cast<int>(i));
        p.push_back(race.runners[i].market);
      }
    }
    second = Discounted(p, kSecondPower);
    third = Discounted(p, kThirdPower);
  }
  int Size() const { return static_cast<int>(p.size()); }
  long long Pair(int i, int j) const {
    return p[size_t(i)] * second[size_t(j)] / std::max(1LL, kScale - second[size_t(i)]);
  }
  long long Triple(int i, int j, int l) const {
    const long long rest = kScale - third[size_t(i)] - third[size_t(j)];
    return rest <= 0 ? 0 : Pair(i, j) * third[size_t(l)] / rest;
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
  std::vector<size_t> starters;
  std::vector<int> views;
  for (size_t i = 0; i < race.runners.size(); ++i) {
    Runner& runner = race.runners[i];
    runner.market = 0;
    runner.winOdds = runner.placeLow = runner.placeHigh = runner.popularity = 0;
    if (!runner.Started()) continue;
    starters.push_back(i);
    views.push_back(runner.expected + random.Spread(kViewNoise));
  }
  const std::vector<double> chance = ModelWinChances(ShrunkViews(views), kMarketNoise);
  const double even =
      static_cast<double>(kLongshotMoney) / 1000 / static_cast<double>(chance.size());
  for (size_t k = 0; k < starters.size(); ++k) {
    const double share = chance[k] * (1000 - kLongshotMoney) / 1000 + even;
    race.runners[starters[k]].market = std::max(1LL, static_cast<long long>(share * kScale));
  }
  SetOdds(race);
}

void SetOdds(RaceOutcome& race) {
  const Market market(race);
  const int n = market.Size();
  for (int i = 0; i < n; ++i) {
    Runner& runner = race.runners[size_t(market.runner[size_t(i)])];
    // A single winner is paid exactly its odds: the win pool's rate over its share, cut to 10 yen.
    runner.winOdds =
        static_cast<int>(std::clamp(kWinRate * (kScale / 100) / runner.market, 10LL, 9999LL));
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

RaceOutcome OddsSnapshot(const RaceOutcome& race, int minutesToPost, SampleRandom& random) {
  RaceOutcome snapshot = race;
  const int swing = std::clamp(minutesToPost * 4, 20, 400);  // per mille of a runner's share
  long long total = 0;
  for (Runner& runner : snapshot.runners) {
    if (runner.market <= 0) continue;
    runner.market = std::max(1LL, runner.market * (1000 + random.Spread(swing)) / 1000);
    total += runner.market;
  }
  for (Runner& runner : snapshot.runners) {
    if (runner.market > 0) runner.market = std::max(1LL, runner.market * kScale / total);
  }
  SetOdds(snapshot);
  return snapshot;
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
    for (int b = a + 1; b < n; ++b) {
      // Three pairs of every trio are paid, so a pair's share of the pool is a third of its
      // chance of finishing in the first three.
      wide[pairAt(a, b)] /= 3;
      wideAll.push_back(wide[pairAt(a, b)]);
    }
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
