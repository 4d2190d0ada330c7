/*
 * Decides what each race of a day is and what kind of field it wants. PlanRace first looks for a
 * graded race in the slot and otherwise draws one by race number and month; both ways end in
 * Finish, which derives the remaining fields from those already set. FieldFor then turns the plan
 * into a request for horses, PlainerRace swaps the plan for a simpler one, and CarriedWeight sets
 * a runner's weight from the plan. The draws share one generator, so adding or reordering one
 * changes everything drawn after it.
 */
#include "sample/SampleProgram.h"

#include <algorithm>

#include "platform/ShiftJis.h"
#include "sample/SampleCourses.h"
#include "sample/SampleStakes.h"

namespace kv::sample {
namespace {

// Minutes after midnight of each race's start at the first course of the day.
constexpr int kStartMinutes[12] = {605, 635, 665, 695, 745, 775, 805, 835, 870, 905, 945, 980};
// Keeps the courses of a day from starting together: race 1 goes off at 10:05, 10:15 and 9:55.
constexpr int kSlotOffset[3] = {0, 10, -10};

// Race types 11 and 12 are for two- and three-year-olds alone, 13 takes three-year-olds and older,
// 14 leaves the three-year-olds out. They meet their elders from June on.
int OlderType(int month) { return month <= 5 ? 14 : 13; }
int JumpType(int month) { return month <= 5 ? 19 : 18; }
bool NewcomerSeason(int month) { return month >= 6 || month <= 3; }

// January to June gives 12 and September to December 11; in July and August both ages still have
// maiden races, so a draw decides.
int MaidenType(int month, SampleRandom& random) {
  const bool threeYearOlds = month <= 8;
  const bool twoYearOlds = month >= 7;
  if (threeYearOlds && twoYearOlds) return random.Chance(500) ? 11 : 12;
  return threeYearOlds ? 12 : 11;
}

// Races for one age are drawn for condition 5 alone: three-year-olds up to May, two-year-olds from
// August. June and July give 13 without a draw.
int WinnersType(int month, int condition, SampleRandom& random) {
  if (month <= 5) return condition == 5 && random.Chance(400) ? 12 : 14;
  if (condition == 5 && month >= 8 && random.Chance(250)) return 11;
  return 13;
}

// Jump races are settled first, then the grade, then the condition. Grades ' ' and 'E' have no
// case of their own, so a named race without a higher grade is paid by its condition.
int Prize(const RacePlan& plan) {
  if (plan.jump) {
    switch (plan.grade) {
      case 'F':
        return 660000;
      case 'G':
        return 560000;
      case 'H':
        return 390000;
      default:
        return plan.condition == 703 ? 79000 : 170000;
    }
  }
  switch (plan.grade) {
    case 'A':
      // The order matters: type 13 over 2400 or more and type 12 over exactly 2400 are picked out
      // before the general amount. Type 12 over 1600 gets 1100000.
      if (plan.raceType == 13 && plan.distance >= 2400) return 3000000;
      if (plan.raceType == 12 && plan.distance == 2400) return 2000000;
      return plan.raceType == 11 ? 650000 : 1100000;
    case 'B':
      return 570000;
    case 'C':
      return 380000;
    case 'L':
      return 240000;
    default:
      break;
  }
  switch (plan.condition) {
    case 701:
      return 70000;
    case 703:
      return 51000;
    case 5:
      return plan.raceType == 11 ? 72000 : 77000;
    case 10:
      return 102000;
    case 16:
      return 157000;
    default:
      return 220000;
  }
}

std::string Symbol(const RacePlan& plan, SampleRandom& random) {
  std::string symbol = "000";
  if (plan.jump) {
    symbol = random.Chance(500) ? "A00" : "000";
  } else if (plan.grade == 'A' || plan.grade == 'B' || plan.grade == 'C') {
    symbol = plan.raceType <= 12 ? "A04" : "N00";
  } else if (plan.condition == 701 || plan.condition == 703) {
    symbol = random.Chance(500) ? "A00" : "000";
  } else if (plan.condition == 999) {
    const char* choices[] = {"A00", "A04", "N00"};
    symbol = choices[random.Below(3)];
  } else {
    const char* choices[] = {"A00", "A03", "003", "A01"};
    symbol = choices[random.Below(4)];
  }
  // Replaces just the middle character, so "A04" becomes "A24"; `fillies` has to be settled before
  // this runs.
  if (plan.fillies) symbol[1] = '2';
  return symbol;
}

// Asked only when the plan has no weight type yet. The name must already be set, because among the
// older horses' ordinary races only a named one can become type 1.
int WeightType(const RacePlan& plan, SampleRandom& random) {
  if (plan.jump) return plan.condition == 703 ? 4 : 2;
  if (plan.condition == 701 || plan.condition == 703) return 3;
  if (plan.condition == 999) return random.Chance(300) ? 1 : 2;
  if (plan.raceType <= 12) return 3;
  return !plan.name.empty() && random.Chance(300) ? 1 : 4;
}

// A weighted draw in two passes: the first adds up the weights of the fitting layouts, the second
// walks them again and takes the roll off. With weights 3, 5 and 2, a roll of 4 passes the first,
// becomes 1 and lands on the second. Both passes must use the same test. If the weights add up to
// 0, the first fitting layout is taken; if nothing fits, the plan keeps its layout.
void PickLayout(RacePlan& plan, bool turf, int maxDistance, SampleRandom& random) {
  const auto& layouts = FlatLayouts();
  int total = 0;
  for (const Layout& layout : layouts) {
    if (layout.course == plan.course && IsTurf(layout.track) == turf &&
        layout.distance <= maxDistance) {
      total += layout.weight;
    }
  }
  int roll = random.Below(std::max(total, 1));
  for (size_t i = 0; i < layouts.size(); ++i) {
    const Layout& layout = layouts[i];
    if (layout.course != plan.course || IsTurf(layout.track) != turf ||
        layout.distance > maxDistance) {
      continue;
    }
    if (roll < layout.weight || total == 0) {
      plan.layout = static_cast<int>(i);
      plan.distance = layout.distance;
      plan.track = layout.track;
      return;
    }
    roll -= layout.weight;
  }
}

// The course must have at least one jump layout. The index stored here counts in JumpLayouts, so
// `plan.jump` has to be set for Finish to look in the right table.
void PickJumpLayout(RacePlan& plan, SampleRandom& random) {
  const auto& layouts = JumpLayouts();
  std::vector<int> own;
  for (size_t i = 0; i < layouts.size(); ++i) {
    if (layouts[i].course == plan.course) own.push_back(static_cast<int>(i));
  }
  plan.layout = own[size_t(random.Below(static_cast<int>(own.size())))];
  plan.distance = layouts[size_t(plan.layout)].distance;
  plan.track = layouts[size_t(plan.layout)].track;
}

void NameSpecial(RacePlan& plan, SampleRandom& random) {
  const CourseInfo& course = Course(plan.course);
  const int place = random.Below(10);
  const char* suffix = "特別";
  if (plan.condition >= 16) {
    const char* open[] = {"ステークス", "ステークス", "カップ", "賞"};
    suffix = open[random.Below(4)];
  }
  plan.name = Utf8ToSjis(std::string(course.places[place]) + suffix);
  // Course 5, place 3 gives 530, or 531 from condition 16 up, so the two kinds of name at one
  // place get different numbers.
  plan.specialNo = plan.course * 100 + place * 10 + (plan.condition >= 16 ? 1 : 0);
  // Leaves an 'L' alone, which is why the caller sets that grade before asking for a name.
  if (plan.grade == ' ') plan.grade = 'E';
}

// Needs the layout, track, condition, grade, name and `fillies` in place, as the values below are
// worked out from them. Race numbers run from 1 to 12.
void Finish(RacePlan& plan, const RaceSlot& slot, SampleRandom& random) {
  plan.recordTenths = plan.jump ? JumpLayouts()[size_t(plan.layout)].recordTenths
                                : FlatLayouts()[size_t(plan.layout)].recordTenths;
  plan.symbol = Symbol(plan, random);
  if (plan.weightType == 0) plan.weightType = WeightType(plan, random);
  plan.prize = Prize(plan);
  const int start = kStartMinutes[plan.raceNo - 1] + kSlotOffset[std::min(slot.slot, 2)];
  // Clock digits, not minutes: race 9 at the second course is 870 + 10 = 880 minutes, which
  // becomes 1440.
  plan.startTime = start / 60 * 100 + start % 60;
  if (!plan.jump && IsTurf(plan.track)) {
    const int day = slot.course.day;
    plan.courseKind = day <= 4 ? "A " : day <= 8 ? "B " : "C ";
  } else {
    plan.courseKind = "  ";
  }
}

void PlanFlat(RacePlan& plan, int condition, int raceType, int turfShare, SampleRandom& random) {
  plan.condition = condition;
  plan.raceType = raceType;
  const int maxDistance = raceType == 11 ? 2000 : raceType == 12 ? 2400 : 3600;
  PickLayout(plan, random.Chance(turfShare), maxDistance, random);
}

}  // namespace

RacePlan PlanRace(const RaceSlot& slot, SampleRandom& random) {
  RacePlan plan;
  plan.course = slot.course.course;
  // The first digit is made a string so that the second is appended to it; two plain chars would
  // be added as numbers. Course 5 gives "05".
  plan.courseCode = std::string(1, char('0' + plan.course / 10)) + char('0' + plan.course % 10);
  plan.raceNo = slot.raceNo;
  const int month = slot.month;
  const bool hokkaido = plan.course <= 2;
  const int turfShare = hokkaido ? 600 : 500;

  if (const Stakes* stakes =
          FindStakes(plan.course, slot.day.weekend, slot.day.weekdayCode, slot.raceNo)) {
    plan.name = Utf8ToSjis(stakes->name);
    plan.bracket = Utf8ToSjis(stakes->bracket);
    plan.grade = stakes->grade;
    plan.raceType = stakes->raceType;
    plan.condition = 999;
    plan.fillies = stakes->fillies;
    plan.weightType = stakes->weightType;
    // The founding year counts as the first running: founded in 1990, the 2024 race is the 35th.
    plan.running = std::clamp(slot.year - stakes->founded + 1, 1, 999);
    plan.distance = stakes->distance;
    plan.track = stakes->track;
    plan.jump = stakes->track >= 51;
    plan.layout = plan.jump ? FindJumpLayout(plan.course, plan.distance, plan.track)
                            : FindFlatLayout(plan.course, plan.distance, plan.track);
    // The race's place in the graded list, which holds only while FindStakes returns a pointer
    // into that same list.
    plan.specialNo = 1000 + static_cast<int>(stakes - GradedStakes().data());
    Finish(plan, slot, random);
    return plan;
  }

  const int r = slot.raceNo;
  const bool jumpCourse = Course(plan.course).jumps;
  // Race 4 can be a jump maiden and race 8 an open jump race, at courses with jumps. When the draw
  // fails, the race goes on to the flat branches below.
  if ((r == 4 && jumpCourse && random.Chance(380)) || (r == 8 && jumpCourse && random.Chance(80))) {
    plan.jump = true;
    plan.raceType = JumpType(month);
    plan.condition = r == 4 ? 703 : 999;
    PickJumpLayout(plan, random);
  } else if (r <= 3 || r == 4 || (r == 5 && !NewcomerSeason(month))) {
    const bool newcomers = r == 3 && NewcomerSeason(month) && random.Chance(300);
    if (newcomers) {
      PlanFlat(plan, 701, month >= 6 ? 11 : 12, 600, random);
    } else {
      PlanFlat(plan, 703, MaidenType(month, random), 450, random);
    }
  } else if (r == 5) {
    // Reached only in the newcomer season, so the months before June here are January to March,
    // when the newcomers are three years old.
    PlanFlat(plan, 701, month >= 6 ? 11 : 12, 600, random);
  } else if (r == 6 && month >= 6 && random.Chance(400)) {
    PlanFlat(plan, 701, 11, 600, random);
  } else if (r == 6 && random.Chance(250)) {
    // Drawn only after the newcomer draw has failed or did not apply; if this fails too, race 6
    // becomes a one-win race like race 7.
    PlanFlat(plan, 703, MaidenType(month, random), 450, random);
  } else if (r <= 7) {
    PlanFlat(plan, 5, WinnersType(month, 5, random), turfShare, random);
  } else if (r == 8) {
    const int condition = random.Chance(700) ? 5 : 10;
    PlanFlat(plan, condition, WinnersType(month, condition, random), turfShare, random);
  } else if (r == 9) {
    const int condition = random.Chance(450) ? 10 : 5;
    PlanFlat(plan, condition, WinnersType(month, condition, random), turfShare, random);
    if (random.Chance(500)) NameSpecial(plan, random);
  } else if (r == 10) {
    const int condition = random.Chance(400) ? 16 : 10;
    PlanFlat(plan, condition, WinnersType(month, condition, random), turfShare, random);
    if (random.Chance(800)) NameSpecial(plan, random);
  } else if (r == 11) {
    const bool mainCourse = slot.slot < 2;
    // The main race is open at the first two courses; from the third on it may drop to condition
    // 16, which then skips the age and 'L' draws.
    const int condition = !mainCourse && random.Chance(500) ? 16 : 999;
    int raceType = OlderType(month);
    if (condition == 999 && month <= 6 && random.Chance(250)) raceType = 12;
    if (condition == 999 && month >= 7 && random.Chance(200)) raceType = 11;
    PlanFlat(plan, condition, raceType, 600, random);
    if (condition == 999 && random.Chance(350)) plan.grade = 'L';
    NameSpecial(plan, random);
  } else {
    const int condition = random.Chance(550) ? 5 : 10;
    PlanFlat(plan, condition, WinnersType(month, condition, random), turfShare, random);
  }
  // Leaves flat races of conditions 701, 703 and 5. It comes before Finish because the symbol
  // depends on it.
  if (!plan.jump && plan.condition != 999 && plan.condition != 10 && plan.condition != 16 &&
      random.Chance(170)) {
    plan.fillies = true;
  }
  Finish(plan, slot, random);
  return plan;
}

// Attempt 1 gives condition 5 and attempt 2 condition 10, both on the flat for older horses. The
// plan is rebuilt from nothing, so jump, grade, name and `fillies` are gone; the race number and
// course code are saved first because the reset wipes them. After attempt 2 it returns false and
// leaves the plan untouched.
bool PlainerRace(RacePlan& plan, const RaceSlot& slot, int attempt, SampleRandom& random) {
  if (attempt > 2) return false;
  const int raceNo = plan.raceNo;
  const std::string courseCode = plan.courseCode;
  plan = RacePlan{};
  plan.course = slot.course.course;
  plan.courseCode = courseCode;
  plan.raceNo = raceNo;
  const int condition = attempt == 1 ? 5 : 10;
  PlanFlat(plan, condition, OlderType(slot.month), 500, random);
  Finish(plan, slot, random);
  return true;
}

FieldRequest FieldFor(const RacePlan& plan, const RaceSlot& slot, SampleRandom& random) {
  FieldRequest request;
  request.day = DaySerial(slot.day.date);
  request.fillies = plan.fillies;
  request.jump = plan.jump;
  request.turf = IsTurf(plan.track);
  request.distance = plan.distance;
  request.region = Course(plan.course).region;
  request.byAbility = plan.condition == 999;
  const int cap = plan.jump ? 14 : plan.course <= 3 ? 16 : 18;
  const int roll = random.Below(1000);
  int count = roll < 45    ? random.Between(5, 9)
              : roll < 300 ? random.Between(10, 13)
              : roll < 550 ? random.Between(14, 15)
                           : random.Between(16, 18);
  // Graded and 'L' races replace the drawn count with a nearly full field: 16 to 18 where the cap
  // is 18. Elsewhere a draw above the cap is cut to it, so 16 to 18 all become 16 at courses 1 to
  // 3.
  if (plan.grade != ' ' && plan.grade != 'E') count = cap - random.Below(3);
  request.count = std::min(count, cap);
  if (plan.jump) {
    request.buckets = {plan.condition == 703 ? HorsePool::kJumpMaidenBucket
                                             : HorsePool::kJumpWinnerBucket};
    return request;
  }
  std::vector<int> ages;
  switch (plan.raceType) {
    case 11:
      ages = {0};
      break;
    case 12:
      ages = {1};
      break;
    case 13:
      ages = {1, 2};
      break;
    default:
      ages = {2};
  }
  std::vector<int> classes;
  switch (plan.condition) {
    case 701:
      classes = {kUnraced};
      break;
    case 703:
      classes = {kMaiden, kUnraced};
      break;
    case 5:
      classes = {kOneWin};
      // From September, three-year-olds and older without a win may also run against the one-win
      // horses.
      if (slot.month >= 9 && plan.raceType == 13) classes.push_back(kMaiden);
      break;
    case 10:
      classes = {kTwoWins};
      break;
    case 16:
      classes = {kThreeWins};
      break;
    default:
      classes = plan.raceType <= 12 ? std::vector<int>{kOneWin, kTwoWins, kThreeWins, kOpen}
                                    : std::vector<int>{kOpen, kThreeWins};
  }
  // Every age is paired with every class: an open race of type 13 asks for four buckets, two
  // classes for each of two ages.
  for (int age : ages) {
    for (int horseClass : classes) request.buckets.push_back(HorsePool::Bucket(age, horseClass));
  }
  return request;
}

// Jump weights depend on age and sex alone. On the flat a base by age is adjusted by weight type:
// a five-year-old of sex 2 with three wins under type 2 carries 570 + 15 - 20 = 565.
int CarriedWeight(const RacePlan& plan, const Horse& horse, int year, int month) {
  const int age = horse.Age(year);
  const int fillyAllowance = horse.sex == 2 ? 20 : 0;
  if (plan.jump) return (age == 3 ? 590 : 600) - fillyAllowance;
  int base = 570;
  if (age == 2) base = 550;
  // Three-year-olds against their elders get the most relief from July to September and less from
  // October.
  if (age == 3) base = plan.raceType == 12 || month <= 6 ? 560 : (month <= 9 ? 540 : 550);
  if (plan.weightType == 1) {
    // Each full 25 points of ability above 400 add 5, the integer divisions dropping the rest:
    // ability 633 gives 545. This replaces the base by age and takes no allowance off for sex.
    return std::clamp(500 + (horse.ability - 400) / 5 / 5 * 5, 480, 590);
  }
  if (plan.weightType == 2) base += std::min(horse.wins, 6) * 5;
  if (plan.weightType == 3 && age == 2) base = 550;
  return base - fillyAllowance;
}

}  // namespace kv::sample
