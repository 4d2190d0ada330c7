/*
 * Turns the outcome of a payout request into what the payout window shows: eight bet-type labels
 * or one message. PayoutFlash first checks that the data was opened, read and belongs to the
 * requested race, and gives a message if not. Otherwise the layout table tells Entries where to
 * find combinations and amounts in the record, and the label functions join them into lines, with
 * their own rules for blank, zero and numerous entries. Window sizes follow separately from the
 * resulting width.
 */
#include "card/PayoutFlash.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "store/JvRecord.h"
#include "store/StoreEncoding.h"

namespace kv {
namespace {

constexpr int kFlashKeepsDays = 6;
constexpr std::string_view kBreak = "\r\n";
constexpr std::string_view kNotSold = "発売なし  ";
constexpr std::string_view kCannotShow = "このレースの情報は表示できません";

// Where a bet type's entries sit in the "HR" record.
struct BetLayout {
  // Positions count from 1. Place entry 2 starts at 142 + 13 = 155, and its amount follows the
  // two-digit number at 157.
  size_t first;    // position of entry 1's combination
  size_t stride;   // bytes from one entry to the next
  size_t numbers;  // numbers in a combination (1 horse, 2, 3)
  size_t digits;   // digits per number (1 for brackets, 2 for horses)
  size_t count;    // entries the record holds
};

constexpr BetLayout kWin{103, 13, 1, 2, 3};
constexpr BetLayout kPlace{142, 13, 1, 2, 5};
constexpr BetLayout kBracketQuinella{207, 13, 2, 1, 3};
constexpr BetLayout kQuinella{246, 16, 2, 2, 3};
constexpr BetLayout kQuinellaPlace{294, 16, 2, 2, 7};
constexpr BetLayout kExacta{454, 16, 2, 2, 6};
constexpr BetLayout kTrio{550, 18, 3, 2, 3};
constexpr BetLayout kTrifecta{604, 19, 3, 2, 6};

size_t CharCount(std::string_view utf8) {
  return static_cast<size_t>(std::count_if(utf8.begin(), utf8.end(), [](char c) {
    // Counts the bytes that start a UTF-8 character by skipping continuation bytes (10xxxxxx), so
    // a two-byte currency sign counts as one.
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  }));
}

// Pads by characters and not bytes, so amounts line up whatever symbol they carry; text that is
// already wide enough is returned uncut.
std::string PadLeft(std::string text, size_t width) {
  const size_t chars = CharCount(text);
  return chars >= width ? text : std::string(width - chars, ' ') + text;
}

// One payout entry of a bet type, read from the record.
class Entries {
 public:
  // Keeps only a view, so the record must outlive the object. Entry numbers start at 1; 0 would
  // wrap in the position arithmetic.
  Entries(std::string_view record, const BetLayout& layout) : m_record(record), m_layout(layout) {}

  std::string_view Combination(size_t i) const {
    return Field(m_record, m_layout.first + m_layout.stride * (i - 1),
                 m_layout.numbers * m_layout.digits);
  }
  bool Present(size_t i) const {
    const std::string_view numbers = Combination(i);
    return numbers.find_first_not_of(' ') != std::string_view::npos;
  }
  // A blank combination is not zero: blanks fail this test just as zeros pass Present, so the two
  // checks tell different cases apart.
  bool Zero(size_t i) const {
    return Combination(i).find_first_not_of('0') == std::string_view::npos;
  }
  // The highest entry number present, counted from the last entry backwards; 0 when none is.
  size_t Last() const {
    // Searching from the end means a blank entry between filled ones is still counted, and later
    // printed, as part of the range.
    for (size_t i = m_layout.count; i >= 1; --i) {
      if (Present(i)) return i;
    }
    return 0;
  }

  // The combination, " ", the amount right-aligned in 11 characters, " / ".
  std::string Text(size_t i, const CurrencyFormat& currency) const {
    const std::string_view numbers = Combination(i);
    // A lone number gets three columns and numbers joined by "-" get two: "0312" as a quinella
    // becomes " 3-12", "03" as a win becomes "  3".
    const size_t width = m_layout.numbers == 1 ? 3 : 2;
    std::string text;
    for (size_t n = 0; n < m_layout.numbers; ++n) {
      if (n > 0) text += '-';
      text += NumberText(numbers.substr(n * m_layout.digits, m_layout.digits), width);
    }
    // The nine-digit amount follows directly on the combination, whose length differs by bet type.
    const size_t amountAt = m_layout.first + m_layout.stride * (i - 1) + numbers.size();
    // An amount that is not a number is shown as 0.
    const long long yen = FieldDigits(m_record, amountAt, 9).value_or(0);
    return text + " " + PadLeft(CurrencyText(yen, currency), 11) + " / ";
  }

 private:
  static std::string NumberText(std::string_view digits, size_t width) {
    // Going through a number drops the leading zero; digits that cannot be read are shown as they
    // stand.
    const auto value = FieldDigits(digits, 1, digits.size());
    return PadLeft(value ? std::to_string(*value) : std::string(digits), width);
  }

  std::string_view m_record;
  BetLayout m_layout;
};

// Drops the last two characters: the " / " that closes a line becomes " ".
void CloseLine(std::string& label) {
  // The min keeps an empty or one-character label from wrapping the erase position.
  label.erase(label.size() - std::min<size_t>(2, label.size()));
}

// Entries first..last, with a line break after entry `breakAfter` (0 for none); entries whose
// combination is all zeros are left out when `skipZero`.
std::string Label(const Entries& entries, size_t last, size_t breakAfter, bool skipZero,
                  const CurrencyFormat& currency) {
  std::string label;
  for (size_t i = 1; i <= last; ++i) {
    if (skipZero && entries.Zero(i)) continue;
    label += entries.Text(i, currency);
    // The last entry gets no break, so a label never ends in an empty line.
    if (i == breakAfter && i < last) {
      CloseLine(label);
      label += kBreak;
    }
  }
  CloseLine(label);
  return label;
}

std::string NotSold() {
  std::string label(kNotSold);
  // kNotSold ends in two blanks for CloseLine to remove, which leaves the bare text.
  CloseLine(label);
  return label;
}

std::string WinLabel(std::string_view record, const CurrencyFormat& currency) {
  const Entries entries(record, kWin);
  const size_t last = entries.Last();
  return last == 0 ? NotSold() : Label(entries, last, 0, false, currency);
}

std::string PlaceLabel(std::string_view record, const CurrencyFormat& currency) {
  const Entries entries(record, kPlace);
  const size_t last = entries.Last();
  // Four or five entries are split after the third and printed as they are. Two or three stay on
  // one line with all-zero ones left out, and a single entry counts as not sold.
  if (last >= 4) return Label(entries, last, 3, false, currency);
  if (last >= 2) return Label(entries, last, 0, true, currency);
  return NotSold();
}

// Bracket quinella and quinella: 3, 2, or entry 1 unless it is blank or all zeros.
std::string PairLabel(std::string_view record, const BetLayout& layout,
                      const CurrencyFormat& currency) {
  const Entries entries(record, layout);
  const size_t last = entries.Last();
  if (last >= 2) return Label(entries, last, 0, false, currency);
  if (last == 1 && !entries.Zero(1)) return Label(entries, 1, 0, false, currency);
  return NotSold();
}

// The other types: all entries present, broken after `breakAfter` when more than `breakFrom`.
std::string MultiLabel(const Entries& entries, size_t last, size_t breakFrom, size_t breakAfter,
                       const CurrencyFormat& currency) {
  if (last == 0) return NotSold();
  // The break applies from breakFrom itself on: quinella place (5, 4) breaks after entry 4 when
  // there are five entries, and stays on one line with four.
  return Label(entries, last, last >= breakFrom ? breakAfter : 0, false, currency);
}

std::string Message(const FlashState& state, std::string_view today) {
  const int result = state.FlashOpenResult;
  if (result == jv::kNoData) {
    const auto raceDay = DaySerialOf(std::string_view(state.FlashKey).substr(0, 8));
    const auto todayDay = DaySerialOf(today);
    // If either date cannot be read, days is 0 and the "not yet provided" text is chosen.
    const int days = raceDay && todayDay ? *todayDay - *raceDay : 0;
    // A race 6 days back still counts as not yet provided; from 7 days on the data is reported as
    // expired.
    if (days > kFlashKeepsDays) {
      return "このレースの払い戻しに関する速報データは\r\n\r\n提供が終了していると思われます。"
             "\r\n\r\n\r\nまた、1週間以上 JRA-VAN のデータ取り込みが\r\n\r\n行われていない可能性が"
             "あります。";
    }
    return "このレースの払い戻しに関する速報データは\r\n\r\nまだ提供されていません。";
  }
  const std::string code = std::to_string(result);
  if (result <= -301 && result >= -399) {
    return "認証エラー または サービスキーの異常\r\n\r\nCode: " + code;
  }
  if (result <= -401 && result >= -499) {
    return "JV-Linkエラー または サーバーエラー\r\n\r\nCode: " + code;
  }
  if (result == -504) return "サーバーメンテナンス中\r\n\r\nCode: " + code;
  return "JVRTOpenエラー:" + code;
}

bool HasPayoutOfRace(const FlashState& state) {
  // The length is tested before the key is read, and the key comparison keeps a record left from
  // another race off the panel.
  return state.PayoutRecord.size() >= RecordLength(RecordKind::HR) &&
         RaceKey(state.PayoutRecord) == state.FlashKey;
}

}  // namespace

std::string CurrencyText(long long yen, const CurrencyFormat& currency) {
  const std::string digits = std::to_string(yen < 0 ? -yen : yen);
  std::string grouped;
  for (size_t i = 0; i < digits.size(); ++i) {
    // A separator goes where the digits left are a multiple of three: 1234567 breaks before
    // indexes 1 and 4, giving 1,234,567 with a comma.
    if (i > 0 && (digits.size() - i) % 3 == 0) grouped += currency.groupSeparator;
    grouped += digits[i];
  }
  // The minus sign stands before the currency symbol, not between symbol and digits.
  return (yen < 0 ? "-" : "") + currency.symbol + grouped;
}

PayoutFlashContent PayoutFlash(const FlashState& state, std::string_view today, int width,
                               const CurrencyFormat& currency) {
  PayoutFlashContent content;
  content.width = width;
  // The open result is judged first, because its code selects the message; a failed read or a
  // record of another race gets one general text.
  if (state.FlashOpenResult != jv::kOk) {
    content.message = Message(state, today);
    return content;
  }
  if (!state.FlashReadResult || !HasPayoutOfRace(state)) {
    content.message = kCannotShow;
    return content;
  }
  const std::string_view record = state.PayoutRecord;
  content.panelShown = true;
  const Entries quinellaPlace(record, kQuinellaPlace), exacta(record, kExacta), trio(record, kTrio),
      trifecta(record, kTrifecta);
  const size_t trioLast = trio.Last(), trifectaLast = trifecta.Last();
  // The order of the labels is fixed: win, place, bracket quinella, quinella, quinella place,
  // exacta, trio, trifecta.
  content.labels = {WinLabel(record, currency),
                    PlaceLabel(record, currency),
                    PairLabel(record, kBracketQuinella, currency),
                    PairLabel(record, kQuinella, currency),
                    MultiLabel(quinellaPlace, quinellaPlace.Last(), 5, 4, currency),
                    MultiLabel(exacta, exacta.Last(), 4, 3, currency),
                    MultiLabel(trio, trioLast, 4, 0, currency),
                    MultiLabel(trifecta, trifectaLast, 4, 3, currency)};
  // Seven is the full count of quinella place entries. Both adjustments use max, so the window can
  // grow beyond the requested width but never shrink below it.
  if (quinellaPlace.Last() == 7) content.width = std::max(content.width, kPayoutQuinellaPlaceWidth);
  if (trioLast == 3 || trifectaLast >= 3) content.width = std::max(content.width, kPayoutTrioWidth);
  return content;
}

// A width of 500 gives 500, 587, 600 and 600 / 2 - 35 = 265.
PayoutFlashGeometry PayoutFlashLayout(int width) {
  const int client = width + 100;
  return {width, width + 87, client, client / 2 - 35};
}

}  // namespace kv
