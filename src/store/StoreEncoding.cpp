/*
 * Converts between plain values and the compact texts the store uses: numbers and bytes as
 * hexadecimal digits, dates as eight digits or as a count of days. The functions share no state,
 * and the parsing ones answer bad input with nullopt or -1 instead of throwing. Packed decimals
 * are hexadecimal pairs limited to the digits 0-9, so packing and unpacking run through the byte
 * conversions. A date text goes through ParseYmd before DaySerial counts its days.
 */
#include "store/StoreEncoding.h"

#include <cstdio>

namespace kv {
namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";
constexpr std::chrono::sys_days kSerialOrigin =
    std::chrono::sys_days{std::chrono::year{1899} / std::chrono::December / std::chrono::day{30}};

}  // namespace

std::string SmallHex(int value) {
  if (value < 0) return "";
  // Zero must be handled here: the loop below ends at once for 0 and would give "", which stands
  // for a negative value.
  if (value < 16) return std::string(1, kHexDigits[value]);
  std::string hex;
  for (auto rest = static_cast<unsigned>(value); rest != 0; rest /= 16) {
    // Digits come out lowest first, so each goes in front: 26 gives "A", then "1A".
    hex.insert(hex.begin(), kHexDigits[rest % 16]);
  }
  return hex;
}

int HexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

std::optional<long> HexValue(std::string_view digits) {
  // Empty text is refused instead of being read as 0, and so is a run of more than 15 digits.
  if (digits.empty() || digits.size() > 15) return std::nullopt;
  long value = 0;
  for (char c : digits) {
    int d = HexDigitValue(c);
    if (d < 0) return std::nullopt;
    value = value * 16 + d;
  }
  return value;
}

std::string BytesToHex(std::string_view bytes) {
  // Written in place: the position index unpacks every race's digits this way at start-up.
  std::string hex(bytes.size() * 2, '\0');
  char* out = hex.data();
  for (char c : bytes) {
    // A plain char may be signed, and a byte such as 0xA9 would then index before the start of the
    // digit table.
    auto b = static_cast<unsigned char>(c);
    *out++ = kHexDigits[b >> 4];
    *out++ = kHexDigits[b & 0x0F];
  }
  return hex;
}

std::optional<std::string> HexToBytes(std::string_view hex) {
  if (hex.size() % 2 != 0) return std::nullopt;
  std::string bytes;
  bytes.reserve(hex.size() / 2);
  for (size_t i = 0; i < hex.size(); i += 2) {
    int high = HexDigitValue(hex[i]);
    int low = HexDigitValue(hex[i + 1]);
    // Both digits are checked before they are combined, since a -1 would otherwise blend into a
    // wrong byte. Empty text never gets here and gives empty bytes, not nullopt.
    if (high < 0 || low < 0) return std::nullopt;
    bytes += static_cast<char>(high * 16 + low);
  }
  return bytes;
}

std::optional<std::string> PackDecimal(std::string_view digits) {
  if (digits.size() % 2 != 0) return std::nullopt;
  // HexToBytes would also accept A-F, so the decimal rule has to be enforced first.
  for (char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
  }
  return HexToBytes(digits);
}

// Nothing is checked here: a half-byte above 9 comes out as a letter A-F.
std::string UnpackDecimal(std::string_view bytes) { return BytesToHex(bytes); }

std::optional<std::chrono::year_month_day> ParseYmd(std::string_view text) {
  if (text.size() != 8) return std::nullopt;
  unsigned digits[8];
  for (size_t i = 0; i < 8; ++i) {
    // The subtraction is unsigned, so a character below '0' wraps to a huge number and the one
    // test against 9 catches both sides.
    digits[i] = static_cast<unsigned char>(text[i]) - unsigned{'0'};
    if (digits[i] > 9) return std::nullopt;
  }
  const int year =
      static_cast<int>(digits[0] * 1000 + digits[1] * 100 + digits[2] * 10 + digits[3]);
  const unsigned month = digits[4] * 10 + digits[5];
  const unsigned day = digits[6] * 10 + digits[7];
  // The calendar check by hand: every record's dates go through here, and year_month_day::ok
  // costs more than the parse.
  static constexpr unsigned kDaysIn[12] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // The month is tested first because it indexes the table. February counts as 29 days here, and
  // the next test removes the 29th in common years: 19000229 is refused, 20000229 passes.
  if (month < 1 || month > 12 || day < 1 || day > kDaysIn[month - 1]) return std::nullopt;
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  if (month == 2 && day == 29 && !leap) return std::nullopt;
  return std::chrono::year_month_day{std::chrono::year{year}, std::chrono::month{month},
                                     std::chrono::day{day}};
}

std::string FormatYmd(std::chrono::year_month_day date) {
  const int year = static_cast<int>(date.year());
  const auto month = static_cast<unsigned>(date.month());
  const auto day = static_cast<unsigned>(date.day());
  // These bounds keep every character below a digit; they do not make the date a valid one.
  if (year >= 0 && year <= 9999 && month <= 99 && day <= 99) {
    // The common case without a formatted print: a run code is decoded for every past run.
    std::string text(8, '0');
    text[0] = static_cast<char>('0' + year / 1000);
    text[1] = static_cast<char>('0' + year / 100 % 10);
    text[2] = static_cast<char>('0' + year / 10 % 10);
    text[3] = static_cast<char>('0' + year % 10);
    text[4] = static_cast<char>('0' + month / 10);
    text[5] = static_cast<char>('0' + month % 10);
    text[6] = static_cast<char>('0' + day / 10);
    text[7] = static_cast<char>('0' + day % 10);
    return text;
  }
  char buffer[40];
  std::snprintf(buffer, sizeof buffer, "%04d%02u%02u", static_cast<int>(date.year()),
                static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()));
  return buffer;
}

int DaySerial(std::chrono::year_month_day date) {
  // Days before the origin give negative serials, which SerialHex turns into "".
  return static_cast<int>((std::chrono::sys_days{date} - kSerialOrigin).count());
}

std::chrono::year_month_day DateOfSerial(int serial) {
  return std::chrono::year_month_day{kSerialOrigin + std::chrono::days{serial}};
}

std::optional<int> DaySerialOf(std::string_view yyyymmdd) {
  auto date = ParseYmd(yyyymmdd);
  if (!date) return std::nullopt;
  return DaySerial(*date);
}

std::string SerialHex(int serial) {
  if (serial < 0 || serial > 0xFFFFF) return "";
  std::string hex(5, '0');
  // Fills from the right, and leading places get "0" once rest is used up: 43666 gives 2, 9, A, A,
  // 0, read back as "0AA92".
  for (int i = 4, rest = serial; i >= 0; --i, rest /= 16)
    hex[static_cast<size_t>(i)] = kHexDigits[rest % 16];
  return hex;
}

}  // namespace kv
