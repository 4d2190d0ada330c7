#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace kv {

// Encodings shared by the store files (docs/store-format.md).

// A small number (course 1-10, meeting, day, race) as upper-case hexadecimal with a minimum width
// of 1: 5 -> "5", 10 -> "A", 17 -> "11". Negative values give "".
std::string SmallHex(int value);
// The value of one upper-case or lower-case hexadecimal digit, or -1.
int HexDigitValue(char c);
// The value of a run of hexadecimal digits, or nullopt when one of them is not a digit.
std::optional<long> HexValue(std::string_view digits);

// Bytes as pairs of upper-case hexadecimal digits, high digit first ("\x0A\xA9" -> "0AA9").
std::string BytesToHex(std::string_view bytes);
// The inverse; nullopt when the text has an odd length or a character that is not a hex digit.
std::optional<std::string> HexToBytes(std::string_view hex);

// Decimal digits stored two to a byte, first digit in the high nibble: "104123" -> 10 41 23.
// nullopt when `digits` is not an even number of ASCII digits.
std::optional<std::string> PackDecimal(std::string_view digits);
// The digits of packed bytes (their hexadecimal form).
std::string UnpackDecimal(std::string_view bytes);

// Dates. The day serial counts days since 30 December 1899 (20 July 2019 is 43666).
std::optional<std::chrono::year_month_day> ParseYmd(std::string_view yyyymmdd);  // valid dates only
std::string FormatYmd(std::chrono::year_month_day date);                         // "yyyymmdd"
int DaySerial(std::chrono::year_month_day date);
std::chrono::year_month_day DateOfSerial(int serial);
// "yyyymmdd" -> serial; nullopt for a text that is not a valid date.
std::optional<int> DaySerialOf(std::string_view yyyymmdd);
// Serial as five upper-case hexadecimal digits ("0AA92"); "" when it does not fit five digits.
std::string SerialHex(int serial);

}  // namespace kv
