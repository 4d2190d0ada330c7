#pragma once

#include <string>
#include <string_view>

namespace kv {

// The form in which the search compares names, so that a name matches however a Japanese user
// types it: full-width letters and digits become ASCII, half-width katakana become full-width
// (a following ﾞ or ﾟ joins its kana: ｶﾞ is ガ), hiragana become katakana, lower-case ASCII
// becomes upper-case, and long-vowel marks (ー, ｰ) and blanks (half-width and full-width) are
// dropped. `utf8` is UTF-8 (store texts are converted from Shift-JIS first); a byte that is not
// UTF-8 is kept as a code point of its own, so bad input never stops the fold.
std::u32string FoldForSearch(std::string_view utf8);

// Whether `folded` holds `query` (both folded); an empty query is in nothing.
bool FoldedContains(const std::u32string& folded, const std::u32string& query);

}  // namespace kv
