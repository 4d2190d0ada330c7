// The search core over small stores: typed forms of a name, a race across its years, ranking,
// jockey tallies per year and the cache files.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/FileIo.h"
#include "search/Search.h"
#include "search/SearchFixture.h"
#include "search/SearchIndex.h"
#include "search/SearchText.h"

namespace kv {
namespace {

using search_test::FixtureStore;
using search_test::NamedRace;
using search_test::RaceId;
using search_test::Runner;

// Checks the search from typed text to ranked hits. The store tests follow one path: runners and
// races are written to the fixture store, LoadSearchIndex gathers them into an index, and
// FindInIndex answers with positions that the test looks up in the index's Horses, Races or
// Jockeys. Writes come before the load whose index should show them, so the cache test loads again
// after each change. Folding and the cache text are checked directly, without a store.
std::string Folded(const std::string& utf8) {
  const std::u32string folded = FoldForSearch(utf8);
  std::string text;
  for (const char32_t c : folded) {
    // Back to UTF-8 for readable failures.
    if (c < 0x80) {
      text += static_cast<char>(c);
    } else if (c < 0x800) {
      text += static_cast<char>(0xC0 | (c >> 6));
      text += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      // Three bytes reach up to U+FFFF, which covers the kana and kanji in the table below. For
      // example オ, U+30AA, gives E3 82 AA.
      text += static_cast<char>(0xE0 | (c >> 12));
      text += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      text += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return text;
}

TEST(SearchTextTest, FoldsTheFormsJapaneseUsersType) {
  struct Case {
    const char* typed;
    const char* folded;
  };
  // Latin letters and digits end as upper-case ASCII without blanks, so the row with ＡＢＣ１２ gives
  // ABC12ABC. The last row shows that a typed text can fold to nothing at all.
  const Case cases[] = {
      {"オータムヴェール", "オタムヴェル"},    // long-vowel marks dropped
      {"ｵｰﾀﾑｳﾞｪｰﾙ", "オタムヴェル"},           // half-width, ｳﾞ joined
      {"おーたむゔぇーる", "オタムヴェル"},    // hiragana
      {"ﾊﾟﾝﾄﾞﾗ", "パンドラ"},                  // semi-voiced and voiced marks
      {"は゛ら", "バラ"},                      // a full-width voiced mark joins too
      {"オータム　ヴェール", "オタムヴェル"},  // full-width blank
      {"ｱｲ ｱﾝ", "アイアン"},
      {"ＡＢＣ１２ abc", "ABC12ABC"},
      {"有馬記念", "有馬記念"},
      {"ﾞア", "ﾞア"},  // a mark with nothing to join stays
      {"ー　 ", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(Folded(c.typed), c.folded) << c.typed;
}

// GoogleTest builds a new fixture object for each test, so each one starts with a newly built
// store.
class SearchTest : public ::testing::Test {
 protected:
  FixtureStore store;
};

TEST_F(SearchTest, TypedFormsOfANameFindTheSameHorse) {
  const RaceId race{"20190721", 5, 2, 2, 5};
  Runner(store, race, 1, "2016104040", "オータムヴェール", 1);
  // The other two horses each share one half of the first name. A search that matched on a part
  // alone would return more than one horse for the full name.
  Runner(store, race, 2, "2016104041", "オータムリーフ", 2);
  Runner(store, race, 3, "2016104042", "ヴェールドール", 3);
  const SearchIndex index = LoadSearchIndex(store.DataDir());
  // Three scripts (full-width katakana, half-width katakana, hiragana), each with its long-vowel
  // marks, without them and with a blank inside. All nine fold to オタムヴェル.
  const char* const typed[] = {"オータムヴェール",  "ｵｰﾀﾑｳﾞｪｰﾙ",    "ｵﾀﾑｳﾞｪﾙ",
                               "おーたむゔぇーる",  "おたむゔぇる", "オタムヴェル",
                               "オータム ヴェール", "ｵｰﾀﾑ ｳﾞｪｰﾙ",   "おーたむ　ゔぇーる"};
  for (const char* form : typed) {
    const SearchResult found = FindInIndex(index, form);
    // An ASSERT, because the next lines read element 0 of both At and Exact, which run in
    // parallel.
    ASSERT_EQ(found.Horses.At.size(), 1u) << form;
    EXPECT_EQ(index.Horses[found.Horses.At[0]].RegNo, "2016104040") << form;
    EXPECT_TRUE(found.Horses.Exact[0]) << form;
  }
  // A part of the name finds every horse that holds it.
  EXPECT_EQ(FindInIndex(index, "ｳﾞｪｰﾙ").Horses.Total, 2u);
  EXPECT_EQ(FindInIndex(index, "おーたむ").Horses.Total, 2u);
  // Long-vowel marks and blanks fold to an empty text. Every name would contain that, yet the
  // search must return no horse.
  EXPECT_EQ(FindInIndex(index, "ー 　").Horses.Total, 0u);
}

TEST_F(SearchTest, ARaceNameFindsTheRaceInEveryYearItWasRun) {
  const RaceId years[] = {
      {"20191222", 6, 5, 8, 11}, {"20201227", 6, 5, 9, 11}, {"20221225", 6, 5, 8, 11}};
  for (const RaceId& id : years) {
    NamedRace(store, id, "有馬記念", "A", "有馬記念");
    // Each year's winner gets its own registration number, such as 2019100004, and its own name.
    // The three winners are therefore separate horses, which the count of three at the end relies
    // on.
    Runner(store, id, 4, "20" + id.Date.substr(2, 2) + "100004", "ウイナー" + id.Date.substr(0, 4),
           1);
    // A second finisher in each race makes sure that WinnerName comes from the runner with finish
    // 1 and not just from some runner of the race.
    Runner(store, id, 5, "20" + id.Date.substr(2, 2) + "100005", "セカンド", 2);
  }
  // Shares only 有馬 with the others: the full query must leave it out, while the shorter 有馬 below
  // counts it as the fourth race.
  NamedRace(store, {"20211226", 6, 5, 8, 11}, "有馬特別", "E");
  NamedRace(store, {"20211228", 6, 5, 9, 11}, "ホープフルステークス", "A", "ホープフル");

  const SearchIndex index = LoadSearchIndex(store.DataDir());
  const SearchResult found = FindInIndex(index, "有馬記念");
  ASSERT_EQ(found.Races.At.size(), 3u);
  // The races were written oldest first, so this order has to come from the ranking.
  const char* const newestFirst[] = {"20221225", "20201227", "20191222"};
  for (size_t i = 0; i < 3; ++i) {
    const RaceEntry& race = index.Races[found.Races.At[i]];
    // A race key is the date followed by four two-digit numbers: 2019122206050811 is 20191222 with
    // 06, 05, 08 and 11. The text checked below shows course 06 as 中山 and the last pair as 11R.
    EXPECT_EQ(race.RaceKey.substr(0, 8), newestFirst[i]);
    EXPECT_EQ(race.WinnerName, "ウイナー" + race.RaceKey.substr(0, 4));
    EXPECT_EQ(RaceGradeText(race), "【Ｇ１】");
    EXPECT_EQ(RacePlaceText(race.RaceKey), DateText(race.RaceKey) + " 中山 11R");
  }
  EXPECT_EQ(FindInIndex(index, "有馬").Races.Total, 4u);
  // By its short name, and a race that has no winner stored yet shows none.
  const SearchResult hope = FindInIndex(index, "ほーぷふる");
  ASSERT_EQ(hope.Races.At.size(), 1u);
  // The full name ホープフルステークス is longer than the query. The hit is exact because the short name
  // folds to the same text as the query.
  EXPECT_TRUE(hope.Races.Exact[0]);
  EXPECT_EQ(index.Races[hope.Races.At[0]].WinnerName, "");
  // The kinds asked for only.
  SearchOptions racesOnly{false, true, false};
  EXPECT_EQ(FindInIndex(index, "ウイナー", racesOnly).Horses.Total, 0u);
  // The same text without options finds the three winners, so the zero above is due to the
  // options.
  EXPECT_EQ(FindInIndex(index, "ウイナー").Horses.Total, 3u);
}

TEST_F(SearchTest, ExactNamesComeFirstThenTheNewest) {
  // The exact name has the oldest run of all, so ordering by date alone would put it last.
  Runner(store, {"20190105", 6, 1, 1, 1}, 1, "2015100001", "サクラ", 3);
  Runner(store, {"20220105", 6, 1, 1, 1}, 1, "2018100002", "サクラベガ", 1);
  Runner(store, {"20210105", 6, 1, 1, 2}, 1, "2017100003", "ミサクラ", 1);
  // Folding keeps ザ apart from サ, so this name does not contain サクラ and must not appear among the
  // hits.
  Runner(store, {"20200105", 6, 1, 1, 2}, 1, "2016100004", "ヤエザクラ", 1);
  const SearchIndex index = LoadSearchIndex(store.DataDir());
  const SearchResult found = FindInIndex(index, "さくら");
  std::vector<std::string> order;
  for (const size_t at : found.Horses.At) order.push_back(index.Horses[at].Name);
  EXPECT_EQ(order, (std::vector<std::string>{"サクラ", "サクラベガ", "ミサクラ"}));
  EXPECT_EQ(found.Horses.Exact, (std::vector<bool>{true, false, false}));

  SearchOptions two;
  two.Limit = 2;
  // Limit shortens the list of hits but not Total, which still counts all three matches.
  const SearchResult cut = FindInIndex(index, "サクラ", two);
  EXPECT_EQ(cut.Horses.Total, 3u);
  EXPECT_EQ(cut.Horses.At.size(), 2u);
}

TEST_F(SearchTest, AHorseAddsUpItsRunsAndJockeysTheirRidesPerYear) {
  const RaceId a{"20191109", 5, 5, 3, 1};
  const RaceId b{"20191110", 5, 5, 4, 1};
  const RaceId c{"20200201", 5, 1, 1, 1};
  Runner(store, a, 1, "2016100001", "ハヤテ", 1, "01126", "武豊");
  Runner(store, a, 2, "2016100002", "ミドリ", 4, "01126", "武豊");
  Runner(store, b, 1, "2016100001", "ハヤテ", 2, "01126", "武豊");
  Runner(store, b, 2, "2016100003", "トリケシ", 0, "01126", "武豊", 1);  // did not start
  Runner(store, c, 3, "2016100001", "ハヤテ", 3, "01126", "武　豊");
  const SearchIndex index = LoadSearchIndex(store.DataDir());

  const SearchResult horse = FindInIndex(index, "ハヤテ");
  ASSERT_EQ(horse.Horses.At.size(), 1u);
  const HorseEntry& h = index.Horses[horse.Horses.At[0]];
  EXPECT_EQ(h.Runs, 3);
  // The key of a run is the race key plus the two-digit horse number: 2020020105010101 and then
  // 03.
  EXPECT_EQ(h.LastRunKey, "202002010501010103");

  const SearchResult take = FindInIndex(index, "武豊");
  ASSERT_EQ(take.Jockeys.At.size(), 1u);
  const JockeyEntry& j = index.Jockeys[take.Jockeys.At[0]];
  EXPECT_EQ(j.Code, "01126");
  EXPECT_EQ(j.Name, "武　豊");  // the newest ride's short name
  EXPECT_EQ(j.LastRide, "20200201");
  // The counts are first, second, third and the rest. The finishes 1, 4 and 2 of 2019 give 1, 1,
  // 0, 1; the runner that did not start, stored with finish 0, counts nowhere.
  EXPECT_EQ(j.TallyOf(2019), (FinishCounts{1, 1, 0, 1}));
  EXPECT_EQ(j.TallyOf(2020), (FinishCounts{0, 0, 1, 0}));
  // A year without rides reads as zeros.
  EXPECT_EQ(j.TallyOf(2021), (FinishCounts{0, 0, 0, 0}));
}

TEST_F(SearchTest, TheCacheServesUntilTheResultsChange) {
  Runner(store, {"20190105", 6, 1, 1, 1}, 1, "2015100001", "サクラ", 1);
  Runner(store, {"20200105", 6, 1, 1, 1}, 1, "2016100001", "サクラベガ", 1);
  const SearchIndex first = LoadSearchIndex(store.DataDir());
  EXPECT_EQ(first.BuiltYears, 2);
  const SearchIndex second = LoadSearchIndex(store.DataDir());
  // BuiltYears counts the years read from the results and CachedYears those taken from the cache.
  // The first load wrote the cache, so an unchanged store needs no building.
  EXPECT_EQ(second.BuiltYears, 0);
  EXPECT_EQ(second.CachedYears, 2);
  EXPECT_EQ(FindInIndex(second, "さくら").Horses.Total, 2u);

  // A new runner of 2020: only that year is read from the results again.
  Runner(store, {"20200106", 6, 1, 2, 1}, 1, "2017100001", "サクラチヨ", 1);
  const SearchIndex third = LoadSearchIndex(store.DataDir());
  EXPECT_EQ(third.BuiltYears, 1);
  EXPECT_EQ(FindInIndex(third, "さくら").Horses.Total, 3u);

  // Damaged cache files are not trusted: the results are read again.
  const auto cache = SearchCacheFile(store.DataDir(), 2019).parent_path();
  WriteFileAtomically(cache / "Search.txt", "KelvaneSearch1 0000000000000000\r\nH\tbroken\r\n");
  // The optional is dereferenced unchecked: the loads above must already have written the 2019
  // file.
  const std::string year2019 = *ReadFileBytes(cache / "Search2019.txt");
  // Cutting seven bytes off the end leaves the start of the file as it was written, so the damage
  // has to be noticed further down.
  WriteFileAtomically(cache / "Search2019.txt", year2019.substr(0, year2019.size() - 7));
  const SearchIndex fourth = LoadSearchIndex(store.DataDir());
  // Two files were damaged, but only 2019 has to be built again, because the file of 2020 was left
  // whole.
  EXPECT_EQ(fourth.BuiltYears, 1);
  EXPECT_EQ(FindInIndex(fourth, "さくら").Horses.Total, 3u);
}

TEST(SearchIndexTest, CacheTextReadsBackAsWritten) {
  SearchYear year;
  year.Year = 2019;
  year.Horses.push_back({"2016104040", "オータムヴェール", 7, "201911100505040308"});
  year.Races.push_back(
      {"2019122206050811", "有馬記念", {"有馬記念", "有馬"}, "A", "ウイナー", "2016100004"});
  // The sparse counterpart of the race above: no full name, a blank grade and no winner. Empty
  // fields must keep their places when the text is read back.
  year.Races.push_back({"2019122206050810", "", {"ホープ"}, " ", "", ""});
  JockeyEntry jockey{"01126", "武豊", "20191222", {}};
  jockey.Years[2018] = {1, 2, 3, 4};
  jockey.Years[2019] = {10, 20, 30, 400};
  year.Jockeys.push_back(jockey);
  const std::string text = SearchYearText(year, "0123456789abcdef");
  SearchYear back;
  ASSERT_TRUE(ParseSearchYearText(text, "0123456789abcdef", back));
  // Writing the parsed year again and comparing the texts covers every field that is written,
  // without a comparison for each type.
  EXPECT_EQ(SearchYearText(back, "0123456789abcdef"), text);
  ASSERT_EQ(back.Jockeys.size(), 1u);
  EXPECT_EQ(back.Jockeys[0].TallyOf(2019), (FinishCounts{10, 20, 30, 400}));
  // The text itself is good, but the second argument differs from the one it was written with, so
  // it must be refused.
  EXPECT_FALSE(ParseSearchYearText(text, "fedcba9876543210", back));
}

}  // namespace
}  // namespace kv
