#pragma once

#include <string>
#include <string_view>

namespace kv {

// The reference and position files keep decimal digits two to a byte, the first digit in the high
// nibble. They are read with UnpackDecimal (store/StoreEncoding.h), which writes every byte as two
// upper-case hexadecimal digits, so a damaged byte shows up as a letter A-F rather than being lost.
// Writing is lenient where the store's PackDecimal is strict: the position file needs odd digit
// counts, and a list entry read from a damaged file must still write back to the same bytes.

// Appends the digit pairs of `digits` to `out`, each pair as one byte whose value is the pair read
// as a hexadecimal number. An odd count gets a 0 filler in the low nibble of the last byte;
// characters other than 0-9 and A-F count as 0.
void AppendPackedDigits(std::string& out, std::string_view digits);

// AppendPackedDigits into a fresh string.
std::string PackDigits(std::string_view digits);

}  // namespace kv
