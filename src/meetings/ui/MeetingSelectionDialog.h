#pragma once

#include <QDialog>
#include <string>
#include <vector>

#include "base/ProgramContext.h"

class QComboBox;
class QLabel;
class QPushButton;
class QTableWidget;

namespace kv {

// `MeetingSelectionDialog` (caption "開催選択"): the modal choice of one meeting day. The year box
// (`ComboBox1`, a fixed list) offers the base year — this year, or last year while this year has
// no day yet — and every older year down to 2008 that has days; the grid (`StringGrid1`) lists
// the chosen year's days newest first, each row painted as "M月DD日 " and up to three courses
// "札幌 2回 1日".
//
// OK, or a double click on a row, copies the row's meeting-day line into
// context.CurrentMeetingDay, parses it and sets ListLength (the row count) and ListPos (the row),
// and ends the dialog with Accepted; the caller then opens the meeting window (MeetingWindow).
// While the year shown has no day, OK is disabled and a note under the grid (`EmptyNote`) says
// why and where older years are; "キャンセル" changes nothing.
//
// How the main window's ButtonReadClick uses it:
//   MeetingSelectionDialog dialog(context, this);
//   if (dialog.exec() == QDialog::Accepted) open a MeetingWindow (see MeetingWindow.h);
//   then enable ButtonRead and S1 only when no child window is open.
class MeetingSelectionDialog : public QDialog {
  Q_OBJECT
 public:
  MeetingSelectionDialog(ProgramContext& context, QWidget* parent);
  // For tests: `currentYear` instead of the year of today's date.
  MeetingSelectionDialog(ProgramContext& context, int currentYear, QWidget* parent);

  // The lines of the year shown, newest first (one per grid row).
  const std::vector<std::string>& Days() const { return m_days; }

 public slots:
  void accept() override;

 private slots:
  void ComboBox1Change(int index);
  void StringGrid1DblClick();

 private:
  void FillGrid(std::vector<std::string> newestFirst);
  std::vector<std::string> ListDays(int year) const;

  ProgramContext& m_context;
  std::vector<std::string> m_days;
  QComboBox* m_years = nullptr;
  QTableWidget* m_grid = nullptr;
  QPushButton* m_ok = nullptr;
  QPushButton* m_cancel = nullptr;
  QLabel* m_emptyNote = nullptr;
};

}  // namespace kv
