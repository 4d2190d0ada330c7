// Results of the sample: every field the program reads holds a valid value, and the values agree
// with each other the way real results do (laps, times, positions, records, odds, payouts).

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

#include "SampleReader.h"

namespace kv::test {
namespace {

using Race = ResultRace;
const std::map<std::string, Race>& Races() { return SharedResults(); }
bool IsJump(const std::string& ra) { return IsJumpRace(ra); }

// The full-width space in Shift-JIS.
const std::string kWideBlank = "\x81\x40";

// Steps through the text in pairs of bytes, as a wide character takes two. A pair of plain spaces
// counts as blank as well, and a single byte left at the end is not looked at.
bool BlankText(const std::string& text) {
  for (size_t i = 0; i + 1 < text.size(); i += 2) {
    if (text.substr(i, 2) != kWideBlank && text.substr(i, 2) != "  ") return false;
  }
  return true;
}

// The JRA rule for brackets: up to eight runners one each, then the last brackets take two and
// (17 and 18 runners) three.
int Bracket(int horseNo, int runners) {
  if (runners <= 8) return horseNo;
  // All brackets get base runners and the last `larger` ones get one more. Ten runners give 1 and
  // 2, so brackets 7 and 8 hold two; 17 give 2 and 1, so bracket 8 holds three.
  const int base = runners / 8, larger = runners % 8;
  int first = 1;
  for (int bracket = 1; bracket <= 8; ++bracket) {
    const int size = base + (bracket > 8 - larger ? 1 : 0);
    // `first` is the lowest horse number of the bracket, so the first bracket that ends at or
    // after the horse is its own.
    if (horseNo < first + size) return bracket;
    first += size;
  }
  return 8;
}

// The layouts of the standard-time table (course, distance, track code); races may also use a
// few long turf layouts and the jump courses.
const std::set<std::string> kStandardLayouts = {
    "01100024", "01120017", "01150017", "01170024", "01180017", "01200017", "01240024", "01260017",
    "02100017", "02100024", "02120017", "02170024", "02180017", "02200017", "02240024", "02260017",
    "03100017", "03100024", "03115024", "03120017", "03170017", "03170024", "03180017", "03200017",
    "03240024", "03260017", "04100010", "04120011", "04120023", "04140011", "04160012", "04180012",
    "04180023", "04200011", "04200012", "04220011", "04240011", "04250023", "05130023", "05140011",
    "05140023", "05160011", "05160023", "05180011", "05200011", "05210023", "05230011", "05240011",
    "05240023", "05250011", "05340011", "06120018", "06120024", "06160018", "06180017", "06180024",
    "06200017", "06220018", "06240024", "06250017", "06250024", "06360021", "07120011", "07120023",
    "07140011", "07140023", "07160011", "07180023", "07190023", "07200011", "07220011", "07250023",
    "08120017", "08120024", "08140017", "08140018", "08140024", "08160017", "08160018", "08180018",
    "08180024", "08190024", "08200017", "08220018", "08240018", "08300018", "08320018", "09120017",
    "09120024", "09140017", "09140024", "09160018", "09180018", "09180024", "09200017", "09200024",
    "09220017", "09240018", "09300017", "10100024", "10120017", "10170017", "10170024", "10180017",
    "10200017", "10240024", "10260017"};
const std::set<std::string> kOtherLayouts = {"07300011", "09260018", "09320020"};

// Course, distance and track code in eight digits, the form of the layout tables above: course 05,
// 1600 m and track 11 give 05160011. The record-time test uses it as its key too.
std::string CourseKey(const std::string& ra) {
  return Cut(ra, 20, 2) + Cut(ra, 698, 4) + Cut(ra, 706, 2);
}

TEST(SampleResults, RaceFieldsHoldValidValues) {
  // A set drops duplicates silently, so the count shows a layout that was typed twice or left out.
  ASSERT_EQ(kStandardLayouts.size(), 107u);
  const std::set<int> raceTypes = {11, 12, 13, 14, 18, 19};
  const std::set<int> conditions = {701, 703, 5, 10, 16, 999};
  std::map<std::string, int> layoutsUsed;
  int named = 0;
  for (const auto& [key, race] : Races()) {
    const std::string& ra = race.ra;
    ASSERT_FALSE(ra.empty()) << "runners without a race: " << key;
    EXPECT_GE(Number(ra, 20, 2), 1);
    EXPECT_LE(Number(ra, 20, 2), 10);
    EXPECT_GE(Number(ra, 22, 2), 1);
    EXPECT_GE(Number(ra, 24, 2), 1);
    EXPECT_LE(Number(ra, 24, 2), 13);
    EXPECT_GE(Number(ra, 26, 2), 1);
    EXPECT_LE(Number(ra, 26, 2), 12);
    // Single characters are read by index, which is one less than the position: ra[27] is position
    // 28.
    EXPECT_NE(std::string("123").find(ra[27]), std::string::npos) << "weekday";
    EXPECT_EQ(raceTypes.count(Number(ra, 617, 2)), 1u) << key;
    EXPECT_EQ(conditions.count(Number(ra, 635, 3)), 1u) << key;
    EXPECT_NE(std::string(" ABCEFGHL").find(ra[614]), std::string::npos) << key;
    EXPECT_NE(std::string("0ABCDEFGHIJKLMN").find(ra[618]), std::string::npos) << key;
    EXPECT_NE(std::string("01234").find(ra[619]), std::string::npos) << key;
    EXPECT_NE(std::string("01234").find(ra[620]), std::string::npos) << key;
    EXPECT_GE(Number(ra, 622, 1), 1);
    EXPECT_LE(Number(ra, 622, 1), 4);
    const int track = Number(ra, 706, 2);
    EXPECT_TRUE((track >= 10 && track <= 29) || (track >= 51 && track <= 59)) << key;
    if (IsJump(ra)) {
      EXPECT_GE(Number(ra, 617, 2), 18) << key;
    } else {
      ++layoutsUsed[CourseKey(ra)];
      EXPECT_TRUE(kStandardLayouts.count(CourseKey(ra)) || kOtherLayouts.count(CourseKey(ra)))
          << CourseKey(ra);
    }
    const std::string kind = Cut(ra, 710, 2);
    // Tracks 10 to 22 must name a rail and the others must leave it blank. Comparing the two
    // conditions checks both directions at once.
    EXPECT_EQ(kind == "  ", !(track >= 10 && track <= 22)) << key << " rail '" << kind << "'";
    const int start = Number(ra, 874, 4);
    // The start is hhmm read as one number, so the minutes need their own limit: 1565 lies in the
    // range but is no time of day.
    EXPECT_TRUE(start >= 900 && start <= 1700 && start % 100 < 60) << start;
    EXPECT_EQ(Number(ra, 882, 2), static_cast<int>(race.runners.size())) << key;
    EXPECT_GE(race.runners.size(), 5u);
    EXPECT_LE(race.runners.size(), 18u);
    // Position 882 counts all runner records and 884 those that started, so the two differ when a
    // horse was scratched.
    EXPECT_EQ(Number(ra, 884, 2), std::count_if(race.runners.begin(), race.runners.end(), Started));
    EXPECT_GE(Number(ra, 888, 1), 1);
    EXPECT_LE(Number(ra, 888, 1), 6);
    for (int going : {Number(ra, 889, 1), Number(ra, 890, 1)}) {
      EXPECT_GE(going, 1);
      EXPECT_LE(going, 4);
    }
    const bool graded = std::string("ABCEFGHL").find(ra[614]) != std::string::npos;
    // A race has a name exactly when it has a grade letter; a name without a grade fails as well
    // as a grade without a name.
    EXPECT_EQ(!BlankText(Cut(ra, 33, 60)), graded) << key;
    named += graded ? 1 : 0;
  }
  EXPECT_GT(named, 0);
  EXPECT_GT(layoutsUsed.size(), 40u) << "races spread over the layouts of the ten courses";
}

TEST(SampleResults, LapsAddUpToTheWinnersTimeAndTheFirstThreeFurlongs) {
  for (const auto& [key, race] : Races()) {
    const std::string& ra = race.ra;
    // Stays 0 when nobody has arrival 1, and the sum of the laps below then cannot match.
    int winner = 0;
    for (const std::string& se : race.runners) {
      if (Number(se, 333, 2) == 1) winner = Tenths(Cut(se, 339, 4));
    }
    std::vector<int> laps;
    for (int i = 0; i < 25; ++i) laps.push_back(Number(ra, 891 + 3 * i, 3));
    if (IsJump(ra)) {
      // Jump races carry no lap times, so all 25 fields must be 0 and the remaining checks do not
      // apply.
      EXPECT_EQ(std::count(laps.begin(), laps.end(), 0), 25) << key;
      continue;
    }
    const int distance = Number(ra, 698, 4);
    // Laps are 200 m, with a shorter rest counted as one: 1600 m has 8, and 1150 m has (1150 +
    // 199) / 200 = 6.
    const int count = (distance + 199) / 200;
    int sum = 0;
    for (int i = 0; i < 25; ++i) {
      // Exactly the first `count` fields are filled; a gap before that or a value after it fails.
      EXPECT_EQ(laps[size_t(i)] > 0, i < count) << key << " lap " << i;
      sum += laps[size_t(i)];
    }
    EXPECT_EQ(sum, winner) << key;
    // Position 970 holds the sum of the first three laps and 976 that of the last three.
    EXPECT_EQ(Number(ra, 970, 3), laps[0] + laps[1] + laps[2]) << key;
    EXPECT_EQ(Number(ra, 976, 3),
              laps[size_t(count - 1)] + laps[size_t(count - 2)] + laps[size_t(count - 3)])
        << key;
    // A 200 m lap takes 9.5 to 15 seconds (the straight course is the fastest).
    for (int i = 1; i < count; ++i) {
      // The loop starts at the second lap, because the first may cover less than 200 m: at 1150 m
      // it is 150 m, and its time would fall below the range.
      EXPECT_GE(laps[size_t(i)], 95) << key;
      EXPECT_LE(laps[size_t(i)], 150) << key;
    }
  }
}

TEST(SampleResults, ArrivalFinishAndTimesFollowTheRace) {
  int deadHeats = 0, troubles = 0;
  for (const auto& [key, race] : Races()) {
    // Runner records by arrival, with index 0 unused. A null pointer means that nobody came in at
    // that place.
    std::vector<const std::string*> arrived(race.runners.size() + 1, nullptr);
    const int size = static_cast<int>(race.runners.size());
    const int year = Number(race.ra, 12, 4);
    for (const std::string& se : race.runners) {
      const int abnormality = Number(se, 332, 1);
      const int arrival = Number(se, 333, 2);
      EXPECT_EQ(Number(se, 28, 1), Bracket(Number(se, 29, 2), size)) << key;
      EXPECT_LE(Number(se, 29, 2), size);
      const std::string id = Cut(se, 31, 10);
      // A horse's id begins with its birth year, and its age is the difference of the years: born
      // in 2005, it is 3 in 2008.
      EXPECT_EQ(Number(se, 83, 2), year - std::stoi(id.substr(0, 4))) << "age from birth year";
      EXPECT_GE(Number(se, 83, 2), 2);
      EXPECT_FALSE(BlankText(Cut(se, 41, 36)));
      EXPECT_FALSE(BlankText(Cut(se, 91, 8))) << "trainer";
      EXPECT_FALSE(BlankText(Cut(se, 307, 8))) << "jockey";
      // Called for its check alone: Number fails the test if one of the five bytes is not a digit.
      Number(se, 297, 5);
      // Codes 1 to 4 leave no result, so arrival, finish, time and last furlongs are all 0. Code
      // 5, the disqualified, goes on below, because such a horse did arrive and has a time.
      if (abnormality >= 1 && abnormality <= 4) {
        ++troubles;
        EXPECT_EQ(arrival, 0) << key;
        EXPECT_EQ(Number(se, 335, 2), 0) << key;
        EXPECT_EQ(Cut(se, 339, 4), "0000") << key;
        EXPECT_EQ(Number(se, 391, 3), 0) << key;
        continue;
      }
      // These two have to stop the test, since the arrival is used as an index into the table.
      ASSERT_GE(arrival, 1) << key;
      ASSERT_LE(arrival, size) << key;
      EXPECT_EQ(arrived[size_t(arrival)], nullptr) << "arrival " << arrival << " twice in " << key;
      arrived[size_t(arrival)] = &se;
      const int time = Tenths(Cut(se, 339, 4));
      const int last3F = Number(se, 391, 3);
      EXPECT_GE(last3F, IsJump(race.ra) ? 300 : 290) << key;
      // Both are tenths, so more than 15 seconds must remain for the race before its last three
      // furlongs.
      EXPECT_LT(last3F + 150, time) << key;
      EXPECT_GE(Number(se, 360, 4), 10) << "win odds of a starter";
      EXPECT_GE(Number(se, 364, 2), 1) << "popularity of a starter";
    }
    // Arrivals 1..k without gaps, times in arrival order, positions counted without the
    // disqualified, dead heats sharing time and position.
    int previousTime = 0, placed = 0, previousFinish = 0;
    bool previousDeadHeat = false;
    for (size_t a = 1; a < arrived.size() && arrived[a]; ++a) {
      const std::string& se = *arrived[a];
      const int time = Tenths(Cut(se, 339, 4));
      EXPECT_GE(time, previousTime) << key;
      const int finish = Number(se, 335, 2);
      const bool deadHeat = se[336] == '1';
      if (Number(se, 332, 1) == 5) {
        // A disqualified horse does not raise `placed`, so the next one behind it takes the
        // position it would have had.
        EXPECT_EQ(finish, 0) << key;
      } else if (deadHeat && previousDeadHeat) {
        // The second horse of a dead heat repeats the time and position of the one before it.
        EXPECT_EQ(time, previousTime) << key;
        EXPECT_EQ(finish, previousFinish) << key;
        ++deadHeats;
        // It still uses up a position: after two firsts `placed` is 2, and the next horse must be
        // 3.
        ++placed;
      } else {
        EXPECT_EQ(finish, ++placed) << key;
        previousFinish = finish;
      }
      previousDeadHeat = deadHeat;
      previousTime = time;
    }
    for (size_t a = 1; a < arrived.size(); ++a) {
      if (!arrived[a]) {
        // The first empty place must be the end of the arrivals, so a later one that is filled
        // shows a gap.
        for (size_t b = a; b < arrived.size(); ++b) {
          EXPECT_EQ(arrived[b], nullptr) << key;
        }
        break;
      }
    }
    // The winner came home at least as fast as the leaders' last three furlongs.
    if (!IsJump(race.ra) && arrived[1]) {
      EXPECT_LE(Number(*arrived[1], 391, 3), Number(race.ra, 976, 3)) << key;
    }
  }
  EXPECT_GT(troubles, 0) << "scratched, excluded or stopped runners now and then";
  (void)deadHeats;
}

// Replays the deliveries in timestamp order: record-time records update the table, results must
// be slower than the table unless the race set the new record that the week's deliveries carry.
TEST(SampleResults, TimesStaySlowerThanTheRecordsExceptNewRecords) {
  // Best time known so far, by the same key as CourseKey, at the point the replay has reached.
  std::map<std::string, int> records;
  int newRecords = 0, raced = 0;
  const auto& delivered = SharedSample().Delivered();
  // Without the standing records at the start, a race would have no time to be compared with.
  ASSERT_EQ(delivered.front().name.substr(0, 3), "RC1") << "the standing records come first";
  for (const SampleFile& file : delivered) {
    if (file.name.substr(0, 2) == "RC") {
      for (const std::string& rc : SplitRecords(file.bytes, 501)) {
        // Puts course, distance and track together from the positions of the RC record, so that
        // the key equals the one CourseKey takes from a race.
        const std::string key = Cut(rc, 21, 2) + Cut(rc, 96, 4) + Cut(rc, 100, 2);
        const int time = Tenths(Cut(rc, 103, 4));
        EXPECT_TRUE(rc[2] == '1' || rc[2] == '2');
        // Kind 2 is an update. It must beat a time that is already in the table, as at() throws
        // when there is none.
        if (rc[2] == '2') {
          EXPECT_LT(time, records.at(key)) << "an update improves the record of " << key;
          ++newRecords;
        }
        // Keeps the faster time, so a standing record delivered again cannot bring back a slower
        // one.
        records[key] = records.count(key) ? std::min(records[key], time) : time;
      }
    }
    if (file.name.substr(0, 3) != "RA7") continue;
    for (const std::string& ra : SplitRecords(file.bytes, 1272)) {
      const std::string key = CourseKey(ra);
      ASSERT_TRUE(records.count(key)) << "no record time for " << key;
      // Larger than any four-digit time, so the first arrival replaces it.
      int fastest = 1 << 30;
      for (const std::string& se : Races().at(RaceKeyOf(ra)).runners) {
        // Goes by arrival and not by finish, so the time of a disqualified horse counts here too.
        if (Number(se, 333, 2) > 0) fastest = std::min(fastest, Tenths(Cut(se, 339, 4)));
      }
      ++raced;
      // The record update sorts before the race's results, so the table already holds the new time
      // and the winner must equal it, not beat it.
      if (ra[1269] == '2') {
        EXPECT_EQ(fastest, records[key]) << RaceKeyOf(ra) << " set the record";
      } else {
        EXPECT_GT(fastest, records[key]) << RaceKeyOf(ra);
      }
    }
  }
  EXPECT_GT(raced, 200);
  EXPECT_EQ(newRecords, SharedSample().Summary().newRecords);
}

TEST(SampleResults, PayoutsFollowTheResultAndTheOdds) {
  int checked = 0;
  for (const std::string& hr : SharedSample().Records("HR", '2')) {
    const Race& race = Races().at(RaceKeyOf(hr));
    std::map<int, int> finishByHorse;
    std::map<int, int> oddsByHorse;
    int starters = 0;
    for (const std::string& se : race.runners) {
      finishByHorse[Number(se, 29, 2)] = Number(se, 335, 2);
      oddsByHorse[Number(se, 29, 2)] = Number(se, 360, 4);
      starters += Started(se) ? 1 : 0;
    }
    EXPECT_EQ(Number(hr, 28, 2), static_cast<int>(race.runners.size()));
    EXPECT_EQ(Number(hr, 30, 2), starters);
    // Reads up to `count` payouts of one bet: a combination of `width` digits, then nine digits of
    // yen. Blank slots are skipped, so the size of the result is the number of winning
    // combinations.
    auto entries = [&](int pos, int count, int stride, int width) {
      std::vector<std::pair<std::string, long long>> found;
      for (int i = 0; i < count; ++i) {
        const std::string combination = Cut(hr, pos + stride * i, width);
        if (combination == std::string(size_t(width), ' ')) continue;
        found.push_back({combination, std::stoll(Cut(hr, pos + stride * i + width, 9))});
        EXPECT_GE(found.back().second, 100) << "at least the stake back";
      }
      return found;
    };
    std::set<int> winners, placed;
    // Place bets pay three horses from eight starters, two from five to seven, and none below
    // that.
    const int places = starters >= 8 ? 3 : starters >= 5 ? 2 : 0;
    for (const auto& [horse, finish] : finishByHorse) {
      if (finish == 1) winners.insert(horse);
    }
    std::vector<int> byFinish;
    for (const auto& [horse, finish] : finishByHorse) {
      if (finish > 0) byFinish.push_back(finish);
    }
    std::sort(byFinish.begin(), byFinish.end());
    for (const auto& [horse, finish] : finishByHorse) {
      // The limit is the finish of the last paid place, so horses level with it are paid too: with
      // finishes 1, 2, 3, 3 the limit is 3 and four horses are placed.
      if (finish > 0 && places > 0 && finish <= byFinish[size_t(places - 1)]) placed.insert(horse);
    }
    std::set<int> paidWin, paidPlace;
    for (const auto& [combination, yen] : entries(103, 3, 13, 2)) {
      paidWin.insert(std::stoi(combination));
      // A dead heat splits the pool, so its payouts are not compared. 9999 is the largest value of
      // the four-digit field and may stand for higher odds, so it is left out as well.
      if (winners.size() == 1 && oddsByHorse[std::stoi(combination)] < 9999) {
        EXPECT_EQ(yen, oddsByHorse[std::stoi(combination)] * 10LL) << "single winner pays its odds";
      }
    }
    for (const auto& [combination, yen] : entries(142, 5, 13, 2))
      paidPlace.insert(std::stoi(combination));
    // Comparing whole sets shows a winner that was not paid as well as a paid horse that did not
    // win.
    EXPECT_EQ(paidWin, winners) << RaceKeyOf(hr);
    EXPECT_EQ(paidPlace, placed) << RaceKeyOf(hr);
    // Exacta and trifecta in finishing order, quinella and trio sorted.
    const auto exacta = entries(454, 6, 16, 4);
    const auto trifecta = entries(604, 6, 19, 6);
    ASSERT_FALSE(exacta.empty());
    ASSERT_FALSE(trifecta.empty());
    for (const auto& [combination, yen] : trifecta) {
      const int a = std::stoi(combination.substr(0, 2)), b = std::stoi(combination.substr(2, 2)),
                c = std::stoi(combination.substr(4, 2));
      // Equal finishes are allowed because of dead heats. With two winners the sorted finishes
      // start 1, 1, 3, so the first horse must have finish 1 and the third finish 3.
      EXPECT_LE(finishByHorse[a], finishByHorse[b]);
      EXPECT_LE(finishByHorse[b], finishByHorse[c]);
      EXPECT_EQ(finishByHorse[a], byFinish[0]);
      EXPECT_EQ(finishByHorse[c], byFinish[2]);
    }
    for (const auto& [combination, yen] : entries(246, 3, 16, 4)) {
      // Horse numbers have two digits with a leading zero, so the text sorts like the numbers: 07
      // comes before 10.
      EXPECT_LT(combination.substr(0, 2), combination.substr(2, 2)) << "quinella sorted";
    }
    // Bracket quinellas are paid from nine runners on. The size of the field decides, not the
    // number of starters.
    EXPECT_EQ(entries(207, 3, 13, 2).empty(), race.runners.size() < 9) << "bracket quinella";
    EXPECT_FALSE(entries(294, 7, 16, 4).empty());
    EXPECT_FALSE(entries(550, 3, 18, 6).empty());
    ++checked;
  }
  // One payout record for every race of the sample.
  EXPECT_EQ(checked, static_cast<int>(Races().size()));
}

TEST(SampleResults, FinalOddsAgreeWithTheRunners) {
  int checked = 0;
  for (const std::string& o1 : SharedSample().Records("O1", '4')) {
    const Race& race = Races().at(RaceKeyOf(o1));
    EXPECT_EQ(Cut(o1, 28, 8), "00000000") << "final odds";
    for (const std::string& se : race.runners) {
      const int n = Number(se, 29, 2);
      // Win odds lie in slots of 8 bytes and place odds in slots of 12, by horse number. Horse 3
      // has its win odds at 62, the low place odds at 294 and the high ones at 298.
      const std::string win = Cut(o1, 46 + 8 * (n - 1), 4);
      const std::string low = Cut(o1, 270 + 12 * (n - 1), 4);
      const std::string high = Cut(o1, 274 + 12 * (n - 1), 4);
      // A horse that did not start has marks in place of digits, so the loop must go on before
      // std::stoi, which throws on them.
      if (!Started(se)) {
        EXPECT_TRUE(win == "----" || win == "****") << win;
        continue;
      }
      // Compared as text, so the leading zeros have to agree too.
      EXPECT_EQ(win, Cut(se, 360, 4));
      EXPECT_LE(std::stoi(low), std::stoi(high));
      EXPECT_GE(std::stoi(low), 10);
    }
    // The record has room for 18 horses whatever the size of the field, and the slots beyond the
    // last horse must stay blank.
    for (int n = static_cast<int>(race.runners.size()) + 1; n <= 18; ++n) {
      EXPECT_EQ(Cut(o1, 46 + 8 * (n - 1), 4), "    ") << "no horse number " << n;
    }
    ++checked;
  }
  EXPECT_EQ(checked, static_cast<int>(Races().size()));
}

}  // namespace
}  // namespace kv::test
