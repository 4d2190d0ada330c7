/*
 * Turns record codes into display text by two kinds of lookup over constant tables. Numeric codes
 * are parsed and used as an offset into an array whose first entry stands for a known code, while
 * letter codes are compared byte for byte with the keys of a pair table. Both report a miss as an
 * empty string, which lets callers chain one table after another or join parts without checking
 * for errors. The tables are never changed after compilation, so calls share no mutable state and
 * can come in any order.
 */
#include "base/CodeTables.h"

#include <array>
#include <charconv>
#include <optional>
#include <span>
#include <utility>

namespace kv {
namespace {

using CodeText = std::pair<std::string_view, std::string_view>;

// An optional sign followed by decimal digits and nothing else; nullopt otherwise (also on
// overflow, which no listed code reaches).
std::optional<long long> ReadInteger(std::string_view code) {
  // std::from_chars accepts a leading minus but not a plus, so the plus has to go before parsing.
  if (!code.empty() && code.front() == '+') code.remove_prefix(1);
  if (code.empty()) return std::nullopt;
  long long value = 0;
  auto [end, error] = std::from_chars(code.data(), code.data() + code.size(), value);
  // Parsing stops at the first character that is not a digit without reporting an error, so the
  // end check is what rejects "12a" or "5 ".
  if (error != std::errc() || end != code.data() + code.size()) return std::nullopt;
  return value;
}

// Looks up an integer code in a table indexed from `first`; empty for values outside it.
template <size_t N>
std::string FromRange(std::string_view code, long long first,
                      const std::array<std::string_view, N>& texts) {
  std::optional<long long> value = ReadInteger(code);
  // The upper bound is exclusive and the range check must precede the subtraction used as an
  // index. With first = 1 and ten texts, "05" reads as 5 and picks index 4, while 0 and 11 both
  // give an empty text.
  if (!value || *value < first || *value >= first + static_cast<long long>(N)) return {};
  return std::string(texts[static_cast<size_t>(*value - first)]);
}

// Scans from the front and needs an exact match, so case and padding count: "a" or "A " does not
// find the key "A". The tables are short enough for a linear search.
std::string FromTable(std::string_view code, std::span<const CodeText> table) {
  for (const auto& [key, text] : table) {
    if (key == code) return std::string(text);
  }
  return {};
}

// Position is meaning here: index 0 is code 1, so entries may not be reordered or removed.
constexpr std::array<std::string_view, 10> kJraCourses = {"札幌", "函館", "福島", "新潟", "東京",
                                                          "中山", "中京", "京都", "阪神", "小倉"};

// Index 0 is code 30. The bracketed names start at index 28, which is code 58, and the last entry
// is code 61.
constexpr std::array<std::string_view, 32> kLocalCourses = {
    "門別", "北見", "岩見", "帯広", "旭川", "盛岡", "水沢", "上山", "三条", "足利", "宇都",
    "高崎", "浦和", "船橋", "大井", "川崎", "金沢", "笠松", "名古", "紀三", "園田", "姫路",
    "益田", "福山", "高知", "佐賀", "荒尾", "中津", "[札]", "[函]", "[新]", "[中]"};

constexpr CodeText kCountries[] = {
    {"A0", "その他の外国"},   {"A2", "日本"},
    {"A4", "アメリカ"},       {"A6", "イギリス"},
    {"A8", "フランス"},       {"B0", "インド"},
    {"B2", "アイルランド"},   {"B4", "ニュージーランド"},
    {"B6", "オーストラリア"}, {"B8", "カナダ"},
    {"C0", "イタリア"},       {"C2", "ドイツ"},
    {"C4", "（未使用）"},     {"C5", "オマーン"},
    {"C6", "イラク"},         {"C7", "ＵＡＥ"},
    {"C8", "シリア"},         {"D0", "スウェーデン"},
    {"D2", "ハンガリー"},     {"D4", "ポルトガル"},
    {"D6", "ロシア"},         {"D8", "ウルグアイ"},
    {"E0", "ペルー"},         {"E2", "アルゼンチン"},
    {"E4", "ブラジル"},       {"E6", "ベルギー"},
    {"E8", "トルコ"},         {"F0", "韓国"},
    {"F1", "中国"},           {"F2", "チリ"},
    {"F4", "（未使用）"},     {"F6", "（未使用）"},
    {"F8", "パナマ"},         {"G0", "香港"},
    {"G2", "スペイン"},       {"G4", "（未使用）"},
    {"G6", "（未使用）"},     {"G8", "（未使用）"},
    {"H0", "西ドイツ"},       {"H2", "南アフリカ"},
    {"H4", "スイス"},         {"H6", "モナコ"},
    {"H8", "フィリピン"},     {"I0", "プエルトリコ"},
    {"I2", "コロンビア"},     {"I4", "チェコスロバキア"},
    {"I6", "チェコ"},         {"I8", "スロバキア"},
    {"J0", "エクアドル"},     {"J2", "ギリシャ"},
    {"J4", "マレーシア"},     {"J6", "メキシコ"},
    {"J8", "モロッコ"},       {"K0", "パキスタン"},
    {"K2", "ポーランド"},     {"K4", "パラグアイ"},
    {"K6", "サウジアラビア"}, {"K8", "キプロス"},
    {"L0", "タイ"},           {"L2", "ウクライナ"},
    {"L4", "ベネズエラ"},     {"L6", "ユーゴスラビア"},
    {"L8", "デンマーク"},     {"M0", "シンガポール"},
};

constexpr CodeText kGrades[] = {{"A", "【Ｇ１】"},   {"B", "【Ｇ２】"},   {"C", "【Ｇ３】"},
                                {"D", "【重賞】"},   {"E", "【特別】"},   {"F", "【ＪＧ１】"},
                                {"G", "【ＪＧ２】"}, {"H", "【ＪＧ３】"}, {"L", "【Ｌ】"}};

// Index 0 is code 11. The empty entries hold the places of codes 15 to 17 and 20, so that 18 still
// lands on index 7 and 21 on index 10; a lookup of such a code gives the same empty text as one
// out of range.
constexpr std::array<std::string_view, 14> kRaceTypes = {"サラ系２歳",
                                                         "サラ系３歳",
                                                         "サラ系３歳以上",
                                                         "サラ系４歳以上",
                                                         "",
                                                         "",
                                                         "",
                                                         "サラ障害３歳以上",
                                                         "サラ障害４歳以上",
                                                         "",
                                                         "アラブ系２歳",
                                                         "アラブ系３歳",
                                                         "アラブ系３歳以上",
                                                         "アラブ系４歳以上"};

constexpr std::array<std::string_view, 4> kWeightRules = {"ハンデ", "別定", "馬齢", "定量"};

constexpr std::array<std::string_view, 8> kWeekdays = {"土", "日", "祝", "月",
                                                       "火", "水", "木", "金"};

constexpr CodeText kSymbolFirst[] = {
    {"A", "(混合)"},     {"B", "(父)"},       {"C", "(市)"},     {"D", "(抽)"},   {"E", "[抽]"},
    {"F", "(市)(抽)"},   {"G", "(抽)西"},     {"H", "(抽)東"},   {"I", "[抽]西"}, {"J", "[抽]東"},
    {"K", "(市)(抽)西"}, {"L", "(市)(抽)東"}, {"M", "九州産馬"}, {"N", "(国際)"}};

constexpr CodeText kSymbolSecond[] = {{"1", "牡"}, {"2", "牝"}, {"3", "牡・セ"}, {"4", "牡・牝"}};

constexpr CodeText kSymbolThird[] = {
    {"1", "(指定)"}, {"2", "見習騎手"}, {"3", "[指定]"}, {"4", "(特指)"}};

// A table that lost an entry would shift every later code onto the wrong text.
static_assert(!kJraCourses.back().empty() && !kLocalCourses.back().empty());
// Entries left out of a std::array initialiser become empty views at its end, so a non-empty last
// entry shows that the declared size is filled.
static_assert(!kRaceTypes.back().empty() && !kWeekdays.back().empty());

}  // namespace

// The numeric test comes first, so a number outside both ranges ends as an empty text and never
// reaches the country table. The ranges 1-10 and 30-61 do not overlap: "45" misses the first and
// takes index 15 of the second.
std::string CourseName(std::string_view code) {
  if (ReadInteger(code)) {
    // An empty result can stand for "not in this range" because no entry of the first table is
    // empty.
    std::string jra = FromRange(code, 1, kJraCourses);
    return jra.empty() ? FromRange(code, 30, kLocalCourses) : jra;
  }
  if (code.size() != 2) return {};
  return FromTable(code, kCountries);
}

std::string GradeLabel(std::string_view code) { return FromTable(code, kGrades); }

std::string RaceTypeName(std::string_view code) { return FromRange(code, 11, kRaceTypes); }

std::string WeightRuleName(std::string_view code) { return FromRange(code, 1, kWeightRules); }

// The views returned point at string literals, so they stay valid for the whole run.
std::string_view SpecialConditionName(int code) {
  switch (code) {
    case 701:
      return "新馬";
    case 702:
      return "未出走";
    case 703:
      return "未勝利";
    case 999:
      return "オープン";
    default:
      return {};
  }
}

// The named codes are tried first, since dividing them would also give a number: 701 / 5 is 140.
std::string ConditionName(std::string_view code) {
  std::optional<long long> value = ReadInteger(code);
  if (!value || *value <= 0) return {};
  // Keeps the cast to int lossless, as the parsed value may be far larger than an int; larger
  // values cannot be named codes anyway.
  if (*value <= 999) {
    const std::string_view special = SpecialConditionName(static_cast<int>(*value));
    if (!special.empty()) return std::string(special);
  }
  // Integer division drops the remainder, so 5 gives "1勝クラス", 10 gives 2 and 16 gives 3.
  return std::to_string(*value / 5) + "勝クラス";
}

// The length check also protects the substr calls, which throw when they start beyond the end.
// "N21" gives "(国際)牝(指定)", and "A00" gives just "(混合)" because 0 is in neither of the later
// tables.
std::string RaceSymbolText(std::string_view code) {
  if (code.size() != 3) return {};
  return FromTable(code.substr(0, 1), kSymbolFirst) + FromTable(code.substr(1, 1), kSymbolSecond) +
         FromTable(code.substr(2, 1), kSymbolThird);
}

std::string WeekdayName(std::string_view code) { return FromRange(code, 1, kWeekdays); }

}  // namespace kv
