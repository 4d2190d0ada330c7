/*
 * Checks what the start-up loads leave in the program context for an empty store, a good file and
 * a damaged one. LoadStartupLists collects failures as texts and carries on, while RunStartupLoads
 * turns a failure into a KvError.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "import/ImportFixtures.h"
#include "import/StartupLoads.h"
#include "platform/KvError.h"
#include "reftimes/DefaultFurlongTable.h"

namespace kv::importtest {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

class StartupLoads : public StoreTest {};

TEST_F(StartupLoads, FreshStoreGetsTheDefaultStandardsAndEmptyLists) {
  EXPECT_TRUE(LoadStartupLists(context).empty());
  EXPECT_TRUE(context.JockeyList.Empty());
  EXPECT_TRUE(context.RecordTimeList.Empty());
  EXPECT_TRUE(context.TrackVariantList.Empty());
  EXPECT_TRUE(context.PositionIndex.Empty());
  EXPECT_EQ(context.FurlongStdList.Lines(), DefaultFurlongTable());
  EXPECT_TRUE(fs::exists(Store("Furlong.dat")));
}

TEST_F(StartupLoads, JockeysLoadInFileOrder) {
  WriteFileAtomically(Store("kisyu.dat"),
                      "01077=000005000110000100001170\r\n00666=000120000110000100001170\r\n");
  EXPECT_TRUE(LoadStartupLists(context).empty());
  EXPECT_EQ(context.JockeyList.Value("00666"), "000120000110000100001170");
  // 01077 stands first in the file although 00666 sorts before it, so a list that sorted its keys
  // would fail here.
  EXPECT_EQ(context.JockeyList[0].substr(0, 5), "01077");
}

TEST_F(StartupLoads, ADamagedPositionFileFailsAloneAfterTheOtherLoads) {
  // A good file beside the damaged one shows that the jockeys still load when the positions fail.
  WriteFileAtomically(Store("kisyu.dat"), "00666=000120000110000100001170\r\n");
  // A length field of 255 digits with no digits behind it.
  WriteFileAtomically(Store("position.dat"), std::string("\xff\x00\x00\x00", 4));
  const auto failures = LoadStartupLists(context);
  ASSERT_EQ(failures.size(), 1u);
  EXPECT_THAT(failures[0], HasSubstr("position.dat"));
  EXPECT_EQ(context.JockeyList.Count(), 1u);
  EXPECT_FALSE(context.FurlongStdList.Empty());
  try {
    // The loads run a second time over the same files, and the exception must carry the very text
    // collected above.
    RunStartupLoads(context);
    FAIL() << "a failed load went unreported";
  } catch (const KvError& e) {
    EXPECT_EQ(std::string(e.what()), failures[0]);
  }
}

}  // namespace
}  // namespace kv::importtest
