/*
 * Runs the code-to-text functions over one shared list of codes and expected display texts. Each
 * row carries the function to call, so a single loop covers them all, and a new case needs only a
 * new row. An unknown or malformed code is mostly expected to give an empty string, but some rows
 * fix a fallback instead: condition 704 still gives a class name, and Z04 keeps the part its
 * digits stand for.
 */
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "base/CodeTables.h"

namespace kv {
namespace {

// The expected texts also record how codes are read. Numeric course codes ignore leading zeros, so
// 5, 05 and 005 agree, while lettered ones must match exactly: a0 and A0 with a trailing space
// give nothing.
struct CodeCase {
  // All the tables share this signature, which is what lets one array hold cases for every one of
  // them.
  std::string (*table)(std::string_view);
  // Repeats the function's name as text, because a function pointer cannot print it when a case
  // fails.
  const char* tableName;
  // Both views point at string literals, which live as long as the program, so the array owns
  // nothing.
  std::string_view code;
  std::string_view text;
};

// One line per code: the listed ends of every table, the edge cases of the number reading and the
// codes that must stay empty.
const CodeCase kCases[] = {
    {CourseName, "CourseName", "5", "東京"},
    {CourseName, "CourseName", "05", "東京"},
    {CourseName, "CourseName", "005", "東京"},
    {CourseName, "CourseName", "01", "札幌"},
    {CourseName, "CourseName", "10", "小倉"},
    {CourseName, "CourseName", "11", ""},
    {CourseName, "CourseName", "29", ""},
    {CourseName, "CourseName", "30", "門別"},
    {CourseName, "CourseName", "44", "大井"},
    {CourseName, "CourseName", "57", "中津"},
    {CourseName, "CourseName", "58", "[札]"},
    {CourseName, "CourseName", "61", "[中]"},
    {CourseName, "CourseName", "62", ""},
    {CourseName, "CourseName", "00", ""},
    {CourseName, "CourseName", "-5", ""},
    {CourseName, "CourseName", "", ""},
    {CourseName, "CourseName", "A0", "その他の外国"},
    {CourseName, "CourseName", "a0", ""},
    {CourseName, "CourseName", "C4", "（未使用）"},
    {CourseName, "CourseName", "C7", "ＵＡＥ"},
    {CourseName, "CourseName", "F1", "中国"},
    {CourseName, "CourseName", "M0", "シンガポール"},
    {CourseName, "CourseName", "M2", ""},
    {CourseName, "CourseName", "A0 ", ""},
    {GradeLabel, "GradeLabel", "A", "【Ｇ１】"},
    {GradeLabel, "GradeLabel", "H", "【ＪＧ３】"},
    {GradeLabel, "GradeLabel", "L", "【Ｌ】"},
    {GradeLabel, "GradeLabel", "I", ""},
    {GradeLabel, "GradeLabel", " ", ""},
    {GradeLabel, "GradeLabel", "a", ""},
    {RaceTypeName, "RaceTypeName", "00", ""},
    {RaceTypeName, "RaceTypeName", "11", "サラ系２歳"},
    {RaceTypeName, "RaceTypeName", "14", "サラ系４歳以上"},
    {RaceTypeName, "RaceTypeName", "15", ""},
    {RaceTypeName, "RaceTypeName", "18", "サラ障害３歳以上"},
    {RaceTypeName, "RaceTypeName", "20", ""},
    {RaceTypeName, "RaceTypeName", "24", "アラブ系４歳以上"},
    {RaceTypeName, "RaceTypeName", "25", ""},
    {WeightRuleName, "WeightRuleName", "0", ""},
    {WeightRuleName, "WeightRuleName", "1", "ハンデ"},
    {WeightRuleName, "WeightRuleName", "4", "定量"},
    {WeightRuleName, "WeightRuleName", "5", ""},
    {ConditionName, "ConditionName", "004", "0勝クラス"},
    {ConditionName, "ConditionName", "005", "1勝クラス"},
    {ConditionName, "ConditionName", "010", "2勝クラス"},
    {ConditionName, "ConditionName", "016", "3勝クラス"},
    {ConditionName, "ConditionName", "701", "新馬"},
    {ConditionName, "ConditionName", "702", "未出走"},
    {ConditionName, "ConditionName", "703", "未勝利"},
    {ConditionName, "ConditionName", "999", "オープン"},
    {ConditionName, "ConditionName", "704", "140勝クラス"},
    {ConditionName, "ConditionName", "000", ""},
    {ConditionName, "ConditionName", "-10", ""},
    {ConditionName, "ConditionName", "abc", ""},
    {ConditionName, "ConditionName", "   ", ""},
    {RaceSymbolText, "RaceSymbolText", "A14", "(混合)牡(特指)"},
    {RaceSymbolText, "RaceSymbolText", "N00", "(国際)"},
    {RaceSymbolText, "RaceSymbolText", "L33", "(市)(抽)東牡・セ[指定]"},
    {RaceSymbolText, "RaceSymbolText", "M42", "九州産馬牡・牝見習騎手"},
    {RaceSymbolText, "RaceSymbolText", "000", ""},
    {RaceSymbolText, "RaceSymbolText", "A1", ""},
    {RaceSymbolText, "RaceSymbolText", "A140", ""},
    {RaceSymbolText, "RaceSymbolText", "Z04", "(特指)"},
    {RaceSymbolText, "RaceSymbolText", "0A9", ""},
    {WeekdayName, "WeekdayName", "0", ""},
    {WeekdayName, "WeekdayName", "1", "土"},
    {WeekdayName, "WeekdayName", "3", "祝"},
    {WeekdayName, "WeekdayName", "8", "金"},
    {WeekdayName, "WeekdayName", "9", ""},
};

// EXPECT_EQ carries on after a mismatch, so one run reports every wrong code. The condition rows
// fit a whole-number division by 5: 005 gives 1, 016 gives 3 and 704 gives 140.
TEST(CodeTables, EveryCodeGivesItsDisplayText) {
  for (const CodeCase& c : kCases) {
    EXPECT_EQ(c.table(c.code), c.text) << c.tableName << "(\"" << c.code << "\")";
  }
}

}  // namespace
}  // namespace kv
