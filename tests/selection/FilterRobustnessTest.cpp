// Damaged Filter.txt lines through every reader of the file: deterministic byte damage (changed,
// cut, doubled and random bytes) must never read outside a line, and whatever a reader accepts
// must keep the file's layout.

#include <gtest/gtest.h>

#include <random>

#include "selection/FilterEditor.h"
#include "selection/FilterFile.h"
#include "selection/FilterFixtures.h"
#include "selection/MatchFilters.h"

namespace kv {
namespace {

std::vector<std::string> Damaged(const std::string& line, std::mt19937& random) {
  std::vector<std::string> lines;
  std::uniform_int_distribution<size_t> at(0, line.size() - 1);
  std::uniform_int_distribution<int> byte(0, 255);
  for (int i = 0; i < 200; ++i) {
    std::string damaged = line;
    switch (i % 5) {
      case 0:  // one byte changed
        damaged[at(random)] = static_cast<char>(byte(random));
        break;
      case 1:  // cut short
        damaged.resize(at(random));
        break;
      case 2:  // a piece doubled
        damaged.insert(at(random), damaged.substr(at(random) % damaged.size(), 12));
        break;
      case 3:  // several bytes of noise, Shift-JIS lead bytes and NUL among them
        for (int n = 0; n < 8; ++n) damaged[at(random)] = static_cast<char>(byte(random));
        break;
      default:  // the legacy length with noise
        damaged.resize(kLegacyFilterLineLength);
        damaged[at(random) % damaged.size()] = static_cast<char>(byte(random));
        break;
    }
    lines.push_back(std::move(damaged));
  }
  return lines;
}

TEST(FilterRobustness, DamagedLinesAreRefusedOrReadWithinTheirLayout) {
  std::mt19937 random(20190720);
  const std::string good = FormatFilterLine(
      filtertest::Bounded(filtertest::Bounded(filtertest::OpenFilter(), 2, 1, 4), 33, 0, 950));
  const std::vector<std::string> lines = Damaged(good, random);
  MeetingRace race = filtertest::FilterRace();
  race.Horses->push_back(filtertest::FilteredRunner(3, 2));
  race.Registered = 1;

  for (const std::string& line : lines) {
    if (FilterLineValid(line)) {
      const auto record = ParseFilterLine(line);
      ASSERT_TRUE(record);
      EXPECT_EQ(FormatFilterLine(*record), line);
    }
    if (const auto record = ParseFilterLine(line)) {
      EXPECT_EQ(line.size(), kFilterLineLength);
      EXPECT_EQ(FormatFilterLine(*record).size(), kFilterLineLength);
    }
    const ShownFilter shown = ShowFilterValue(WithKeySeparator(line));
    EXPECT_EQ(BuildFilterValue(shown.form, shown.category, shown.classMove).size(),
              kFilterValueLength);
    const std::string matched = MatchFilters(FilterRaceKey(race), 2, 7, (*race.Horses)[0], {line});
    EXPECT_EQ(matched.size(), 3u);
  }
  for (const std::string& cleaned : CleanFilterLines(lines)) {
    EXPECT_EQ(cleaned.size(), kFilterLineLength);
  }
  EXPECT_NO_THROW(FilterResultLists(race, lines));
}

}  // namespace
}  // namespace kv
