/*
 * Checks moving filter lines between a store file and an outside file, on real files in a
 * temporary folder. Import is all or nothing: a failing line or an absent source leaves the bytes
 * of the store as they were. Export instead filters, so bad lines in the store are dropped and the
 * good ones still go out.
 */
#include <gtest/gtest.h>

#include "platform/FileIo.h"
#include "selection/FilterExchange.h"
#include "selection/FilterFixtures.h"
#include "support/FixedClock.h"
#include "support/TempDir.h"

namespace kv {
namespace {

TEST(FilterExchange, ImportWritesOnlyAFileWhoseEveryLinePasses) {
  TempDir home;
  const auto store = home.path() / "Filter.txt";
  const auto source = home.path() / "20190720Filter.txt";
  const std::string good = FormatFilterLine(filtertest::OpenFilter());
  WriteFileAtomically(store, "old\r\n");

  // The second line is cut to 238 characters, and badLine counts from 1, so it reports 2.
  WriteFileAtomically(source, good + "\n" + good.substr(0, 238) + "\n");
  const FilterImportResult refused = ImportFilterFile(source, store);
  EXPECT_FALSE(refused.imported);
  EXPECT_EQ(refused.badLine, 2u);
  EXPECT_EQ(*ReadFileBytes(store), "old\r\n");

  EXPECT_FALSE(ImportFilterFile(home.path() / "missing.txt", store).imported);
  EXPECT_EQ(*ReadFileBytes(store), "old\r\n");

  // Bare line feeds and a missing final break are accepted; the store gets CR LF after both lines.
  WriteFileAtomically(source, good + "\n" + good);
  EXPECT_TRUE(ImportFilterFile(source, store).imported);
  EXPECT_EQ(*ReadFileBytes(store), good + "\r\n" + good + "\r\n");
}

TEST(FilterExchange, ExportKeepsOnly250CharacterLinesUnderTheDateName) {
  TempDir home;
  const auto store = home.path() / "Filter.txt";
  const auto target = home.path() / ExportFileName("20190720", "Filter");
  EXPECT_EQ(target.filename(), "20190720Filter.txt");
  EXPECT_FALSE(ExportFilterFile(store, target));
  EXPECT_FALSE(std::filesystem::exists(target));

  const std::string good = FormatFilterLine(filtertest::OpenFilter());
  // Lines of 250, 238 and 251 characters: one too short and one too long surround the limit.
  WriteFileAtomically(store, good + "\r\n" + good.substr(0, 238) + "\r\n" + good + "0\r\n");
  EXPECT_TRUE(ExportFilterFile(store, target));
  EXPECT_EQ(*ReadFileBytes(target), good + "\r\n");
}

TEST(FilterExchange, TodayIsTheDateOnTheProcessClock) {
  {
    const FixedClock clock(2027, 1, 4, 0, 0);
    EXPECT_EQ(TodayYmd(), "20270104");
  }
  const FixedClock clock(2040, 12, 31, 23, 59);
  EXPECT_EQ(TodayYmd(), "20401231");
}

}  // namespace
}  // namespace kv
