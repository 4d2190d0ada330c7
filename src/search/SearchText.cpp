/*
 * Reduces names and queries to one canonical string of code points, so that comparing them is a
 * plain substring search. FoldForSearch decodes one code point at a time, first tries to join a
 * voicing mark to the kana folded last, and otherwise maps the character and drops it if it does
 * not count. Both sides of a comparison must have gone through the same fold, since FoldedContains
 * compares them code point by code point.
 */
#include "search/SearchText.h"

#include <array>
#include <cstdint>

namespace kv {
namespace {

// Half-width katakana U+FF61-U+FF9D and their full-width forms.
constexpr std::array<char16_t, 61> kHalfWidthKana = {
    0x3002, 0x300C, 0x300D, 0x3001, 0x30FB, 0x30F2, 0x30A1, 0x30A3, 0x30A5, 0x30A7, 0x30A9,
    0x30E3, 0x30E5, 0x30E7, 0x30C3, 0x30FC, 0x30A2, 0x30A4, 0x30A6, 0x30A8, 0x30AA, 0x30AB,
    0x30AD, 0x30AF, 0x30B1, 0x30B3, 0x30B5, 0x30B7, 0x30B9, 0x30BB, 0x30BD, 0x30BF, 0x30C1,
    0x30C4, 0x30C6, 0x30C8, 0x30CA, 0x30CB, 0x30CC, 0x30CD, 0x30CE, 0x30CF, 0x30D2, 0x30D5,
    0x30D8, 0x30DB, 0x30DE, 0x30DF, 0x30E0, 0x30E1, 0x30E2, 0x30E4, 0x30E6, 0x30E8, 0x30E9,
    0x30EA, 0x30EB, 0x30EC, 0x30ED, 0x30EF, 0x30F3};

constexpr char32_t kVoicedMarks[] = {0xFF9E, 0x309B, 0x3099};
constexpr char32_t kSemiVoicedMarks[] = {0xFF9F, 0x309C, 0x309A};

bool OneOf(char32_t c, const char32_t (&set)[3]) {
  return c == set[0] || c == set[1] || c == set[2];
}

// The next code point of `text` from `pos`, which it moves on.
char32_t NextCodePoint(std::string_view text, size_t& pos) {
  const auto lead = static_cast<unsigned char>(text[pos]);
  const int length = lead < 0x80           ? 1
                     : (lead >> 5) == 0x6  ? 2
                     : (lead >> 4) == 0xE  ? 3
                     : (lead >> 3) == 0x1E ? 4
                                           : 0;
  // ASCII, a byte that cannot lead a sequence and a sequence cut off by the end of the text all
  // move on by one byte, so the caller's loop ends on any input.
  if (length <= 1 || pos + static_cast<size_t>(length) > text.size()) {
    ++pos;
    return lead;
  }
  // Keeps the lead's payload bits: for カ (E3 82 AB) the mask 0x7F >> 3 leaves 3, which grows to
  // 0xC2 and then to 0x30AB.
  char32_t c = lead & (0x7F >> length);
  for (int i = 1; i < length; ++i) {
    const auto next = static_cast<unsigned char>(text[pos + static_cast<size_t>(i)]);
    // Only the lead is used up here; the bytes after it are decoded afresh, so a good character
    // behind a broken one survives.
    if ((next & 0xC0) != 0x80) {
      ++pos;
      return lead;
    }
    c = (c << 6) | (next & 0x3F);
  }
  pos += static_cast<size_t>(length);
  return c;
}

// The order matters: full-width ａ (0xFF41) first becomes 0x61 and only then, by the last step, A.
char32_t FoldOne(char32_t c) {
  if (c >= 0xFF01 && c <= 0xFF5E) c -= 0xFEE0;  // full-width ASCII
  if (c >= 0xFF61 && c <= 0xFF9D) c = kHalfWidthKana[c - 0xFF61];
  if (c >= 0x3041 && c <= 0x3096) c += 0x60;  // hiragana
  if (c >= 'a' && c <= 'z') c -= 0x20;
  return c;
}

// The voiced (ガ) or semi-voiced (パ) form of a katakana, 0 when it has none.
char32_t Voiced(char32_t kana) {
  // From カ to チ plain and voiced kana alternate. The small ッ (0x30C3) breaks that rhythm, so ツ, テ
  // and ト are tested by themselves.
  if (kana >= 0x30AB && kana <= 0x30C1 && (kana - 0x30AB) % 2 == 0) return kana + 1;
  if (kana == 0x30C4 || kana == 0x30C6 || kana == 0x30C8) return kana + 1;
  // The ハ row goes in threes: ハ 0x30CF, バ 0x30D0, パ 0x30D1.
  if (kana >= 0x30CF && kana <= 0x30DB && (kana - 0x30CF) % 3 == 0) return kana + 1;
  if (kana == 0x30A6) return 0x30F4;
  if (kana == 0x30EF) return 0x30F7;
  if (kana == 0x30F2) return 0x30FA;
  return 0;
}

char32_t SemiVoiced(char32_t kana) {
  if (kana >= 0x30CF && kana <= 0x30DB && (kana - 0x30CF) % 3 == 0) return kana + 2;
  return 0;
}

bool Dropped(char32_t c) { return c == ' ' || c == '\t' || c == 0x3000 || c == 0x30FC; }

}  // namespace

std::u32string FoldForSearch(std::string_view utf8) {
  std::u32string folded;
  folded.reserve(utf8.size() / 2 + 1);
  size_t pos = 0;
  while (pos < utf8.size()) {
    const char32_t raw = NextCodePoint(utf8, pos);
    const bool voiced = OneOf(raw, kVoicedMarks);
    const bool semiVoiced = OneOf(raw, kSemiVoicedMarks);
    if ((voiced || semiVoiced) && !folded.empty()) {
      // The last kana is already folded, so hiragana か with a combining mark becomes ガ as well. A
      // mark that cannot join falls through and is kept as a character.
      const char32_t joined = voiced ? Voiced(folded.back()) : SemiVoiced(folded.back());
      if (joined != 0) {
        folded.back() = joined;
        continue;
      }
    }
    const char32_t c = FoldOne(raw);
    // Tested after folding, so the half-width ｰ, by now 0x30FC, is dropped too.
    if (!Dropped(c)) folded.push_back(c);
  }
  return folded;
}

bool FoldedContains(const std::u32string& folded, const std::u32string& query) {
  // Without the first test an empty query would be found at position 0 of each name.
  return !query.empty() && folded.find(query) != std::u32string::npos;
}

}  // namespace kv
