/*
 * Simulates one race, writing its results into the RaceOutcome it is given. RunRace() calls the
 * helpers in a fixed order: performances and troubles decide who arrives and in what order,
 * arrivals get times, times give finishing positions and laps, and those shape the gaps, running
 * orders and lanes. Each step reads fields that an earlier one filled, so the order matters.
 * DrawNumbers() and ExpectedPerformance() serve to prepare the field beforehand.
 */
#include "sample/SampleRace.h"

#include <algorithm>

#include "sample/SampleCourses.h"

namespace kv::sample {
namespace {

// Tenths of a per mille that the going adds to every time: wet turf is slower, wet dirt faster.
constexpr int kTurfGoing[] = {0, 100, 220, 350};
constexpr int kDirtGoing[] = {0, -40, -80, -110};
// Picked by the turf code as well: 330 for code 3 makes a jump race 3.3 percent slower.
constexpr int kJumpGoing[] = {0, 150, 330, 500};

// Chances per 10,000 runners of abnormality codes 1-6: scratched, excluded at the start,
// excluded from the race, stopped, disqualified, remounted.
constexpr int kFlatTroubles[] = {17, 15, 2, 15, 2, 1};
constexpr int kJumpTroubles[] = {20, 15, 5, 500, 5, 60};

// Points for age, nearly continuous across New Year: a two-year-old reaches -12 in December and
// starts January as a three-year-old at -10. The peak is 25 at age five.
int GrowthFor(int age, int month) {
  switch (age) {
    case 2:
      return -60 + month * 4;
    case 3:
      return -12 + month * 2;
    case 4:
      return 20;
    case 5:
      return 25;
    case 6:
      return 15;
    case 7:
      return 0;
    default:
      return age < 2 ? -80 : -20;
  }
}

// One roll per runner is compared with the chances laid end to end. On the flat 0-16 gives code 1,
// 17-31 code 2, 32-33 code 3, 34-48 code 4, 49-50 code 5, 51 code 6, and anything higher no
// trouble.
void DrawTroubles(RaceOutcome& race, SampleRandom& random) {
  const int* chances = race.plan.jump ? kJumpTroubles : kFlatTroubles;
  for (Runner& runner : race.runners) {
    int roll = random.Below(10000);
    runner.abnormality = 0;
    for (int code = 1; code <= 6; ++code) {
      if (roll < chances[code - 1]) {
        runner.abnormality = code;
        break;
      }
      roll -= chances[code - 1];
    }
  }
  // A race needs a field at the finish: with fewer than three arrivals the troubles are undone.
  const auto arriving =
      std::count_if(race.runners.begin(), race.runners.end(),
                    [](const Runner& r) { return r.abnormality == 0 || r.abnormality >= 5; });
  // RunRace() reads the first arrival without a check; clearing the codes makes every runner
  // arrive, so a field that isn't empty has one.
  if (arriving < 3) {
    for (Runner& runner : race.runners) runner.abnormality = 0;
  }
}

// Arrival order: the best performances first, a remounted runner after everyone else.
std::vector<Runner*> ArrivalOrder(RaceOutcome& race) {
  // The pointers lead into race.runners, so that vector must not grow or be reordered while the
  // list is in use.
  std::vector<Runner*> arrived;
  for (Runner& runner : race.runners) {
    if (runner.abnormality == 0 || runner.abnormality >= 5) arrived.push_back(&runner);
  }
  std::stable_sort(arrived.begin(), arrived.end(), [](const Runner* a, const Runner* b) {
    const bool aLate = a->abnormality == 6;
    const bool bLate = b->abnormality == 6;
    if (aLate != bLate) return bLate;
    if (a->perf != b->perf) return a->perf > b->perf;
    return a->horseNo < b->horseNo;
  });
  // Runners left out keep arrival 0, which is what Arrived() tests from here on.
  for (size_t i = 0; i < arrived.size(); ++i) arrived[i]->arrival = static_cast<int>(i) + 1;
  return arrived;
}

// Stretches the layout's record by performance, going and length, all in parts per 10,000, then
// shifts a JRA field so that its winner fits the record. Going codes must be 1-4, since they index
// the tables.
void SetTimes(RaceOutcome& race, const std::vector<Runner*>& arrived, const DayGoing& going,
              SampleRandom& random) {
  const RacePlan& plan = race.plan;
  int adjust = 0;
  if (plan.jump) {
    adjust = kJumpGoing[going.turf - 1] + going.turfVariant;
  } else if (IsTurf(plan.track)) {
    adjust = kTurfGoing[going.turf - 1] + going.turfVariant;
  } else {
    adjust = kDirtGoing[going.dirt - 1] + going.dirtVariant;
  }
  // Longer races are run further off record pace, on dirt more than on turf.
  const int lengthTerm = plan.jump            ? 0
                         : IsTurf(plan.track) ? (plan.distance - 1400) / 10
                                              : (plan.distance - 1200) / 4;
  const long long record = plan.recordTenths;
  int previous = 0;
  for (Runner* runner : arrived) {
    if (runner->abnormality == 6) {
      runner->time = previous + random.Between(30, 150);
    } else {
      // A perf of 1000 gives 1120 - 1300 = -180, and no performance gets below -300. The length
      // term at 2400 m is 100 on turf and 300 on dirt.
      const int slowness = std::max(-300, 1120 - runner->perf * 13 / 10) + adjust + lengthTerm;
      // Adding 5000 rounds to the nearest tenth: record 930 with slowness 150 gives 9444500 /
      // 10000 = 944.
      runner->time = static_cast<int>((record * (10000 + slowness) + 5000) / 10000);
      runner->time = std::max(runner->time, previous);
    }
    previous = runner->time;
  }
  if (plan.layout < 0) return;  // races outside the JRA keep no records here
  // Against the layout's record: a time at or under it is a new record only now and then;
  // otherwise the field is as fast as the record allows.
  const int winner = arrived.front()->time;
  int target = winner;
  if (winner <= plan.recordTenths) {
    if (random.Chance(250)) {
      // With a record of 930 and a winner at 925 the new time is 927 to 929. A winner that only
      // equals the record gets one tenth less, so a new record is always a faster time.
      target = plan.recordTenths -
               std::min(random.Between(1, 3), std::max(1, plan.recordTenths - winner));
      race.newRecord = true;
      race.plan.recordTenths = target;
    } else {
      target = plan.recordTenths + random.Between(1, 4);
    }
  }
  // One shift for everyone keeps the gaps between the runners.
  for (Runner* runner : arrived) runner->time += target - winner;
}

void SetFinishes(const std::vector<Runner*>& arrived, SampleRandom& random) {
  // A rare dead heat: two neighbours at the line get the same time and the same position.
  const int count = static_cast<int>(arrived.size());
  if (count >= 3 && random.Chance(4)) {
    // k is the arrival position of the first of the pair; the limit of count - 1 keeps its
    // neighbour inside the list.
    const int k = random.Chance(333) ? 1 : random.Between(2, std::min(8, count - 1));
    Runner* first = arrived[static_cast<size_t>(k - 1)];
    Runner* second = arrived[static_cast<size_t>(k)];
    if (first->abnormality == 0 && second->abnormality == 0) {
      // The second runner's time is lowered, so a winning time already fitted to the record stays
      // as it is.
      second->time = first->time;
      first->deadHeat = second->deadHeat = true;
    }
  }
  int placed = 0;
  const Runner* previous = nullptr;
  for (Runner* runner : arrived) {
    // Leaving it out of placed moves the runners behind up one position, while arrival still tells
    // the order at the line.
    if (runner->abnormality == 5) {
      runner->finish = 0;  // disqualified: crossed the line, has no position
      continue;
    }
    // A dead heat for second gives 1, 2, 2, 4: the partner copies the position, but placed counts
    // both.
    runner->finish =
        (runner->deadHeat && previous && previous->deadHeat && previous->time == runner->time)
            ? previous->finish
            : placed + 1;
    ++placed;
    previous = runner;
  }
}

// Splits the winner's time into 200 m laps with any odd length first: 1700 m makes nine laps, the
// first of 100 m. Each lap's share is its length times a weight, a lower weight meaning a faster
// lap. The distance must be over 600 m, because the four-lap sums need four laps.
void SetLaps(RaceOutcome& race, int winnerTime, SampleRandom& random) {
  const int distance = race.plan.distance;
  const int count = (distance + 199) / 200;
  const int firstSegment = distance % 200 == 0 ? 200 : distance % 200;
  const int pace = random.Below(10);  // 0-2 fast, 3-6 even, 7-9 slow
  // Dirt races go off faster and finish slower than turf races.
  const bool dirt = !IsTurf(race.plan.track);
  const int early = (pace < 3 ? -20 : pace < 7 ? 0 : 25) - (dirt ? 15 : 0);
  const int middle = pace < 3 ? -10 : pace < 7 ? 10 : 30;
  const int late = (pace < 3 ? 35 : pace < 7 ? 0 : -30) + (dirt ? 60 : 0);
  const int lastShape[3] = {985, 975, 1010};
  std::vector<long long> weights(static_cast<size_t>(count));
  long long sum = 0;
  for (int j = 0; j < count; ++j) {
    const int segment = j == 0 ? firstSegment : 200;
    // Spread() is drawn for each lap even if the weight is replaced below, so the number of draws
    // depends on the lap count alone.
    int weight = 1000 + middle + random.Spread(15);
    if (j >= count - 3) {
      weight = lastShape[j - (count - 3)] + late;
    } else if (j == 0) {
      weight = firstSegment == 200 ? 1085 : 1160;
    } else if (j <= 2) {
      weight = 955 + early;
    }
    weights[static_cast<size_t>(j)] = static_cast<long long>(segment) * weight;
    sum += weights[static_cast<size_t>(j)];
  }
  int total = 0;
  for (int j = 0; j < count; ++j) {
    // Rounding down means the laps can fall short of the winner's time but not exceed it; the loop
    // below hands out the rest.
    race.laps[static_cast<size_t>(j)] =
        static_cast<int>(winnerTime * weights[static_cast<size_t>(j)] / sum);
    total += race.laps[static_cast<size_t>(j)];
  }
  // The laps add up to the winner's time exactly; the rounding goes to the middle of the race.
  for (int j = count / 2; total < winnerTime; j = (j + 1) % count) {
    ++race.laps[static_cast<size_t>(j)];
    ++total;
  }
  const auto& laps = race.laps;
  race.first3F = laps[0] + laps[1] + laps[2];
  race.first4F = race.first3F + laps[3];
  race.last3F = laps[size_t(count - 1)] + laps[size_t(count - 2)] + laps[size_t(count - 3)];
  race.last4F = race.last3F + laps[size_t(count - 4)];
}

int StyleDeficit(int style, SampleRandom& random) {
  switch (style) {
    case 1:
      return random.Between(0, 4);
    case 2:
      return random.Between(3, 12);
    case 3:
      return random.Between(10, 22);
    default:
      return random.Between(18, 35);
  }
}

// Gap to the leader in tenths, x metres after the start: constant up to the first measuring point,
// then linear to 600 m out, then linear to the line. With first at 300, the turn at 1400, early 20
// and turn 10, x = 850 gives 20 - 5 = 15.
int DeficitAt(const Runner& runner, int x, const RaceOutcome& race) {
  const int distance = race.plan.distance;
  const int first = PointPosition(distance, race.points, race.points);
  const int turnPoint = distance - 600;
  if (x <= first) return runner.early;
  if (x <= turnPoint) {
    return runner.early + (runner.turn - runner.early) * (x - first) / (turnPoint - first);
  }
  // A runner that stopped has no gap at the line, so it keeps the one from 600 m out.
  const int end = runner.Arrived() ? runner.behind : runner.turn;
  return runner.turn + (end - runner.turn) * (x - turnPoint) / (distance - turnPoint);
}

void SetRunning(RaceOutcome& race, int winnerTime, SampleRandom& random) {
  const int distance = race.plan.distance;
  for (Runner& runner : race.runners) {
    if (!runner.Started()) continue;
    if (random.Chance(250)) runner.style = std::clamp(runner.style + random.Between(-1, 1), 1, 4);
    // The factor is 1 at 1600 m; at 2400 m a deficit of 12 becomes 16.
    runner.early = StyleDeficit(runner.style, random) * (distance + 800) / 2400;
    runner.turn = std::max(0, runner.early * 60 / 100 + random.Spread(5));
    runner.behind = runner.Arrived() ? runner.time - winnerTime : 0;
    // Points count back from the finish, so staying below race.points leaves the runner a position
    // at the first point passed.
    if (runner.abnormality == 4) runner.stopPoint = random.Between(1, race.points - 1);
  }
  int leaderAtTurn = 1 << 30;
  for (const Runner& runner : race.runners) {
    if (runner.Arrived()) leaderAtTurn = std::min(leaderAtTurn, runner.turn);
  }
  // Jump races have no laps, so their closing time comes from the average speed.
  const int raceLast3F =
      race.plan.jump ? winnerTime * 600 / distance + random.Between(-10, 20) : race.last3F;
  const int fourthLast =
      race.plan.jump ? winnerTime * 200 / distance : race.laps[size_t((distance + 199) / 200 - 4)];
  // Gaps 600 m out count from the leader there; a runner that made up more than 2.5 s in the
  // straight would be implausible, so it was that much closer.
  for (Runner& runner : race.runners) {
    if (!runner.Started()) continue;
    runner.turn = std::max(0, runner.turn - leaderAtTurn);
    if (!runner.Arrived()) continue;
    runner.turn = std::min(runner.turn, runner.behind + 25);
    // If the race's last 600 m took 350, a runner 12 behind there and 5 behind at the line needed
    // 343.
    runner.last3F = raceLast3F + runner.behind - runner.turn;
    runner.last4F = runner.last3F + fourthLast + random.Between(0, 4);
  }
}

void SetPositions(RaceOutcome& race, SampleRandom& random) {
  const int size = static_cast<int>(race.runners.size());
  const bool straight = race.plan.track == 10;
  for (int p = 1; p <= race.points; ++p) {
    const size_t at = static_cast<size_t>(p - 1);
    struct Place {
      Runner* runner;
      int value;
    };
    std::vector<Place> places;
    for (Runner& runner : race.runners) {
      runner.order[at] = 0;
      runner.lane[at] = 0;
      if (p == 1) {
        if (runner.Arrived()) runner.order[at] = runner.arrival;
        continue;
      }
      if (!runner.Started() || (runner.abnormality == 4 && p <= runner.stopPoint)) continue;
      const int x = PointPosition(race.plan.distance, race.points, p);
      // Noise of up to 8 either way on gaps scaled by 10 can swap runners one tenth apart, but not
      // two tenths apart.
      places.push_back({&runner, DeficitAt(runner, x, race) * 10 + random.Spread(8)});
    }
    std::stable_sort(places.begin(), places.end(), [](const Place& a, const Place& b) {
      if (a.value != b.value) return a.value < b.value;
      const int aArrival = a.runner->Arrived() ? a.runner->arrival : 99;
      const int bArrival = b.runner->Arrived() ? b.runner->arrival : 99;
      return aArrival < bArrival;
    });
    for (size_t i = 0; i < places.size(); ++i)
      places[i].runner->order[at] = static_cast<int>(i) + 1;
    for (Runner& runner : race.runners) {
      const int order = runner.order[at];
      if (order == 0) continue;
      int lane = 0;
      if (straight) {
        lane = random.Between(1, 8);
      } else {
        lane = order <= 2   ? 1 + random.Below(2)
               : order <= 6 ? 1 + random.Below(3)
                            : random.Between(1, 4);
        if ((p == 2 || p == 3) && runner.style >= 3 && order > 4) lane += random.Between(1, 3);
        if (size > 14) lane += random.Below(2);
      }
      runner.lane[at] = std::clamp(lane, 1, 8);
    }
  }
}

}  // namespace

int RaceOutcome::Starters() const {
  return static_cast<int>(
      std::count_if(runners.begin(), runners.end(), [](const Runner& r) { return r.Started(); }));
}

int RaceOutcome::Finishers() const {
  return static_cast<int>(
      std::count_if(runners.begin(), runners.end(), [](const Runner& r) { return r.Arrived(); }));
}

// With 18 horses, base is 2 and larger is 2: brackets 1-6 hold two and 7-8 hold three, so horse 13
// is the first in bracket 7.
int BracketOf(int horseNo, int fieldSize) {
  if (fieldSize <= 8) return horseNo;
  const int base = fieldSize / 8;
  const int larger = fieldSize % 8;  // the last brackets take one horse more
  int first = 1;
  for (int bracket = 1; bracket <= 8; ++bracket) {
    const int size = base + (bracket > 8 - larger ? 1 : 0);
    if (horseNo < first + size) return bracket;
    first += size;
  }
  return 8;
}

// Shuffles the vector and numbers it in its new order, so horse n sits at index n - 1. Pointers
// taken earlier then refer to other runners.
void DrawNumbers(std::vector<Runner>& runners, SampleRandom& random) {
  for (size_t i = runners.size(); i > 1; --i) {
    std::swap(runners[i - 1], runners[static_cast<size_t>(random.Below(static_cast<int>(i)))]);
  }
  const int size = static_cast<int>(runners.size());
  for (int i = 0; i < size; ++i) {
    runners[static_cast<size_t>(i)].horseNo = i + 1;
    runners[static_cast<size_t>(i)].bracket = BracketOf(i + 1, size);
  }
}

// Each 10 m away from the best distance costs one point: 2000 m for a 1600 m horse is -40. Jump
// races ignore surface and distance, and count only half the ability.
int ExpectedPerformance(const Horse& horse, const RacePlan& plan, int year, int month,
                        int jockeySkill) {
  const int growth = GrowthFor(horse.Age(year), month);
  if (plan.jump) return horse.ability / 2 + horse.jumpSkill * 2 + growth + jockeySkill;
  const int surface = IsTurf(plan.track) ? horse.turf : horse.dirt;
  const int distance = -std::abs(plan.distance - horse.bestDistance) / 10;
  return horse.ability + growth + surface + distance + jockeySkill;
}

int PointPosition(int distance, int points, int p) {
  if (p <= 1) return distance;
  if (p == 2) return distance - 400;
  if (p == 3) return distance - 700;
  if (points == 4) return std::max(200, distance - 900);
  if (points == 7) {
    const int share[] = {0, 0, 0, 0, 50, 35, 25, 15};
    return distance * share[p] / 100;
  }
  const int share[] = {0, 0, 0, 0, 67, 60, 53, 46, 39, 32, 25, 18, 12, 6};
  const int x = distance * share[p] / 100;
  // Keeps point 4 ahead of point 3 on shorter courses: at 2400 m 67 percent is 1608, but 1600 is
  // used.
  return p == 4 ? std::min(x, distance - 800) : x;
}

void RunRace(RaceOutcome& race, const DayGoing& going, SampleRandom& random) {
  race.points = MeasuringPoints(race.plan.distance);
  for (Runner& runner : race.runners) runner.perf = runner.expected + random.Spread(230);
  DrawTroubles(race, random);
  const std::vector<Runner*> arrived = ArrivalOrder(race);
  SetTimes(race, arrived, going, random);
  SetFinishes(arrived, random);
  const int winnerTime = arrived.front()->time;
  if (!race.plan.jump) SetLaps(race, winnerTime, random);
  SetRunning(race, winnerTime, random);
  SetPositions(race, random);
  const int prizeShare[] = {100, 40, 25, 15, 10};
  // Prizes follow finish, not arrival, so a disqualified runner gets nothing and those behind it
  // are paid for their improved positions.
  for (Runner& runner : race.runners) {
    runner.prize = runner.finish >= 1 && runner.finish <= 5
                       ? race.plan.prize * prizeShare[runner.finish - 1] / 100
                       : 0;
  }
}

}  // namespace kv::sample
