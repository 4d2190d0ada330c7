/*
 * Checks that a list of name=value lines answers with the first line of a given name, both after
 * edits shift the positions and after a thousand appends.
 */
#include <gtest/gtest.h>

#include "shell/NameValueList.h"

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
  // Names repeat every 100 rounds: at i = 205 the list gains k5=205, yet k5 still gives 5 from its
  // first line.
  for (int i = 0; i < 1000; ++i) {
    list.Add("k" + std::to_string(i % 100) + "=" + std::to_string(i));
    ASSERT_EQ(list.Value("k" + std::to_string(i % 100)), std::to_string(i % 100));
  }
  EXPECT_EQ(list.Count(), 1000u);
  EXPECT_EQ(*list.IndexOfName("k99"), 99u);
}

}  // namespace
}  // namespace kv
