#pragma once

#include <string>
#include <string_view>

namespace kv {

// Conversion between Shift-JIS (Windows code page 932, NEC and IBM extensions included: ①, Ⅰ, 髙)
// and UTF-8. Records stay Shift-JIS bytes inside the core; convert only where a person reads text.
//
// Bytes that are not valid CP932 become U+FFFD (the replacement character), one per bad byte, and
// conversion goes on with the next byte: bad input never throws and never stops early.
std::string SjisToUtf8(std::string_view sjis);

// Characters that CP932 cannot hold become "?" (0x3F); invalid UTF-8 bytes likewise.
std::string Utf8ToSjis(std::string_view utf8);

// Stored texts are padded to their field with half-width and full-width (U+3000) blanks. For a
// person: the UTF-8 text without its trailing blanks, or without any blank at all.
std::string WithoutTrailingBlanks(std::string utf8);
std::string WithoutBlanks(std::string_view utf8);

}  // namespace kv
