#pragma once

#include <QDialog>
#include <array>

#include "base/ProgramContext.h"
#include "selection/FilterEditor.h"

class QButtonGroup;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace kv {

// `FilterEditorDialog`: the user filter editor (caption "ユーザーフィルターの設定"). Five combo
// boxes chosen in order — course, surface and distance from RecordTimeList, race type and condition
// — give the filter key; the 68 bound boxes, the category and the class move make a filter; "登録"
// appends it to Data/Filter.txt, "削除" removes the one shown, " 戻る" and " 進む" step through the
// filters of the key. Created once at start and shown modally; its lists live while it is shown.
// Every decision comes from FilterEditor.h.
class FilterEditorDialog : public QDialog {
  Q_OBJECT
 public:
  explicit FilterEditorDialog(ProgramContext& context, QWidget* parent = nullptr);

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct ItemRow {
    QLabel* name = nullptr;
    QLineEdit* lower = nullptr;
    QLabel* order = nullptr;
    QLineEdit* upper = nullptr;
  };

  void BuildCombos();
  void BuildDataPanel();
  void BuildButtons();
  void ComboChosen(int level);
  void FillNextCombo(int level);
  void BreakChain(int level);
  void BoundChanged(size_t item, bool upper, const QString& text);
  void CategoryChosen();
  void ShowPosition();
  void ShowForm(const FilterForm& form);
  void PaintItem(size_t item);
  void SetNavigation(const FilterNavigation& navigation);
  void SetBoundsEnabled(bool enabled);
  void Register();
  void DeleteShown();
  void Clear();
  void Previous();
  void Next();
  QString ComboCode(int level) const;

  ProgramContext& m_context;
  FilterBook m_book;
  FilterForm m_form;
  bool m_comboChosen = false;
  bool m_showing = false;  // boxes filled by the editor itself, not typed
  std::array<QComboBox*, 5> m_combos{};
  std::array<ItemRow, kFilterItemCount> m_rows{};
  QButtonGroup* m_category = nullptr;
  QButtonGroup* m_classMove = nullptr;
  QPushButton* m_previous = nullptr;
  QPushButton* m_next = nullptr;
  QPushButton* m_clear = nullptr;
  QPushButton* m_register = nullptr;
  QPushButton* m_delete = nullptr;
  QPushButton* m_close = nullptr;
};

}  // namespace kv
