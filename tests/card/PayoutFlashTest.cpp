/*
 * Checks the payout panel's content: the text of each bet type, the panel width, and the message
 * shown instead when there is nothing to show. Payout writes entries into a record at fixed
 * positions, Opened wraps that record in the state of a successful fetch, and Show passes the
 * state to PayoutFlash. The labels run from win, place, bracket, quinella and quinella place to
 * exacta, trio and trifecta.
 */
#include <gtest/gtest.h>

#include "card/PayoutFlash.h"
#include "support/RecordBuilder.h"

namespace kv {
namespace {

constexpr const char* kKey = "2019072010020211";
// Symbol and thousands separator are given explicitly, so the expected texts do not depend on the
// machine's locale.
const CurrencyFormat kYen{"¥", ","};

// Entry i (from 1) of a bet type: first position, bytes per entry, combination length.
struct Bet {
  // `digits` is also the distance from the start of an entry to its amount.
  size_t first, stride, digits;
};
// Trifecta entry 4, for example, starts at 604 + 19 * 3 = 661 and has its amount at 667. A stride
// is larger than combination plus nine-digit amount; the bytes left over are not set by these
// tests.
constexpr Bet kWin{103, 13, 2}, kPlace{142, 13, 2}, kBracket{207, 13, 2}, kQuinella{246, 16, 4},
    kWide{294, 16, 4}, kExacta{454, 16, 4}, kTrio{550, 18, 6}, kTrifecta{604, 19, 6};

// A payout record of race kKey with the given entries.
class Payout {
 public:
  Payout() : m_record("HR", 719) { m_record.Set(12, kKey); }
  // Returns the object so that calls can be chained, also on a temporary, which lives until the
  // full expression around it ends. Entries that are never set keep the builder's fill, and the
  // tests use that as "not sold".
  Payout& Entry(const Bet& bet, size_t i, const std::string& numbers, long long yen) {
    const size_t at = bet.first + bet.stride * (i - 1);
    m_record.Set(at, numbers).SetNumber(at + bet.digits, yen, 9);
    return *this;
  }
  const std::string& bytes() const { return m_record.bytes(); }

 private:
  RecordBuilder m_record;
};

// The key in the state equals the one in the record. Both this match and the two success results
// are needed for the panel to appear.
FlashState Opened(const Payout& payout) {
  FlashState state;
  state.FlashOpenResult = jv::kOk;
  state.FlashReadResult = true;
  state.FlashKey = kKey;
  state.PayoutRecord = payout.bytes();
  return state;
}

// Passing the width of an earlier showing lets a test follow how the width carries over.
PayoutFlashContent Show(const Payout& payout, int width = kPayoutBaseWidth) {
  return PayoutFlash(Opened(payout), "20190720", width, kYen);
}

TEST(PayoutFlash, DeadHeatForWinShowsBothEntries) {
  const auto content = Show(Payout().Entry(kWin, 1, "05", 230).Entry(kWin, 2, "11", 1230));
  ASSERT_TRUE(content.panelShown);
  // An entry is the number without its leading zero, the amount right-aligned in twelve columns
  // and a blank; entries are joined by "/ ".
  EXPECT_EQ(content.labels[0], "  5        ¥230 /  11      ¥1,230 ");
}

// The last filled entry decides the form: none or only the first means not sold, two are shown
// side by side, and with more the line breaks after the third.
TEST(PayoutFlash, PlaceEntriesCountedFromTheBack) {
  const auto two = Show(Payout().Entry(kPlace, 1, "05", 110).Entry(kPlace, 2, "11", 150));
  EXPECT_EQ(two.labels[1], "  5        ¥110 /  11        ¥150 ");

  EXPECT_EQ(Show(Payout()).labels[1], "発売なし");
  // A lone first entry is not a place payout either.
  EXPECT_EQ(Show(Payout().Entry(kPlace, 1, "05", 110)).labels[1], "発売なし");

  // Three entries leave out the "00" ones; five break after the third.
  const auto zeros = Show(
      Payout().Entry(kPlace, 1, "05", 110).Entry(kPlace, 2, "00", 0).Entry(kPlace, 3, "07", 990));
  EXPECT_EQ(zeros.labels[1], "  5        ¥110 /   7        ¥990 ");
  Payout five;
  for (size_t i = 1; i <= 5; ++i) five.Entry(kPlace, i, "0" + std::to_string(i), 100 * i);
  EXPECT_EQ(Show(five).labels[1],
            "  1        ¥100 /   2        ¥200 /   3        ¥300 \r\n"
            "  4        ¥400 /   5        ¥500 ");
}

// Each two-digit number of a combination is padded with a blank instead of its zero, and hyphens
// join them: "010511" becomes " 1- 5-11". The largest amount here, ¥12,345,670, takes eleven of
// the twelve columns.
TEST(PayoutFlash, CombinationsRightAlignedAndJoined) {
  const auto content = Show(Payout()
                                .Entry(kBracket, 1, "35", 1520)
                                .Entry(kQuinella, 1, "0511", 4480)
                                .Entry(kExacta, 1, "1105", 123456)
                                .Entry(kTrio, 1, "010511", 98760)
                                .Entry(kTrifecta, 1, "110501", 12345670));
  EXPECT_EQ(content.labels[2], " 3- 5      ¥1,520 ");
  EXPECT_EQ(content.labels[3], " 5-11      ¥4,480 ");
  EXPECT_EQ(content.labels[5], "11- 5    ¥123,456 ");
  EXPECT_EQ(content.labels[6], " 1- 5-11     ¥98,760 ");
  EXPECT_EQ(content.labels[7], "11- 5- 1 ¥12,345,670 ");
  EXPECT_EQ(content.width, kPayoutBaseWidth);
}

// Blank entries and entries of zeros both count as not sold.
TEST(PayoutFlash, UnsoldBracketQuinellaAndQuinella) {
  const auto blank = Show(Payout());
  EXPECT_EQ(blank.labels[2], "発売なし");
  EXPECT_EQ(blank.labels[3], "発売なし");
  const auto zero = Show(Payout().Entry(kBracket, 1, "00", 0).Entry(kQuinella, 1, "0000", 0));
  EXPECT_EQ(zero.labels[2], "発売なし");
  EXPECT_EQ(zero.labels[3], "発売なし");
}

TEST(PayoutFlash, SevenQuinellaPlaceEntriesWidenTo392OnTwoLines) {
  Payout payout;
  const char* pairs[] = {"0102", "0103", "0104", "0203", "0204", "0304", "0105"};
  // Seven entries break after the fourth, unlike place and trifecta, which break after the third.
  // Four entries on a line are what the wider panel has to hold.
  for (size_t i = 1; i <= 7; ++i) payout.Entry(kWide, i, pairs[i - 1], 100 * i);
  const auto content = Show(payout);
  EXPECT_EQ(content.labels[4],
            " 1- 2        ¥100 /  1- 3        ¥200 /  1- 4        ¥300 /  2- 3        ¥400 \r\n"
            " 2- 4        ¥500 /  3- 4        ¥600 /  1- 5        ¥700 ");
  EXPECT_EQ(content.width, kPayoutQuinellaPlaceWidth);
  // The widening stays: a later showing that needs less keeps 392.
  EXPECT_EQ(Show(Payout().Entry(kTrio, 3, "010203", 1), content.width).width, 392);
}

TEST(PayoutFlash, TrioAndTrifectaWidenTo351) {
  Payout trio;
  for (size_t i = 1; i <= 3; ++i) trio.Entry(kTrio, i, "01020" + std::to_string(i + 2), 1000);
  EXPECT_EQ(Show(trio).width, kPayoutTrioWidth);
  // Two trio entries still fit the base width; the third is what widens the panel.
  EXPECT_EQ(Show(Payout().Entry(kTrio, 2, "010203", 1000)).width, kPayoutBaseWidth);

  Payout trifecta;
  for (size_t i = 1; i <= 4; ++i) trifecta.Entry(kTrifecta, i, "01020" + std::to_string(i + 2), 1);
  const auto content = Show(trifecta);
  EXPECT_EQ(content.width, kPayoutTrioWidth);
  EXPECT_EQ(content.labels[7],
            " 1- 2- 3          ¥1 /  1- 2- 4          ¥1 /  1- 2- 5          ¥1 \r\n"
            " 1- 2- 6          ¥1 ");
}

// For result -1 the message depends on the days since the race date, which comes from FlashKey: up
// to six days, 26 July for a race on 20 July, the data counts as not yet provided, from the
// seventh day as ended. The authentication and server ranges are checked at both ends, and codes
// just outside them, such as -300 and -400, fall to the general message with the bare code.
TEST(PayoutFlash, MessagesByOpenResult) {
  FlashState state;
  state.FlashKey = kKey;
  struct Case {
    int result;
    const char* today;
    std::string message;
  };
  const std::string notYet =
      "このレースの払い戻しに関する速報データは\r\n\r\nまだ提供されていません。";
  const std::string ended =
      "このレースの払い戻しに関する速報データは\r\n\r\n提供が終了していると思われます。\r\n\r\n\r\n"
      "また、1週間以上 JRA-VAN のデータ取り込みが\r\n\r\n行われていない可能性があります。";
  const Case cases[] = {
      {-1, "20190720", notYet},
      {-1, "20190725", notYet},
      {-1, "20190726", notYet},
      {-1, "20190727", ended},
      {-1, "20190728", ended},
      {-301, "20190720", "認証エラー または サービスキーの異常\r\n\r\nCode: -301"},
      {-399, "20190720", "認証エラー または サービスキーの異常\r\n\r\nCode: -399"},
      {-401, "20190720", "JV-Linkエラー または サーバーエラー\r\n\r\nCode: -401"},
      {-499, "20190720", "JV-Linkエラー または サーバーエラー\r\n\r\nCode: -499"},
      {-504, "20190720", "サーバーメンテナンス中\r\n\r\nCode: -504"},
      {-201, "20190720", "JVRTOpenエラー:-201"},
      {-300, "20190720", "JVRTOpenエラー:-300"},
      {-400, "20190720", "JVRTOpenエラー:-400"},
      {-503, "20190720", "JVRTOpenエラー:-503"},
      {-2, "20190720", "JVRTOpenエラー:-2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.result) + " " + c.today);
    state.FlashOpenResult = c.result;
    const auto content = PayoutFlash(state, c.today, 300, kYen);
    EXPECT_FALSE(content.panelShown);
    EXPECT_EQ(content.message, c.message);
    // A message leaves the given width unchanged.
    EXPECT_EQ(content.width, 300);
  }
}

TEST(PayoutFlash, OpenedWithoutPayoutOfTheRaceCannotShow) {
  const std::string cannot = "このレースの情報は表示できません";
  // The record does hold a win payout; the failed read result alone is enough to hide it.
  FlashState state = Opened(Payout().Entry(kWin, 1, "05", 230));
  state.FlashReadResult = false;  // a file other than odds or payouts came with it
  EXPECT_EQ(PayoutFlash(state, "20190720", 291, kYen).message, cannot);

  FlashState none = Opened(Payout());
  none.PayoutRecord.clear();
  EXPECT_EQ(PayoutFlash(none, "20190720", 291, kYen).message, cannot);

  // A payout of the race shown earlier on this card is not this race's.
  FlashState stale = Opened(Payout());
  // The state now asks for race 12 while the record is still that of race 11, so the keys no
  // longer match.
  stale.FlashKey = "2019072010020212";
  const auto content = PayoutFlash(stale, "20190720", 291, kYen);
  EXPECT_FALSE(content.panelShown);
  EXPECT_EQ(content.message, cannot);
}

TEST(PayoutFlash, CurrencyInTheLocaleForm) {
  EXPECT_EQ(CurrencyText(0, kYen), "¥0");
  EXPECT_EQ(CurrencyText(999, kYen), "¥999");
  EXPECT_EQ(CurrencyText(1000, kYen), "¥1,000");
  EXPECT_EQ(CurrencyText(123456789, {"￥", "."}), "￥123.456.789");
  // With both parts empty only the digits remain, without grouping.
  EXPECT_EQ(CurrencyText(1234, {"", ""}), "1234");
}

TEST(PayoutFlash, LayoutFollowsTheWidth) {
  // Panel and window are wider than the label width by fixed amounts, 87 and 100 at this width.
  // Growing from 291 to 392 moves the button by 51, about half of the 101 gained, which keeps it
  // near the middle.
  const PayoutFlashGeometry base = PayoutFlashLayout(291);
  EXPECT_EQ(base.panelWidth, 378);
  EXPECT_EQ(base.clientWidth, 391);
  EXPECT_EQ(base.okLeft, 160);
  EXPECT_EQ(PayoutFlashLayout(392).okLeft, 211);
}

}  // namespace
}  // namespace kv
