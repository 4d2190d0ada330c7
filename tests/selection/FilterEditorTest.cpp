/*
 * Checks the filter editor's logic without a window. The combo functions derive course, surface
 * and distance choices from the record-time keys, each step narrowing the next. Typed bounds go
 * through EditBound, which sets the red flags that Registrable reads, and BuildFilterValue turns
 * the form into the text stored behind a key, which ShowFilterValue reads back. FilterBook then
 * keeps the filters of one chosen key in step with the file, so ChooseKey has to come before
 * registering, navigating or deleting.
 */
#include <gtest/gtest.h>

#include "platform/FileIo.h"
#include "selection/FilterEditor.h"
#include "selection/FilterFixtures.h"
#include "store/LineFile.h"
#include "support/TempDir.h"

namespace kv {
namespace {

// Reduces items to their codes so that one comparison covers content, order and the absence of
// duplicates.
std::vector<std::string> Codes(const std::vector<ComboItem>& items) {
  std::vector<std::string> codes;
  for (const ComboItem& item : items) codes.push_back(item.code);
  return codes;
}

// Names are course (2 digits), distance (4) and track code (2): 05240011 is course 05, 2400 m,
// track 11. The entries are deliberately unsorted, 05140011 appears twice, and course 04 has
// tracks 17 and 24, which its distance lists must leave out.
NameValueList RecordTimes() {
  return NameValueList({"05240011=2203", "04100010=0537", "05160023=1345", "04160012=1313",
                        "04120011=1076", "04180024=1500", "04220017=2100", "04300054=3180",
                        "04120023=1104", "04120024=1100", "05140011=1194", "05140011=1190"});
}

TEST(FilterEditor, ComboChainFromRecordTimes) {
  const NameValueList times = RecordTimes();
  EXPECT_EQ(Codes(FilterCourseItems(times)), (std::vector<std::string>{"04", "05"}));
  EXPECT_EQ(FilterCourseItems(times)[0].label, "新潟");
  EXPECT_EQ(Codes(FilterSurfaceItems(times, "05")), (std::vector<std::string>{"1", "2"}));
  EXPECT_EQ(FilterSurfaceItems(times, "05")[1].label, "ダート");
  EXPECT_EQ(Codes(FilterSurfaceItems(times, "04")), (std::vector<std::string>{"1", "2", "3"}));
  // Course 04 offers turf only on track codes 10-16, dirt only on 23, 25 and 29.
  EXPECT_EQ(Codes(FilterDistanceItems(times, "04", "1")),
            (std::vector<std::string>{"04100010", "04120011", "04160012"}));
  // 04120024 and 04180024 are missing because track 24 is not offered as dirt on course 04,
  // although line-ups for course 05 accept it, as the TrackOnSurface checks below show.
  EXPECT_EQ(Codes(FilterDistanceItems(times, "04", "2")), (std::vector<std::string>{"04120023"}));
  const auto tokyoTurf = FilterDistanceItems(times, "05", "1");
  // The doubled 1400 m entry gives one item, and it sorts before 2400 m although it comes later in
  // the input.
  EXPECT_EQ(Codes(tokyoTurf), (std::vector<std::string>{"05140011", "05240011"}));
  EXPECT_EQ(tokyoTurf[1].label, "2400m");
  EXPECT_EQ(FilterDistanceItems(times, "04", "1")[2].label, "1600m（外）");
  EXPECT_TRUE(TrackOnSurface("05", 18, "1"));
  EXPECT_TRUE(TrackOnSurface("05", 24, "2"));
  EXPECT_FALSE(TrackOnSurface("04", 24, "2"));
  EXPECT_EQ(FilterConditionItems().back().code, "1000");
  EXPECT_EQ(FilterRaceTypeItems().size(), 10u);
}

TEST(FilterEditor, RangeAndOrderChecks) {
  // One edit of one item: upperEdited tells which box was typed in last, nameRed expects a bound
  // outside the item's limits, and orderRed expects a crossed pair.
  struct Case {
    const char* what;
    size_t item;
    std::string lower, upper;
    bool upperEdited, nameRed, orderRed;
  };
  // The pair 5 and 3 occurs twice because the flag depends on the edited box: it turns order red
  // when the upper bound was typed, not when the lower was. Item 3 ends at 450 and item 1 at 16,
  // so 451 and 17 are the first values to turn the name red.
  const Case cases[] = {
      {"450 accepted", 3, "", "450", true, false, false},
      {"451 red", 3, "", "451", true, true, false},
      {"lower above highest", 3, "451", "", false, true, false},
      {"日次 17", 1, "17", "", false, true, false},
      {"日次 16", 1, "16", "", false, false, false},
      {"5 then 3", 15, "5", "3", true, false, true},
      {"3 over 5 typed as lower", 15, "5", "3", false, false, true},
      {"empty upper while lower edited counts 10000", 21, "1100", "", false, false, false},
      {"empty lower while upper edited counts 0", 21, "", "0", true, false, false},
      {"equal bounds", 33, "950", "950", true, false, false},
      {"a number too long for an integer", 33, "", "99999999999999999999", true, true, false},
  };
  for (const Case& c : cases) {
    FilterForm form;
    // Both boxes are filled before the edit, since the order check compares the typed bound with
    // what the other box already holds.
    form.lower[c.item] = c.lower;
    form.upper[c.item] = c.upper;
    EditBound(form, c.item, c.upperEdited, c.upperEdited ? c.upper : c.lower);
    EXPECT_EQ(form.nameRed[c.item], c.nameRed) << c.what;
    EXPECT_EQ(form.orderRed[c.item], c.orderRed) << c.what;
    // Every row types at least one bound, so the red flags alone decide here; the empty form is
    // checked separately below.
    EXPECT_EQ(Registrable(form), !c.nameRed && !c.orderRed) << c.what;
  }
  FilterForm form;
  EXPECT_FALSE(Registrable(form));  // nothing typed
  EditBound(form, 1, false, "17");
  EditBound(form, 2, false, "1");
  EXPECT_FALSE(Registrable(form));  // the red 日次 still blocks it
  // Emptying the box clears its red flag, and the 1 still standing in item 2 keeps the form from
  // counting as empty.
  EditBound(form, 1, false, "");
  EXPECT_TRUE(Registrable(form));
}

TEST(FilterEditor, ValueOfBracketOneToFourAndItsShowing) {
  FilterForm form;
  EditBound(form, 2, false, "1");
  EditBound(form, 2, true, "4");
  const std::string value = BuildFilterValue(form, 1, 0);
  ASSERT_EQ(value.size(), kFilterValueLength);
  // A stored line is the 14-character key directly followed by the value, so index n of the value
  // is index n + 14 of the line.
  const std::string line = "05240011130005" + value;
  const FilterRecord expected =
      filtertest::Bounded(filtertest::OpenFilter("05240011130005", '1'), 2, 1, 4);
  FilterRecord withMove = expected;
  // OpenFilter leaves the class move at its default, while the form was built with 0, so the
  // expected record has to be changed before the lines can match.
  withMove.classMove = '0';
  EXPECT_EQ(line, FormatFilterLine(withMove));
  EXPECT_EQ(value[0], '1');
  // The class move: 14 + 179 = 193, its index in the whole line.
  EXPECT_EQ(value[179], '0');

  // ShowFilterValue takes the key and value joined by an equals sign, not the bare file line,
  // hence the conversion.
  const ShownFilter shown = ShowFilterValue(WithKeySeparator(line));
  EXPECT_EQ(shown.category, 1);
  EXPECT_EQ(shown.classMove, 0);
  for (size_t k = 0; k < kFilterItemCount; ++k) {
    EXPECT_EQ(shown.form.lower[k], k == 2 ? "1" : "") << k;
    EXPECT_EQ(shown.form.upper[k], k == 2 ? "4" : "") << k;
  }
  // A lower bound of 0 shows as an empty box, an upper bound below all nines as its number.
  FilterForm zero;
  EditBound(zero, 3, false, "0");
  EditBound(zero, 3, true, "450");
  const ShownFilter again = ShowFilterValue("05240011130005=" + BuildFilterValue(zero, 0, 2));
  EXPECT_EQ(again.form.lower[3], "");
  EXPECT_EQ(again.form.upper[3], "450");
}

TEST(FilterBook, RegisterNavigateAndDeleteKeepOtherKeys) {
  TempDir home;
  const std::filesystem::path file = home.path() / "Filter.txt";
  // A filter under another key, which has to survive every write the book makes below.
  const std::string other = FormatFilterLine(filtertest::OpenFilter("06180017140016", '0'));
  WriteFileAtomically(file, other + "\r\n");

  FilterBook book(file);
  book.ChooseKey("05240011130005");
  // Position -1 and a null Shown() stand for a key without filters.
  EXPECT_EQ(book.Position(), -1);
  EXPECT_EQ(book.Shown(), nullptr);

  FilterForm form;
  EditBound(form, 33, true, "950");
  const std::string first = BuildFilterValue(form, 0, 2);
  book.Register(first);
  book.Register(first);  // the same filter twice under one key
  EditBound(form, 2, false, "3");
  const std::string third = BuildFilterValue(form, 2, 2);
  book.Register(third);
  // Registering appends and shows the new filter, so after three the index is 2, with a previous
  // one but no next.
  EXPECT_EQ(book.Position(), 2);
  EXPECT_EQ(NavigationAfterShow(book.Position(), 3).next, false);
  EXPECT_EQ(NavigationAfterShow(book.Position(), 3).previous, true);

  auto lines = SplitLines(*ReadFileBytes(file));
  // Four lines are the foreign one plus three of this key: the repeated filter is stored twice,
  // not merged.
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0], other);
  EXPECT_EQ(lines[3], "05240011130005" + third);

  // A new editor session sees the file's filters of its key, the first shown.
  FilterBook again(file);
  again.ChooseKey("05240011130005");
  ASSERT_EQ(again.SubList().size(), 3u);
  EXPECT_EQ(again.Position(), 0);
  // Navigation stops at both ends instead of wrapping: Previous stays at 0, and three Next calls
  // from 0 end at 2.
  again.Previous();
  EXPECT_EQ(again.Position(), 0);
  again.Next();
  again.Next();
  again.Next();
  EXPECT_EQ(again.Position(), 2);
  again.Previous();
  again.DeleteShown();  // one of the two identical filters: only the first line of it goes
  // The index stays at 1, which now shows the third filter, moved up into the gap.
  EXPECT_EQ(again.Position(), 1);
  lines = SplitLines(*ReadFileBytes(file));
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], other);
  EXPECT_EQ(lines[1], "05240011130005" + first);
  EXPECT_EQ(lines[2], "05240011130005" + third);
  again.DeleteShown();  // the last of the sub-list: the one before is shown
  EXPECT_EQ(again.Position(), 0);
  again.DeleteShown();
  EXPECT_EQ(again.Position(), -1);
  EXPECT_EQ(NavigationAfterShow(-1, 0).deleteButton, false);
  EXPECT_EQ(SplitLines(*ReadFileBytes(file)), std::vector<std::string>{other});
}

}  // namespace
}  // namespace kv
