/*
 * Checks the two packed reference files, record times and furlong standards, from raw bytes up to
 * the lookups made on the loaded lists. Entries are fixed in size, two digits to a byte: an
 * eight-digit layout key followed by a four-digit record or by two three-digit standards. In a
 * list the same entry reads as key=value. The tests write files byte by byte, pass them through
 * the loading, merging and saving methods, and compare both the bytes and the lists. The built-in
 * standard table is then compared with a separately written list of layouts.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/FileIo.h"
#include "position/PackedDigits.h"
#include "reftimes/DefaultFurlongTable.h"
#include "reftimes/RecordTimes.h"
#include "support/RecordBuilder.h"
#include "support/TempDir.h"

namespace kv {
namespace {

// Builds a record with just the fields a merge needs. The time is four digits, minutes, seconds
// and tenths, so "1315" is 1:31.5; the texts are passed as they are, so a test can also hand over
// blanks or broken numbers.
std::string RcRecord(const char* course, const char* distance, const char* track,
                     const char* time) {
  return RecordBuilder("RC", 501)
      .Set(3, "1")
      .Set(21, course)
      .Set(96, distance)
      .Set(100, track)
      .Set(103, time)
      .bytes();
}

// Packs the entries one by one and joins them. The texts have an even number of digits, so entries
// start on a byte boundary, and a short text at the end gives a cut-off entry.
std::string Packed(std::initializer_list<const char*> digitTexts) {
  std::string bytes;
  for (const char* digits : digitTexts) bytes += PackDigits(digits);
  return bytes;
}

class RecordTimesTest : public ::testing::Test {
 protected:
  std::filesystem::path Records() const { return dir.path() / "record.dat"; }
  std::filesystem::path Standards() const { return dir.path() / "Furlong.dat"; }
  std::string Bytes(const std::filesystem::path& file) const {
    // The marker keeps a missing file apart from an empty one, which reads as "".
    return ReadFileBytes(file).value_or("<missing>");
  }

  TempDir dir;
  ProgramContext context;
  // Must be declared after the context it is constructed with, since members are initialised in
  // the order of declaration.
  RecordTimes recTime{context};
};

// A load replaces what the list held and returns the number of whole entries. Records take 6
// bytes, so the 2 bytes of "0712" are left over; standards take 7, so the 3 bytes of "011200" are.
TEST_F(RecordTimesTest, LoadCreatesMissingFileAndIgnoresTrailingBytes) {
  NameValueList list({"old=1"});
  EXPECT_EQ(recTime.LoadRecordTimes(list, Records()), 0u);
  EXPECT_EQ(Bytes(Records()), "");
  WriteFileAtomically(Records(), Packed({"052400112206", "061200241077", "0712"}));
  EXPECT_EQ(recTime.LoadRecordTimes(list, Records()), 2u);
  EXPECT_EQ(list.Lines(), (std::vector<std::string>{"05240011=2206", "06120024=1077"}));
  WriteFileAtomically(Standards(), Packed({"01100024347354", "011200"}));
  EXPECT_EQ(recTime.LoadFurlongStd(list, Standards()), 1u);
  EXPECT_EQ(list[0], "01100024=347354");
}

// A layout without an entry makes the merge rewrite the file in key order, which also sorts
// entries that were out of order before. The returned text is the one passed in plus the digit of
// the changed course.
TEST_F(RecordTimesTest, NewLayoutIsInsertedAtItsSortedPlace) {
  WriteFileAtomically(Records(), Packed({"061200241077", "052400112206"}));  // unsorted
  const std::string changed =
      recTime.MergeRecordTime(RcRecord("05", "1600", "11", "1315"), Records(), "");
  EXPECT_EQ(changed, "5");
  EXPECT_EQ(Bytes(Records()), Packed({"051600111315", "052400112206", "061200241077"}));
}

// Just a strictly faster time counts as a change. Otherwise the file keeps its bytes and the text
// passed in comes back as it was.
TEST_F(RecordTimesTest, EqualOrSlowerTimeChangesNothing) {
  const std::string before = Packed({"052400112206", "061200241077"});
  WriteFileAtomically(Records(), before);
  for (const char* time : {"2206", "2210"}) {
    EXPECT_EQ(recTime.MergeRecordTime(RcRecord("05", "2400", "11", time), Records(), "3"), "3");
    EXPECT_EQ(Bytes(Records()), before) << time;
  }
}

// An improved time is patched in place, so the order of the entries and even the incomplete entry
// at the end survive. Here 1077 becomes 1074, which reads back as 600 + 74 = 674 tenths.
TEST_F(RecordTimesTest, FasterTimeOverwritesOnlyTheTwoTimeBytes) {
  WriteFileAtomically(Records(), Packed({"052400112206", "061200241077", "0712"}));
  EXPECT_EQ(recTime.MergeRecordTime(RcRecord("06", "1200", "24", "1074"), Records(), "5"), "56");
  EXPECT_EQ(Bytes(Records()), Packed({"052400112206", "061200241074", "0712"}));
  NameValueList list;
  recTime.LoadRecordTimes(list, Records());
  EXPECT_EQ(RecordTenths(list, "06120024"), 674);
}

// The text is threaded through successive merges and collects one character per course, in order
// of first change. The second layout of course 10 therefore adds no second A, and course 1 follows
// it.
TEST_F(RecordTimesTest, ChangedCoursesGetEachDigitOnceAndCourseTenIsA) {
  std::string changed;
  changed = recTime.MergeRecordTime(RcRecord("10", "1200", "17", "1069"), Records(), changed);
  changed = recTime.MergeRecordTime(RcRecord("10", "1800", "17", "1464"), Records(), changed);
  changed = recTime.MergeRecordTime(RcRecord("01", "1200", "17", "1078"), Records(), changed);
  EXPECT_EQ(changed, "A1");
  // Courses outside the ten JRA courses, and records whose fields are not digits, are ignored.
  const std::string before = Bytes(Records());
  // Covers a course above and one below the range, a blank time, a blank inside the distance, a
  // time of zero and a record too short to hold the fields.
  for (const auto& rc : {RcRecord("11", "1200", "24", "1100"), RcRecord("00", "1200", "24", "1100"),
                         RcRecord("05", "1200", "24", "    "), RcRecord("05", "12 0", "24", "1100"),
                         RcRecord("05", "1200", "24", "0000"), std::string("RC1")}) {
    EXPECT_EQ(recTime.MergeRecordTime(rc, Records(), changed), "A1");
  }
  EXPECT_EQ(Bytes(Records()), before);
}

// Missing layouts go to the end in the order of the records, not to their sorted place, so
// 01100024 follows 05240011. A standard that is already there keeps its value, and the context's
// list and the file are extended together.
TEST_F(RecordTimesTest, AddFurlongKeysAppendsMissingLayoutsWithZeroStandards) {
  context.FurlongStdList.Assign({"05240011=365347"});
  const NameValueList records({"01100024=0581", "05240011=2206", "06120024=1077"});
  recTime.AddFurlongKeys(Standards(), records);
  EXPECT_EQ(context.FurlongStdList.Lines(),
            (std::vector<std::string>{"05240011=365347", "01100024=000000", "06120024=000000"}));
  EXPECT_EQ(Bytes(Standards()), Packed({"05240011365347", "01100024000000", "06120024000000"}));
}

// Saving replaces the whole file, so the two layouts absent from the new list must vanish from
// disk, and the context's list must match it afterwards.
TEST_F(RecordTimesTest, SaveFurlongStdWritesExactlyTheListAndMirrorsIt) {
  WriteFileAtomically(Standards(), Packed({"01100024347354", "01120017338348", "01150017350352"}));
  const NameValueList fewer({"01120017=338348"});
  EXPECT_EQ(recTime.SaveFurlongStd(Standards(), fewer), 1u);
  EXPECT_EQ(Bytes(Standards()), Packed({"01120017338348"}));
  EXPECT_EQ(context.FurlongStdList.Lines(), fewer.Lines());
  EXPECT_EQ(context.FurlongStdList.Value("01120017"), "338348");

  // Source and target are the same object here, so the mirroring must not empty the target before
  // the source has been read.
  recTime.SaveFurlongStd(Standards(), context.FurlongStdList);  // the list itself
  EXPECT_EQ(context.FurlongStdList.Lines(), fewer.Lines());
}

// Zero stands for "no value" in these lookups: an unknown key, a letter among the digits and an
// empty value give it alike, with no exception. Six digits of standards split into early and late,
// so 347354 gives 347 and 354.
TEST(RecordLookups, MissingKeysAndDamagedValuesGiveZero) {
  const NameValueList records(
      {"05240011=2206", "05240011=2100", "06120024=1077", "07120011=1A77", "08120017="});
  EXPECT_EQ(RecordTenths(records, "05240011"), 2 * 600 + 206);  // first entry wins
  EXPECT_EQ(RecordTenths(records, "06120024"), 677);
  EXPECT_EQ(RecordTenths(records, "09120017"), 0);
  EXPECT_EQ(RecordTenths(records, "07120011"), 0);
  EXPECT_EQ(RecordTenths(records, "08120017"), 0);

  const NameValueList standards({"01100024=347354", "01120017=000000"});
  EXPECT_EQ(StandardTimes(standards, "01100024").early, 347);
  EXPECT_EQ(StandardTimes(standards, "01100024").late, 354);
  EXPECT_EQ(StandardTimes(standards, "01120017").early, 0);
  EXPECT_EQ(StandardTimes(standards, "09999999").early, 0);
  EXPECT_EQ(StandardTimes(standards, "09999999").late, 0);
  EXPECT_EQ(MakeCourseKey(5, 2400, 11), "05240011");
}

// The layouts of the built-in standard table, course by course as distance/track code.
const std::vector<std::pair<int, std::vector<const char*>>> kDefaultLayouts = {
    {1, {"1000/24", "1200/17", "1500/17", "1700/24", "1800/17", "2000/17", "2400/24", "2600/17"}},
    {2, {"1000/17", "1000/24", "1200/17", "1700/24", "1800/17", "2000/17", "2400/24", "2600/17"}},
    {3,
     {"1000/17", "1000/24", "1150/24", "1200/17", "1700/17", "1700/24", "1800/17", "2000/17",
      "2400/24", "2600/17"}},
    {4,
     {"1000/10", "1200/11", "1200/23", "1400/11", "1600/12", "1800/12", "1800/23", "2000/11",
      "2000/12", "2200/11", "2400/11", "2500/23"}},
    {5,
     {"1300/23", "1400/11", "1400/23", "1600/11", "1600/23", "1800/11", "2000/11", "2100/23",
      "2300/11", "2400/11", "2400/23", "2500/11", "3400/11"}},
    {6,
     {"1200/18", "1200/24", "1600/18", "1800/17", "1800/24", "2000/17", "2200/18", "2400/24",
      "2500/17", "2500/24", "3600/21"}},
    {7,
     {"1200/11", "1200/23", "1400/11", "1400/23", "1600/11", "1800/23", "1900/23", "2000/11",
      "2200/11", "2500/23"}},
    {8,
     {"1200/17", "1200/24", "1400/17", "1400/18", "1400/24", "1600/17", "1600/18", "1800/18",
      "1800/24", "1900/24", "2000/17", "2200/18", "2400/18", "3000/18", "3200/18"}},
    {9,
     {"1200/17", "1200/24", "1400/17", "1400/24", "1600/18", "1800/18", "1800/24", "2000/17",
      "2000/24", "2200/17", "2400/18", "3000/17"}},
    {10, {"1000/24", "1200/17", "1700/17", "1700/24", "1800/17", "2000/17", "2400/24", "2600/17"}},
};

// Keys are rebuilt from the distance and track texts through MakeCourseKey and must match the
// table in content and order. The separate checks of rows and value ranges catch a mistyped number
// that the keys alone would not show.
TEST(DefaultFurlongTable, KeysInOrderTellingRowsAndPlausibleValues) {
  const auto& table = DefaultFurlongTable();
  std::vector<std::string> expectedKeys;
  for (const auto& [course, layouts] : kDefaultLayouts) {
    for (const char* layout : layouts) {
      const std::string text(layout);
      expectedKeys.push_back(
          MakeCourseKey(course, std::stoi(text.substr(0, 4)), std::stoi(text.substr(5, 2))));
    }
  }
  ASSERT_EQ(table.size(), 107u);
  std::vector<std::string> keys;
  for (const auto& entry : table) {
    keys.emplace_back(NameValueList::NameOf(entry));
    // Eight digits of key, the equals sign and six digits of values make 15. The fixed offsets 9
    // and 12 below rely on this, so a wrong length ends the test here.
    ASSERT_EQ(entry.size(), 15u) << entry;
    const int early = std::stoi(entry.substr(9, 3));
    const int late = std::stoi(entry.substr(12, 3));
    EXPECT_TRUE(early >= 324 && early <= 388) << entry;
    EXPECT_TRUE(late >= 329 && late <= 389) << entry;
  }
  EXPECT_EQ(keys, expectedKeys);
  EXPECT_TRUE(std::is_sorted(table.begin(), table.end()));
  EXPECT_EQ(table.front(), "01100024=347354");
  for (const char* row : {"03115024=350372", "04100010=331332", "03120017=324336",
                          "07250023=388382", "06360021=376367"}) {
    EXPECT_NE(std::find(table.begin(), table.end(), row), table.end()) << row;
  }
  // The values have the same width, so comparing them as text orders them like numbers.
  const auto earlyOf = [](const std::string& entry) { return entry.substr(9, 3); };
  const auto [lowest, highest] = std::minmax_element(
      table.begin(), table.end(),
      [&](const std::string& a, const std::string& b) { return earlyOf(a) < earlyOf(b); });
  EXPECT_EQ(*lowest, "03120017=324336");
  EXPECT_EQ(*highest, "07250023=388382");
}

}  // namespace
}  // namespace kv
