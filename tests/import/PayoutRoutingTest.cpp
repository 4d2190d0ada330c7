/*
 * Routes built payout records through RouteDeliveredFile into a store folder and reads the filed
 * lines back by meeting file, day and race. Both Route calls share one report, so its skip count
 * accumulates through the test.
 */
#include <gtest/gtest.h>

#include "import/ImportFixtures.h"
#include "import/RecordRouting.h"
#include "store/PayoutFile.h"
#include "store/StoreReport.h"
#include "support/PayoutBuilder.h"

namespace kv::importtest {
namespace {

using test::PayoutBuilder;

class PayoutRouting : public StoreTest {
 protected:
  RoutedAs Route(const std::string& content) {
    std::string changed;
    return RouteDeliveredFile(content, RoutingTarget{context, progress, &report}, changed);
  }
  // Path without extension: year 2019, course 5, meeting 3. Byte comparisons append ".dat"
  // themselves.
  fs::path Tokyo() { return context.DataDir / "Data" / "H_DATA" / "2019" / "HR201953"; }
  StoreReport report;
};

TEST_F(PayoutRouting, FinalPayoutsAreFiledAndFlashPayoutsLeftToTheRaceCard) {
  const std::string final2 =
      PayoutBuilder("20190720", "05", 3, 1, 1, "20190721", '2').Win({{{4}, 560}});
  const std::string final7 =
      PayoutBuilder("20190721", "05", 3, 2, 11, "20190722", '7').Win({{{9}, 1230}});
  const std::string flash =
      PayoutBuilder("20190720", "05", 3, 1, 2, "20190720", '1').Win({{{1}, 150}});
  // Same day and race as the flash record but course 06, so it must land in HR201963 and leave
  // Tokyo's race 2 empty.
  const std::string otherCourse = PayoutBuilder("20190720", "06", 3, 1, 2).Win({{{1}, 150}});
  EXPECT_EQ(Route(final2 + final7 + flash + otherCourse), RoutedAs::Payouts);
  // The stored line is the record without its last two bytes, 717 of 719.
  EXPECT_EQ(ReadPayoutLine(Tokyo(), 1, 1), final2.substr(0, 717));
  EXPECT_EQ(ReadPayoutLine(Tokyo(), 2, 11), final7.substr(0, 717));
  EXPECT_EQ(ReadPayoutLine(Tokyo(), 1, 2), "");
  EXPECT_EQ(ReadPayoutLine(context.DataDir / "Data" / "H_DATA" / "2019" / "HR201963", 1, 2),
            otherCourse.substr(0, 717));
  // The unfiled flash payout does not count as skipped.
  EXPECT_EQ(report.SkippedCount(), 0u);

  // The same delivery again changes nothing; a record naming no JRA course is reported.
  const std::string before = ReadFileBytes(fs::path(Tokyo()) += ".dat").value();
  EXPECT_EQ(Route(final2 + PayoutBuilder("20190720", "44", 3, 1, 1).bytes()), RoutedAs::Payouts);
  EXPECT_EQ(ReadFileBytes(fs::path(Tokyo()) += ".dat").value(), before);
  // Only the course 44 record adds to the count, which was zero before.
  EXPECT_EQ(report.SkippedCount(), 1u);
}

}  // namespace
}  // namespace kv::importtest
