#include <gtest/gtest.h>

#include "platform/ShiftJis.h"

namespace kv {
namespace {

struct Case {
  const char* name;
  std::string sjis;
  std::string utf8;
};

// Round trips that CP932 must get right: NEC specials, half-width katakana, the yen/backslash byte.
TEST(ShiftJis, RoundTripsCp932Characters) {
  const Case cases[] = {
      {"ascii", "RA7", "RA7"},
      {"kanji", "\x93\x8C\x8B\x9E", "東京"},
      {"circled", "\x87\x40\x87\x53", "①⑳"},
      {"halfwidth_katakana", "\xB6\xD9", "ｶﾙ"},
      {"backslash", "\x5C", "\\"},
      {"fullwidth_blank", "\x81\x40", "　"},
      {"ibm_extension", "\xFB\xFC", "髙"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SjisToUtf8(c.sjis), c.utf8) << c.name;
    EXPECT_EQ(Utf8ToSjis(c.utf8), c.sjis) << c.name;
  }
}

TEST(ShiftJis, InvalidBytesBecomeReplacementCharacters) {
  // 0x80 and 0xA0 are not CP932 lead bytes; a lead byte at the very end lacks its trail byte.
  EXPECT_EQ(SjisToUtf8("A\x80"
                       "B"),
            "A\xEF\xBF\xBD"
            "B");
  EXPECT_EQ(SjisToUtf8("\xA0\xA0"), "\xEF\xBF\xBD\xEF\xBF\xBD");
  EXPECT_EQ(SjisToUtf8("AB\x93"), "AB\xEF\xBF\xBD");
}

TEST(ShiftJis, UnmappableCharactersBecomeOneQuestionMarkEach) {
  EXPECT_EQ(Utf8ToSjis("a😀😀b"), "a??b");
  EXPECT_EQ(Utf8ToSjis("x\xFFy"), "x?y");
}

}  // namespace
}  // namespace kv
