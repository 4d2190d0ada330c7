#include <gtest/gtest.h>

#include "base/NameValueList.h"

namespace kv {
namespace {

TEST(NameValueList, FirstMatchWinsAndSurvivesEdits) {
  NameValueList list({"b=1", "a=2", "b=3", "plain"});
  EXPECT_EQ(list.Value("b"), "1");
  EXPECT_EQ(*list.IndexOfName("plain"), 3u);
  EXPECT_EQ(list.Value("plain"), "");
  EXPECT_FALSE(list.IndexOfName("c"));

  list.Delete(0);  // the second "b" becomes the first
  EXPECT_EQ(list.Value("b"), "3");
  list.Insert(0, "b=0");
  EXPECT_EQ(list.Value("b"), "0");
  list.Set(0, "c=9");
  EXPECT_EQ(list.Value("b"), "3");
  EXPECT_EQ(list.Value("c"), "9");
}

TEST(NameValueList, AppendsKeepLookupsRightAcrossReallocation) {
  NameValueList list;
  for (int i = 0; i < 1000; ++i) {
    list.Add("k" + std::to_string(i % 100) + "=" + std::to_string(i));
    ASSERT_EQ(list.Value("k" + std::to_string(i % 100)), std::to_string(i % 100));
  }
  EXPECT_EQ(list.Count(), 1000u);
  EXPECT_EQ(*list.IndexOfName("k99"), 99u);
}

// Set keeps its index when the name stays: the names of the replaced lines must still be found,
// at the first line that has them, and a renamed line gives its old name up to the next one.
TEST(NameValueList, SetKeepsLookupsRightWhetherTheNameStaysOrNot) {
  struct Case {
    size_t index;
    std::string line;
    std::vector<std::pair<std::string, std::string>> expected;  // name, value
  };
  const std::vector<Case> cases = {
      {0, "b=10", {{"b", "10"}, {"a", "2"}}},     // first "b", same name
      {2, "b=30", {{"b", "1"}, {"a", "2"}}},      // a later "b", same name
      {0, "z=5", {{"b", "3"}, {"z", "5"}}},       // renamed: next "b" is first
      {3, "plain", {{"plain", ""}, {"b", "1"}}},  // a line without "="
      {1, "a=" + std::string(40, 'x'), {{"a", std::string(40, 'x')}}},  // grows past short text
  };
  for (const Case& c : cases) {
    NameValueList list({"b=1", "a=2", "b=3", "plain"});
    ASSERT_EQ(list.Value("b"), "1");  // the index is built before the change
    list.Set(c.index, c.line);
    for (const auto& [name, value] : c.expected) {
      EXPECT_EQ(list.Value(name), value) << c.line << " / " << name;
    }
    // Many changes in a row leave the same lookups as a list built afresh.
    for (int i = 0; i < 50; ++i) list.Set(c.index, c.line + std::to_string(i));
    NameValueList fresh(list.Lines());
    for (const char* name : {"a", "b", "z", "plain"}) {
      EXPECT_EQ(list.IndexOfName(name), fresh.IndexOfName(name)) << c.line << " / " << name;
    }
  }
}

}  // namespace
}  // namespace kv
