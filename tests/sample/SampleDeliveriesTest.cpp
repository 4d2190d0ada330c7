// Deliveries beside the results: jockeys, the coming weekend's entries, real-time data and the
// local and overseas runs.

#include <gtest/gtest.h>

#include <map>
#include <set>

#include "SampleReader.h"

namespace kv::test {
namespace {

namespace fs = std::filesystem;

// Adds up six counts of six digits each, at positions 3164, 3170 and so on to 3194. Record
// positions in these tests count from 1, while plain string indexes count from 0.
int CareerTotal(const std::string& ks) {
  int total = 0;
  for (int i = 0; i < 6; ++i) total += Number(ks, 3164 + 6 * i, 6);
  return total;
}

// Walks the deliveries in order: a jockey's career counts grow by exactly the flat rides that the
// results delivered since his previous record.
TEST(SampleDeliveries, JockeyRecordsCountTheRidesOfTheirWeeks) {
  // Both maps are keyed by jockey code. ridesSince counts rides after his latest record, and
  // lastTotal keeps the career total of that record.
  std::map<std::string, int> ridesSince, lastTotal;
  std::map<std::string, std::string> shortNames;
  std::set<std::string> riders;
  int updates = 0;
  for (const SampleFile& file : SharedSample().Delivered()) {
    if (file.name.substr(0, 3) == "SE7") {
      for (const std::string& se : SplitRecords(file.bytes, 555)) {
        // at() throws if a runner belongs to a race without a result, so such a gap cannot pass
        // unnoticed.
        const std::string& ra = SharedResults().at(RaceKeyOf(se)).ra;
        riders.insert(Cut(se, 297, 5));
        // emplace keeps the first short name seen for a code, so a later KS record with a
        // different name fails the comparison below.
        shortNames.emplace(Cut(se, 297, 5), Cut(se, 307, 8));
        // A ride counts when the horse started and the race was not over jumps.
        if (Started(se) && !IsJumpRace(ra)) ++ridesSince[Cut(se, 297, 5)];
      }
    }
    if (file.name.substr(0, 2) != "KS") continue;
    for (const std::string& ks : SplitRecords(file.bytes, 4173)) {
      const std::string code = Cut(ks, 12, 5);
      const bool known = lastTotal.count(code) > 0;
      EXPECT_EQ(ks[2], known ? '2' : '1') << code << ": new first, updates after";
      if (known) {
        // For example, a jockey with a total of 120 and 7 flat rides since then must now stand at
        // 127.
        EXPECT_EQ(CareerTotal(ks) - lastTotal[code], ridesSince[code]) << code;
        ++updates;
      }
      if (shortNames.count(code)) {
        EXPECT_EQ(Cut(ks, 140, 8), shortNames[code]) << code;
      }
      // The new baseline may be set only after the comparison. A first record has nothing to be
      // compared with; it just starts the count, and rides before it are dropped.
      lastTotal[code] = CareerTotal(ks);
      ridesSince[code] = 0;
    }
  }
  // Makes sure the comparison above really ran often enough to mean something.
  EXPECT_GT(updates, 100);
  for (const std::string& code : riders) {
    EXPECT_TRUE(lastTotal.count(code)) << "no record for " << code;
  }
}

TEST(SampleDeliveries, TheComingWeekendHasOneDrawnAndOneUndrawnDay) {
  const SampleSummary& summary = SharedSample().Summary();
  // Dates are written year first with fixed width, so comparing them as text compares them as
  // days.
  EXPECT_GT(summary.drawnDay, summary.lastDay);
  std::map<std::string, std::vector<std::string>> drawn, undrawn;
  for (const std::string& se : SharedSample().Records("SE", '2'))
    drawn[RaceKeyOf(se)].push_back(se);
  for (const std::string& se : SharedSample().Records("SE", '1')) {
    undrawn[RaceKeyOf(se)].push_back(se);
  }
  const auto races2 = SharedSample().Records("RA", '2');
  const auto races1 = SharedSample().Records("RA", '1');
  ASSERT_FALSE(races2.empty());
  ASSERT_FALSE(races1.empty());
  // Each course runs twelve races a day, so any number of whole cards is a multiple of 12.
  EXPECT_EQ(races2.size() % 12, 0u);
  EXPECT_EQ(races1.size() % 12, 0u);
  for (const std::string& ra : races2) {
    EXPECT_EQ(Cut(ra, 12, 8), summary.drawnDay);
    EXPECT_EQ(Cut(ra, 884, 2), "00") << "no starters yet";
    EXPECT_EQ(Cut(ra, 891, 3), "000") << "no laps yet";
    const auto& runners = drawn[RaceKeyOf(ra)];
    EXPECT_EQ(Number(ra, 882, 2), static_cast<int>(runners.size()));
    std::set<int> numbers;
    for (const std::string& se : runners) {
      numbers.insert(Number(se, 29, 2));
      EXPECT_GE(Number(se, 28, 1), 1);
      EXPECT_EQ(Cut(se, 335, 2), "00");
    }
    // Distinct numbers, as many as there are runners, with smallest 1 and largest equal to the
    // count, mean 1 to n without a gap. With 14 runners, 14 different numbers from 1 to 14 leave
    // no room for a missing one.
    EXPECT_EQ(numbers.size(), runners.size());
    EXPECT_EQ(*numbers.begin(), 1);
    EXPECT_EQ(*numbers.rbegin(), static_cast<int>(runners.size()));
  }
  for (const std::string& ra : races1) {
    EXPECT_EQ(Cut(ra, 12, 8), summary.undrawnDay);
    const auto& runners = undrawn[RaceKeyOf(ra)];
    EXPECT_EQ(Number(ra, 882, 2), static_cast<int>(runners.size()));
    for (const std::string& se : runners) {
      // The three characters are one digit for the bracket and two for the horse number.
      EXPECT_EQ(Cut(se, 28, 3), "000") << "bracket and horse number not drawn yet";
      // The horse itself is already known, so its ten-digit number must not be all zeros.
      EXPECT_NE(Cut(se, 31, 10), "0000000000");
    }
  }
  // The horses of the first day are not entered again the next day.
  std::set<std::string> firstDay;
  for (const auto& [key, runners] : drawn) {
    for (const std::string& se : runners) firstDay.insert(Cut(se, 31, 10));
  }
  for (const auto& [key, runners] : undrawn) {
    for (const std::string& se : runners) {
      EXPECT_FALSE(firstDay.count(Cut(se, 31, 10)));
    }
  }
}

TEST(SampleDeliveries, RealTimeFoldersHoldTheComingDaysOddsAndFlashResults) {
  const fs::path realtime = SharedSample().Root() / "sample" / "source" / "realtime";
  const std::string day = SharedSample().Summary().drawnDay;
  int flashRaces = 0;
  for (const std::string& ra : SharedSample().Records("RA", '2')) {
    const std::string key = RaceKeyOf(ra);
    const int raceNo = Number(ra, 26, 2);
    std::vector<fs::path> odds;
    for (const auto& entry : fs::directory_iterator(realtime / "0B31" / key))
      odds.push_back(entry.path());
    // Each race folder holds exactly one odds file, and the ASSERT protects the access to odds[0].
    ASSERT_EQ(odds.size(), 1u) << key;
    const std::vector<std::string> o1 = SplitRecords(ReadAll(odds[0]), 962);
    ASSERT_EQ(o1.size(), 1u);
    EXPECT_EQ(RaceKeyOf(o1[0]), key);
    const fs::path flash = realtime / "0B12" / key;
    // The sample stops partway through the drawn day: races 1 to 8 have been run and have final
    // odds and a payout, the later ones have odds with a time stamp and no flash folder.
    if (raceNo <= 8) {
      EXPECT_EQ(Cut(o1[0], 28, 8), "00000000") << "final odds of a race that has been run";
      ASSERT_TRUE(fs::is_directory(flash)) << key;
      for (const auto& entry : fs::directory_iterator(flash)) {
        const std::vector<std::string> hr = SplitRecords(ReadAll(entry.path()), 719);
        ASSERT_EQ(hr.size(), 1u);
        EXPECT_EQ(hr[0].substr(0, 3), "HR1");
        EXPECT_EQ(RaceKeyOf(hr[0]), key);
        EXPECT_NE(Cut(hr[0], 103, 2), "  ") << "a winner is paid";
      }
      ++flashRaces;
    } else {
      // The stamp is the month and day followed by 1420; a day of 20080720 would give 07201420.
      EXPECT_EQ(Cut(o1[0], 28, 8), day.substr(4, 4) + "1420");
      EXPECT_GE(Number(o1[0], 46, 4), 10);
      EXPECT_FALSE(fs::exists(flash)) << "no flash before the race";
    }
  }
  EXPECT_GT(flashRaces, 0);
  // The day's flash results, for the jockey tally of the coming day.
  std::map<std::string, int> kinds;
  // Besides the folders per race there is one named after the day. It is sorted here by the first
  // three characters of the file names, record type and kind.
  for (const auto& entry : fs::directory_iterator(realtime / "0B12" / day)) {
    const std::string name = entry.path().filename().string();
    ++kinds[name.substr(0, 3)];
    if (name.substr(0, 3) != "SE6") continue;
    for (const std::string& se : SplitRecords(ReadAll(entry.path()), 555)) {
      EXPECT_EQ(Cut(se, 12, 8), day);
      // No runner may come from a race after the eighth, in line with the races that have flash
      // results above.
      EXPECT_LE(Number(se, 26, 2), 8);
      Number(se, 297, 5);
      Number(se, 335, 2);
    }
  }
  EXPECT_EQ(kinds["SE6"], 1);
  EXPECT_EQ(kinds["RA6"], 1);
  EXPECT_EQ(kinds["HR1"], 1);
}

TEST(SampleDeliveries, LocalAndOverseasRunsComeWithTheirOwnCodes) {
  // Collected first, since both loops over the runners below need it to tell JRA riders from
  // others.
  std::set<std::string> jraJockeys;
  for (const std::string& ks : SharedSample().Records("KS")) jraJockeys.insert(Cut(ks, 12, 5));
  const auto local = SharedSample().Records("RA", 'A');
  const auto overseas = SharedSample().Records("RA", 'B');
  ASSERT_FALSE(local.empty());
  ASSERT_FALSE(overseas.empty());
  for (const std::string& ra : local) {
    EXPECT_GE(Number(ra, 20, 2), 30);
    EXPECT_LE(Number(ra, 20, 2), 57);
  }
  for (const std::string& ra : overseas) {
    // Indexes 19 and 20 are the same two characters as Cut(ra, 20, 2). Overseas courses have a
    // letter and a digit, so they cannot collide with the numeric local codes.
    EXPECT_TRUE(ra[19] >= 'A' && ra[19] <= 'Z' && ra[20] >= '0' && ra[20] <= '9') << Cut(ra, 20, 2);
  }
  for (char kind : {'A', 'B'}) {
    int unregistered = 0, fromJra = 0;
    for (const std::string& se : SharedSample().Records("SE", kind)) {
      const std::string id = Cut(se, 31, 10);
      // Ten zeros mark a horse without a registration number.
      unregistered += id == "0000000000" ? 1 : 0;
      // JRA horses travel with JRA riders; their numbers are those of JRA-registered horses.
      const bool jraRider = jraJockeys.count(Cut(se, 297, 5)) > 0;
      if (jraRider) {
        EXPECT_TRUE(id.substr(4, 2) == "10" || id.substr(4, 2) == "11") << id;
      }
      fromJra += jraRider ? 1 : 0;
      // Both fields are zero or more, so a positive sum means that at least one of them is filled.
      EXPECT_GT(Number(se, 335, 2) + Number(se, 332, 1), 0) << "a position or a reason for none";
    }
    // Both groups must occur in the local and in the overseas runs; otherwise the check on JRA
    // riders could pass without testing a single horse.
    EXPECT_GT(unregistered, 0) << kind;
    EXPECT_GT(fromJra, 0) << kind;
  }
}

}  // namespace
}  // namespace kv::test
