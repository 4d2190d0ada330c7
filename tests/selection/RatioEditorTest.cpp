// The ratio editor's working copy: tabs, weights, logic choice, renaming and OK.

#include <gtest/gtest.h>

#include "platform/FileIo.h"
#include "platform/ShiftJis.h"
#include "selection/RatioEditor.h"
#include "store/LineFile.h"
#include "support/TempDir.h"

namespace kv {
namespace {

// Weights run from -20 to 100, while the bar itself starts at 0. Text outside that range, or not a
// number, returns the second argument, the weight held before.
TEST(RatioEditorParts, TrackBarEndsAndAcceptedWeights) {
  EXPECT_EQ(WeightOfTrackBar(0), -20);
  EXPECT_EQ(WeightOfTrackBar(kTrackBarMax), 100);
  EXPECT_EQ(TrackBarOfWeight(0), kTrackBarZero);
  EXPECT_EQ(AcceptedWeight("55", 3), 55);
  EXPECT_EQ(AcceptedWeight("-20", 3), -20);
  EXPECT_EQ(AcceptedWeight("101", 3), 3);
  EXPECT_EQ(AcceptedWeight("-21", 3), 3);
  EXPECT_EQ(AcceptedWeight("x", 3), 3);
  EXPECT_EQ(RatioPanelTexts(2)[0], "当該週");
  EXPECT_EQ(RatioPanelTexts(3)[2], "Ave");
}

TEST(RatioEditorParts, MemoItemsLoseEveryBlank) {
  // Blanks of both widths go, inside the text as well as at its ends, and a line with nothing left
  // is dropped.
  const std::vector<std::string> lines = {Utf8ToSjis(" 先行　有利 "), "", Utf8ToSjis("　 "), "a b"};
  EXPECT_EQ(MemoItems(lines), (std::vector<std::string>{Utf8ToSjis("先行有利"), "ab"}));
  // A two-byte character whose second byte is 0x40 is not a blank.
  EXPECT_EQ(MemoItems({Utf8ToSjis("ァ")}), (std::vector<std::string>{Utf8ToSjis("ァ")}));
}

class Editor : public ::testing::Test {
 protected:
  void SetUp() override {
    context.DataDir = dir.path();
    MakeFolders(dir.path() / "Data");
    context.RatioList.Assign(DefaultRatioLines());
    // The first entry is the logic the editor opens with.
    context.RatioSelection = {1, 0, 2};
  }
  TempDir dir;
  ProgramContext context;
};

// Each tab shows three weights, so tab 3, slot 2 is index 3 * 3 + 2 = 11. Edits stay in the
// working copy across tab changes, and Commit then updates both the list and the file.
TEST_F(Editor, TabsKeepTheirWeightsUntilOk) {
  RatioEditor editor(context);
  ASSERT_EQ(editor.Current(), 1);
  editor.SetShown(0, 10);
  editor.ChooseTab(3);
  EXPECT_EQ(editor.Shown(), (std::array<int, 3>{0, 0, 0}));
  editor.SetShown(2, -20);
  editor.ChooseTab(0);
  EXPECT_EQ(editor.Shown()[0], 10);
  EXPECT_EQ(context.RatioList.Lines(), DefaultRatioLines());  // nothing before OK

  editor.Commit();
  const auto logic = RatioAt(context.RatioList, 1);
  ASSERT_TRUE(logic);
  EXPECT_EQ(logic->Weights[0], 10);
  EXPECT_EQ(logic->Weights[11], -20);
  EXPECT_EQ(ReadFileBytes(RatioFile(dir.path())), JoinLines(context.RatioList.Lines()));
}

TEST_F(Editor, ChoosingALogicStoresTheWorkingLineAndTheSelection) {
  RatioEditor editor(context);
  editor.SetShown(1, 7);
  // Puts the 7 into logic 1 before ChooseLogic loads logic 5 into the working copy; the check on
  // logic 1 after Commit depends on it.
  editor.StoreWorking();  // opening the logic list
  editor.ChooseLogic(5);
  // The selection changes at once, without waiting for Commit.
  EXPECT_EQ(context.RatioSelection[0], 5);
  EXPECT_EQ(editor.Shown()[1], 0);
  editor.Rename("renamed", {"memo"});
  editor.Commit();
  EXPECT_EQ(RatioAt(context.RatioList, 1)->Weights[1], 7);
  EXPECT_EQ(RatioAt(context.RatioList, 5)->Name, "renamed");
  EXPECT_EQ(RatioAt(context.RatioList, 5)->Memo, (std::vector<std::string>{"memo"}));
}

// An index past the end gives -1 and a null working copy, so callers must test for it before using
// either.
TEST_F(Editor, NoLogicWhenTheSelectionIsBeyondTheList) {
  context.RatioSelection[0] = 40;
  RatioEditor editor(context);
  EXPECT_EQ(editor.Current(), -1);
  EXPECT_EQ(editor.Working(), nullptr);
}

}  // namespace
}  // namespace kv
