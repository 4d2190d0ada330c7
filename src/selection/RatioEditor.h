#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "base/ProgramContext.h"
#include "selection/RatioFile.h"

namespace kv {

// The prediction ratio editor (`RatioEditorDialog`, "Prediction Ratio") without its widgets: a
// working copy of RatioList, the logic being edited and the tab shown. Nine tabs of three weights
// each; weight field 3t + k (k = 1, 2, 3) belongs to tab t. RatioList changes only on Commit.

inline constexpr int kRatioTabs = 9;
// Track bars run 0-120; position 20 is weight 0.
inline constexpr int kTrackBarMax = 120;
inline constexpr int kTrackBarZero = 20;
inline int WeightOfTrackBar(int position) { return position - kTrackBarZero; }
inline int TrackBarOfWeight(int weight) { return weight + kTrackBarZero; }

// The tab texts and the three label panel texts of tab `tab` (UTF-8).
const std::array<const char*, kRatioTabs>& RatioTabTexts();
std::array<std::string, 3> RatioPanelTexts(int tab);

// A weight box's text after an edit: the number when it is a whole number from -20 to 100,
// otherwise `previous` (the value held when the pointer last entered the box).
int AcceptedWeight(std::string_view text, int previous);

// The memo lines of the item editor made into memo items: every half-width and full-width blank
// removed, empty lines dropped (Shift-JIS in and out).
std::vector<std::string> MemoItems(const std::vector<std::string>& lines);

class RatioEditor {
 public:
  // Takes a working copy of context.RatioList; RatioSelection[0] (when it names a logic) becomes
  // the working line.
  explicit RatioEditor(ProgramContext& context);

  const std::vector<RatioLogic>& Logics() const { return m_logics; }
  // The logic being edited, -1 when none.
  int Current() const { return m_current; }
  int Tab() const { return m_tab; }
  // The three weights shown on the current tab.
  const std::array<int, 3>& Shown() const { return m_shown; }

  void SetShown(int k, int weight) { m_shown[static_cast<size_t>(k)] = weight; }
  // Leaving a tab stores its weights into the working line; entering shows the new tab's.
  void ChooseTab(int tab);
  // Opening the logic list stores the shown weights and the working line into the working list.
  void StoreWorking();
  // Choosing a logic: RatioSelection[0] = index, it becomes the working line.
  void ChooseLogic(int index);
  // The item editor's OK: new name and memo items of the working line.
  void Rename(std::string name, std::vector<std::string> memo);
  // OK: stores the shown weights, puts the working line into the list at RatioSelection[0],
  // makes the list RatioList and writes Data/Ratio.txt.
  void Commit();

  const RatioLogic* Working() const { return m_current >= 0 ? &m_working : nullptr; }

 private:
  void LoadShown();
  void StoreShown();

  ProgramContext& m_context;
  std::vector<RatioLogic> m_logics;
  RatioLogic m_working;
  int m_current = -1;
  int m_tab = 0;
  std::array<int, 3> m_shown{};
};

}  // namespace kv
