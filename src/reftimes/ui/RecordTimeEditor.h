#pragma once

#include <QDialog>

#include "base/NameValueList.h"
#include "base/ProgramContext.h"
#include "reftimes/ui/TimeTableLogic.h"

class QButtonGroup;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QToolButton;

namespace kv {

class MainFrame;

// `RecordTimeEditor`: the record time table editor, modal. It reads its own copies of
// Data/record.dat and Data/Furlong.dat when it is made and shows one of three tables over the grid
// of course layouts: the record times ("レコード", read-only), the standard early three furlongs
// ("テン") or the standard late three furlongs ("アガリ"). A standard cell is chosen with a click
// (it then shows "999"), three digits are typed into `Edit1`, and "更新" puts them into the cell.
// "OK" writes one standard entry per record layout to Data/Furlong.dat (and so FurlongStdList) and
// closes; "Cancel" discards every edit.
class RecordTimeEditor : public QDialog {
  Q_OBJECT
 public:
  // `context` must outlive the dialog; its FurlongStdList is replaced on "OK".
  RecordTimeEditor(ProgramContext& context, QWidget* parent);
  ~RecordTimeEditor() override;

  TimeTable Table() const { return m_table; }
  const TimeTableGrid& Grid() const { return m_grid; }
  const NameValueList& EarlyList() const { return m_standards.early; }
  const NameValueList& LateList() const { return m_standards.late; }

 public slots:
  void accept() override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private slots:
  void ShowTable(TimeTable table);
  void StringGrid1SelectCell(int row, int column);
  void Edit1Change();
  void SaveButtonClick();
  void FocusChanged(QWidget* old, QWidget* now);

 private:
  void BuildControls();
  void FillGrid();
  void EndEdit();
  NameValueList& ShownStandards();

  ProgramContext& m_context;
  NameValueList m_records;
  TimeTableStandards m_standards;
  std::vector<std::string> m_labels;
  TimeTableGrid m_grid;
  TimeTableEdit m_edit;
  TimeTable m_table = TimeTable::Record;

  QToolButton* m_record = nullptr;
  QToolButton* m_early = nullptr;
  QToolButton* m_late = nullptr;
  QButtonGroup* m_tables = nullptr;
  QTableWidget* m_view = nullptr;
  QLineEdit* m_field = nullptr;
  QPushButton* m_save = nullptr;
  QPushButton* m_ok = nullptr;
  QPushButton* m_cancel = nullptr;
};

// Enables "レコード(&T)" (T1) and the tool button "レコード" (ButtonRecord): each opens a new
// RecordTimeEditor modally over the main window.
void InstallRecordTable(MainFrame& main);

}  // namespace kv
