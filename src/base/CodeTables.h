#pragma once

#include <string>
#include <string_view>

namespace kv {

// The display texts of the JV-Data codes the views show. Every function takes the code as it is
// cut from a record (ASCII) and returns the program's own short Japanese text as UTF-8; a code the
// table does not list gives an empty text. None of them fails.
//
// "Read as an integer" below means: an optional sign followed by decimal digits and nothing else
// (so "5", "05" and "005" are the same code); anything else is not a number.

// Course: 01-10 JRA, 30-61 local tracks (58-61 in brackets), letter codes for countries.
// Numeric codes are read as integers; other codes are compared case-sensitively as two characters.
std::string CourseName(std::string_view code);

// Grade, one character: "A" -> "【Ｇ１】" ... "L" -> "【Ｌ】"; blank or unknown -> "".
std::string GradeLabel(std::string_view code);

// Race type, read as an integer: 11 -> "サラ系２歳" ... 24 -> "アラブ系４歳以上"; 00 -> "".
std::string RaceTypeName(std::string_view code);

// Weight rule, read as an integer: 1 "ハンデ", 2 "別定", 3 "馬齢", 4 "定量".
std::string WeightRuleName(std::string_view code);

// The conditions every text of a race's class names alike: 701 "新馬", 702 "未出走", 703 "未勝利",
// 999 "オープン"; "" for any other code (each text has its own form for the money classes).
std::string_view SpecialConditionName(int code);

// Race condition, read as an integer v: 701 "新馬", 702 "未出走", 703 "未勝利", 999 "オープン";
// any other positive v gives (v / 5, truncated) + "勝クラス"; 0, negatives and non-numbers give "".
std::string ConditionName(std::string_view code);

// Race symbol, exactly three characters; the text is one part per character concatenated (an
// unlisted character adds nothing). Any other length gives "".
std::string RaceSymbolText(std::string_view code);

// Weekday, read as an integer: 1 "土", 2 "日", 3 "祝", 4 "月" ... 8 "金".
std::string WeekdayName(std::string_view code);

}  // namespace kv
