#pragma once

#include <QDialog>
#include <array>
#include <memory>

#include "base/ProgramContext.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class QSlider;
class QTabBar;

namespace kv {

class RatioEditor;
class MemoItemsEditor;

// `RatioEditorDialog` ("Prediction Ratio"): the modal editor of the prediction logics. Nine tabs of
// three weights, each a label panel (a click sets the weight to 0), a track bar (0-120, position 20
// is weight 0) and a read-only number box; the logic box on the right chooses the logic
// (RatioSelection[0]); a right click on it renames the logic and edits its memo items in
// `MemoItemsEditor`. "OK" makes the working copy RatioList and writes Data/Ratio.txt; "キャンセル"
// discards every change (see RatioEditor).
class RatioEditorDialog : public QDialog {
  Q_OBJECT
 public:
  RatioEditorDialog(ProgramContext& context, MemoItemsEditor& itemEdit, QWidget* parent = nullptr);
  ~RatioEditorDialog() override;

  // Starts a fresh working copy of RatioList and fills the controls (done on every show).
  void Start();
  RatioEditor* Editor() const { return m_editor.get(); }

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void ShowTab();
  void BarMoved(int k, int position);
  void BoxEdited(int k);
  void PanelClicked(int k);
  void LogicChosen(int index);
  void EditItem();
  void Accept();

  ProgramContext& m_context;
  MemoItemsEditor& m_itemEdit;
  std::unique_ptr<RatioEditor> m_editor;
  bool m_showing = false;
  std::array<int, 3> m_entered{};  // each box's value when the pointer last entered it

  QTabBar* m_tabs;
  std::array<QPushButton*, 3> m_panels{};
  std::array<QSlider*, 3> m_bars{};
  std::array<QLineEdit*, 3> m_boxes{};
  QComboBox* m_logicBox;
};

}  // namespace kv
