/*
 * Writes payout records into meeting files under a temporary store, reads single lines back and
 * parses a stored line into payouts. The fixture makes the year folder, takes file names from the
 * record's own fields and cuts a record to the form that is stored. The file tests compare raw
 * bytes or returned lines with that form. A bad record returns false and is counted in the report,
 * while a file that cannot be read throws.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/KvError.h"
#include "store/PayoutFile.h"
#include "store/StoreFixtures.h"
#include "store/StoreReport.h"
#include "support/PayoutBuilder.h"
#include "support/TempDir.h"

namespace kv {
namespace {

namespace fs = std::filesystem;
using test::PayoutBuilder;

std::string Repeat(std::string_view text, size_t times) {
  std::string out;
  for (size_t i = 0; i < times; ++i) out += text;
  return out;
}

class PayoutFileTest : public ::testing::Test {
 protected:
  void SetUp() override { fs::create_directories(m_dir.path() / "Data" / "H_DATA" / "2019"); }
  // Dereferences the result unchecked, so the record's year, course and meeting must be valid; the
  // test of bad fields calls PayoutFileName directly.
  fs::path Name(const std::string& record) { return *PayoutFileName(m_dir.path(), record); }
  // On a path, += appends plain text, giving HR201953.dat, where / would name something inside a
  // folder HR201953.
  fs::path File(const std::string& record) { return fs::path(Name(record)) += ".dat"; }
  // A record has 719 bytes; the stored form leaves out its closing CR LF, which ends the line in
  // the file.
  static std::string Stored(const std::string& record) { return record.substr(0, 717); }
  TempDir m_dir;
};

TEST_F(PayoutFileTest, NamesFollowTheResultsFilesAndRefuseUncheckedFields) {
  EXPECT_EQ(Name(PayoutBuilder("20190720", "05", 3, 1, 1)),
            m_dir.path() / "Data" / "H_DATA" / "2019" / "HR201953");
  EXPECT_EQ(Name(PayoutBuilder("20191020", "10", 17, 1, 1)).filename(), "HR2019A11");
  for (const PayoutBuilder& bad :
       {PayoutBuilder("2a190720", "05", 3, 1, 1), PayoutBuilder("20190720", "11", 3, 1, 1),
        PayoutBuilder("20190720", "..", 3, 1, 1), PayoutBuilder("20190720", "05", 0, 1, 1)}) {
    std::string whyNot;
    EXPECT_FALSE(PayoutFileName(m_dir.path(), bad, &whyNot));
    EXPECT_FALSE(whyNot.empty());
  }
}

TEST_F(PayoutFileTest, ARaceTakesItsSlotInAFileOfWholeDays) {
  const PayoutBuilder record("20190721", "05", 3, 2, 3);
  ASSERT_TRUE(WritePayout(m_dir.path(), record, Name(record)));
  // Each day has 12 lines. Day 2, race 3 follows the 12 lines of day 1 and two lines of day 2, so
  // 14 are empty before it, and 9 more complete day 2.
  EXPECT_EQ(test::FileBytes(File(record)),
            Repeat("\r\n", 14) + Stored(record) + "\r\n" + Repeat("\r\n", 9));
  EXPECT_EQ(ReadPayoutLine(Name(record), 2, 3), Stored(record));
  EXPECT_EQ(ReadPayoutLine(Name(record), 1, 3), "");
  EXPECT_EQ(ReadPayoutLine(Name(record), 3, 3), "");
  EXPECT_EQ(ReadPayoutLine(Name(PayoutBuilder("20190721", "06", 3, 2, 3)), 2, 3), "");
}

TEST_F(PayoutFileTest, AStoredRaceIsReplacedOnlyByARecordAsNewOrNewer) {
  const PayoutBuilder first("20190720", "05", 3, 1, 1, "20190722");
  ASSERT_TRUE(WritePayout(m_dir.path(), first, Name(first)));
  struct Case {
    const char* created;
    bool replaces;
  };
  std::string stored = Stored(first);
  // The order matters, as an accepted correction becomes the line the next one is judged against:
  // 20190725 is newer than the first record but loses to the stored 20190801.
  for (const Case& c : {Case{"20190721", false}, Case{"20190722", true}, Case{"20190801", true},
                        Case{"20190725", false}}) {
    const PayoutBuilder correction =
        PayoutBuilder("20190720", "05", 3, 1, 1, c.created).Win({{{7}, 1230}});
    // The result is true even for a correction that is too old: keeping the newer line is not a
    // failure.
    EXPECT_TRUE(WritePayout(m_dir.path(), correction, Name(correction)));
    if (c.replaces) stored = Stored(correction);
    EXPECT_EQ(ReadPayoutLine(Name(first), 1, 1), stored) << c.created;
  }
}

TEST_F(PayoutFileTest, RefusedRecordsChangeNothingAndAreReported) {
  const PayoutBuilder good("20190720", "05", 3, 1, 1);
  std::string lineBreak = good;
  lineBreak[300] = '\n';
  // All are written under the good record's name, so the record itself is what gets refused: too
  // short, a line break inside, month 13 in the creation date, race 13, day 0.
  for (const std::string& bad : {good.bytes().substr(0, 700), lineBreak,
                                 std::string(PayoutBuilder("20190720", "05", 3, 1, 1, "20191399")),
                                 std::string(PayoutBuilder("20190720", "05", 3, 1, 13)),
                                 std::string(PayoutBuilder("20190720", "05", 3, 0, 1))}) {
    StoreReport report;
    EXPECT_FALSE(WritePayout(m_dir.path(), bad, Name(good), &report));
    EXPECT_EQ(report.SkippedCount(), 1u);
    EXPECT_FALSE(fs::exists(File(good)));
  }
  StoreReport report;
  EXPECT_FALSE(WritePayout(m_dir.path(), good, m_dir.path() / "elsewhere" / "HR201953", &report));
  EXPECT_EQ(report.SkippedCount(), 1u);
}

TEST_F(PayoutFileTest, AFileThatCannotBeReadIsAnErrorNotAnEmptyFile) {
  const PayoutBuilder record("20190720", "05", 3, 1, 1);
  fs::create_directories(File(record));  // a folder where the file should be
  EXPECT_THROW(ReadPayoutLine(Name(record), 1, 1), KvError);
  EXPECT_THROW(WritePayout(m_dir.path(), record, Name(record)), KvError);
}

TEST(PayoutParse, DeadHeatsRefundsAndCombinationsAreRead) {
  const std::string record = PayoutBuilder("20190720", "05", 3, 1, 1)
                                 .Win({{{3}, 450}, {{11}, 980}})
                                 .Place({{{3}, 150}, {{11}, 210}, {{5}, 130}})
                                 .Bracket({{{2, 7}, 1520}})
                                 .Quinella({{{3, 11}, 2340}})
                                 .Trio({{{3, 5, 11}, 10230}})
                                 .Trifecta({{{11, 3, 5}, 123456789}})
                                 .Refund(8)
                                 .Refund(18);
  const std::optional<RacePayouts> payouts = ParsePayouts(record.substr(0, 717));
  ASSERT_TRUE(payouts);
  const auto& paid = payouts->Paid;
  ASSERT_EQ(paid[int(BetType::Win)].size(), 2u);
  EXPECT_EQ(paid[int(BetType::Win)][1].Numbers, std::vector<int>{11});
  EXPECT_EQ(paid[int(BetType::Win)][1].Yen, 980);
  EXPECT_EQ(paid[int(BetType::Place)].size(), 3u);
  EXPECT_EQ(paid[int(BetType::BracketQuinella)][0].Numbers, (std::vector<int>{2, 7}));
  EXPECT_EQ(paid[int(BetType::Trio)][0].Numbers, (std::vector<int>{3, 5, 11}));
  // The numbers come back in the order of the record, here 11, 3, 5; they are not sorted, since a
  // trifecta depends on the finishing order.
  EXPECT_EQ(paid[int(BetType::Trifecta)][0].Numbers, (std::vector<int>{11, 3, 5}));
  EXPECT_EQ(paid[int(BetType::Trifecta)][0].Yen, 123456789);
  EXPECT_TRUE(paid[int(BetType::Exacta)].empty());
  EXPECT_TRUE(paid[int(BetType::QuinellaPlace)].empty());
  // Horse n is at index n - 1: the refunds of horses 8 and 18 show at 7 and 17.
  EXPECT_TRUE(payouts->Refunded[7]);
  EXPECT_TRUE(payouts->Refunded[17]);
  EXPECT_FALSE(payouts->Refunded[2]);
  EXPECT_FALSE(ParsePayouts(record.substr(0, 700)));
}

}  // namespace
}  // namespace kv
