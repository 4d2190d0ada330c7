#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace kv {

// Field access on stored record lines (Shift-JIS bytes): 1-based byte position and length, as
// the JV-Data layouts give them. A field that runs past the end of a short or damaged line is cut
// at the end; one that starts beyond it is empty. Nothing here reads outside the line.
std::string_view Field(std::string_view line, size_t pos, size_t len);

// The field read as a decimal number: leading and trailing blanks are ignored; anything that is
// not all digits afterwards (an empty or blank field included), or longer than nine digits,
// gives 0.
int FieldInt(std::string_view line, size_t pos, size_t len);

// Value of one hexadecimal digit ("0"-"9", "A"-"F", "a"-"f"); -1 for any other character.
int HexDigitValue(char c);

// A small number as upper-case hexadecimal with at least one digit (10 -> "A", 16 -> "10");
// negative values are written as 0.
std::string HexText(int value);

}  // namespace kv
