/*
 * Pins down the fixed-width layout of a filter line and what each reader tolerates.
 * FormatFilterLine and ParseFilterLine convert between record and text, FilterLineValid is the
 * stricter check for imports, and CleanFilterLines repairs or drops stored lines. RunFilterCleanup
 * applies that cleaning to the file and loads the result into the context, but leaves the file
 * alone when nothing usable remains.
 */
#include <gtest/gtest.h>

#include "platform/FileIo.h"
#include "selection/FilterFile.h"
#include "selection/FilterFixtures.h"
#include "store/LineFile.h"
#include "support/TempDir.h"

namespace kv {
namespace {

using filtertest::Bounded;
using filtertest::OpenFilter;

// The positions in the name count from 1, the indexes in the code from 0, so the bracket is at
// substr(23, 2). Each item is stored as lower then upper bound, both padded to the item's width.
TEST(FilterFile, BracketOneToFourIsStoredAtPositions24And25) {
  const std::string line = FormatFilterLine(Bounded(OpenFilter(), 2, 1, 4));
  ASSERT_EQ(line.size(), 250u);
  // The 14-character key and then the category digit, here 0.
  EXPECT_EQ(line.substr(0, 15), "052400111300050");
  EXPECT_EQ(line.substr(15, 8), "00990099");  // 回次 and 日次 without limits
  EXPECT_EQ(line.substr(23, 2), "14");
  EXPECT_EQ(line.substr(25, 6), "000999");     // 芝テンNew
  EXPECT_EQ(line.substr(97, 8), "00009999");   // テン指New
  EXPECT_EQ(line[193], '2');                   // 現級
  EXPECT_EQ(line.substr(242, 8), "00009999");  // ロス
  const auto back = ParseFilterLine(line);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->bounds[2].lower, 1);
  EXPECT_EQ(back->bounds[2].upper, 4);
  EXPECT_EQ(back->bounds[33].upper, 9999);
  EXPECT_TRUE(FilterLineValid(line));
}

TEST(FilterFile, LineCheckRefusesWhatTheImportMustNotTake) {
  const std::string good = FormatFilterLine(Bounded(OpenFilter(), 15, 900, 1000));
  struct Case {
    const char* what;
    std::string line;
    bool valid;
  };
  std::string crossed = good;
  crossed.replace(97, 8, "10000900");  // テン指New 1000 to 900
  std::string letters = good;
  // Index 30 is the last digit of item 3's upper bound, which fills 28 to 30.
  letters[30] = 'x';
  std::string course11 = good;
  course11.replace(0, 2, "11");
  std::string course00 = good;
  course00.replace(0, 2, "00");
  std::string category9 = good;
  category9[14] = '9';  // category and class move are not tested
  category9[193] = '7';
  // Each bad line differs from a good one in a single respect, so a failure names the rule that
  // broke. The last row also shows that course 10 is still accepted where 11 is not.
  const Case cases[] = {
      {"good", good, true},
      {"crossed bounds", crossed, false},
      {"a letter in a bound", letters, false},
      {"course 11", course11, false},
      {"course 00", course00, false},
      {"category and class move not tested", category9, true},
      {"249 characters", good.substr(1), false},
      {"251 characters", good + "0", false},
      {"equal bounds", FormatFilterLine(Bounded(OpenFilter("10120017110701"), 0, 3, 3)), true},
  };
  for (const Case& c : cases) EXPECT_EQ(FilterLineValid(c.line), c.valid) << c.what;
  // The result counts from 1 and stops at the first bad line, so the fourth is not reported; with
  // no bad line the optional is empty.
  EXPECT_EQ(FirstInvalidFilterLine({good, good, crossed, letters}), 3u);
  EXPECT_FALSE(FirstInvalidFilterLine({good, good}));
}

TEST(FilterFile, BlankBoundsReadAsNoLimitAndOtherBytesRefuseTheLine) {
  std::string line = FormatFilterLine(OpenFilter());
  // Blanks both bounds of item 15, four characters each from index 97.
  line.replace(97, 8, "        ");
  const auto blank = ParseFilterLine(line);
  ASSERT_TRUE(blank);
  EXPECT_EQ(blank->bounds[15].lower, 0);
  EXPECT_EQ(blank->bounds[15].upper, 9999);
  // A single stray byte in an otherwise blank bound makes the whole line unreadable.
  line[100] = '-';
  EXPECT_FALSE(ParseFilterLine(line));
}

TEST(FilterFile, CleanupKeepsWidensAndDrops) {
  const std::string current = FormatFilterLine(Bounded(OpenFilter(), 33, 0, 950));
  // An earlier version's line: items 15-20 with three-digit bounds (36 characters).
  std::string legacy = current.substr(0, 97) + std::string(36, '1') + current.substr(145);
  ASSERT_EQ(legacy.size(), 238u);
  // Lengths decide: 250 is kept, 238 is widened, and the short, 251-character and empty lines are
  // dropped.
  const auto cleaned = CleanFilterLines({"short", current, legacy, current + "0", ""});
  ASSERT_EQ(cleaned.size(), 2u);
  EXPECT_EQ(cleaned[0], current);
  ASSERT_EQ(cleaned[1].size(), 250u);
  EXPECT_EQ(cleaned[1].substr(0, 97), current.substr(0, 97));
  // The old three-digit bounds are discarded, not converted: six items of 00009999 fill 48
  // characters where 36 stood, which brings 238 up to 250.
  std::string noLimits;
  for (int i = 0; i < 6; ++i) noLimits += "00009999";
  EXPECT_EQ(cleaned[1].substr(97, 48), noLimits);
  EXPECT_EQ(cleaned[1].substr(145), current.substr(145));
}

TEST(FilterFile, StartupCleanupRewritesMixedFileAndLeavesEmptyResultAlone) {
  TempDir home;
  ProgramContext context;
  context.DataDir = home.path();
  // The store folder must exist before the test can write the filter file into it.
  MakeFolders(context.StorePath());
  const std::filesystem::path file = FilterFilePath(context);
  const std::string current = FormatFilterLine(OpenFilter());
  const std::string legacy = current.substr(0, 97) + std::string(36, '0') + current.substr(145);

  WriteFileAtomically(file, current + "\r\n" + "12345\r\n" + legacy + "\r\n");
  RunFilterCleanup(context);
  ASSERT_EQ(context.FilterList.Count(), 2u);
  EXPECT_EQ(*ReadFileBytes(file), current + "\r\n" + CleanFilterLines({legacy})[0] + "\r\n");

  // Nothing usable left: the file keeps its bytes.
  WriteFileAtomically(file, "12345\n");
  RunFilterCleanup(context);
  // The list in memory is emptied even though the file is kept, so filters from the previous run
  // do not linger.
  EXPECT_TRUE(context.FilterList.Empty());
  EXPECT_EQ(*ReadFileBytes(file), "12345\n");
  WriteFileAtomically(file, "");
  RunFilterCleanup(context);
  EXPECT_EQ(*ReadFileBytes(file), "");
}

}  // namespace
}  // namespace kv
