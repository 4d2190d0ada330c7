#pragma once

#include <QString>
#include <QWidget>
#include <string>

#include "base/ProgramContext.h"
#include "meetings/MeetingLoad.h"

class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QPushButton;
class QTableWidget;
class QToolButton;

namespace kv {

// `MeetingWindow`: the meeting window, an MDI child that shows context.CurrentMeetingDay — one
// column per course with its heading ("福島2回7日目"), one row per race number 1-12, each race as
// its surface mark, distance and short name. "前へ" and "次へ" step to the older and newer day of
// the year as the selection listed it; "一括" asks for the batch run of the day.
//
// On first show it loads the day (LoadMeetingDay), shows it and rebuilds the previous meeting
// block (context.PrevWeekTally, PrevWeekDays, PrevWeekDayCount); every day step does the same.
// The races and runners live in context.CurrentMeetingDay, where the race card finds them.
//
// What the main window does around it (MainFrame):
//  - After MeetingSelectionDialog was accepted: create it (parent nullptr), SetCsvTicked with the
//  tick of
//    `W1`, connect the signals below, then ShowIn(mdiArea): it sits in its own QMdiSubWindow at
//    the top left corner of the MDI area.
//  - On meetingWindowOpened(): hide the tool-button panel and disable `W1`.
//  - On meetingWindowClosed(): show the tool-button panel again and enable `W1`.
//  - On childWindowsChanged(n): enable `ButtonRead` and `S1` exactly when n == 0
//    (MeetingSelectionEnabled). The window counts itself in context.OpenChildWindows from its
//    first show until it closes; other child windows count themselves the same way.
//  - Connect statusTextChanged to the status bar: it names the store files the day needed but
//    could not read ("" when none was missing).
//  - Connect batchRequested to the batch run of the day ("一括").
//  - raceActivated(courseIndex, raceNo) opens the race card: courseIndex is 0-based into
//    CurrentMeetingDay.Courses, raceNo 1-12. LastColumn/LastRow/LastCellText keep the cell.
class MeetingWindow : public QWidget {
  Q_OBJECT
 public:
  MeetingWindow(ProgramContext& context, QWidget* parent);
  ~MeetingWindow() override;

  // Puts the window into its own sub-window of `area` at the top left corner and shows it, which
  // loads the day. Sub-window and window are deleted when the window closes.
  QMdiSubWindow* ShowIn(QMdiArea* area);

  // The tick of `W1` "CSVファイル(&W)": the caption of "一括" is in the normal text colour when
  // ticked and in the grey-text colour otherwise (the button stays usable).
  void SetCsvTicked(bool ticked);
  bool CsvTicked() const { return m_csvTicked; }

  // The last double-clicked race: grid column (1-3), row (race number - 1) and its cell text.
  int LastColumn() const { return m_lastColumn; }
  int LastRow() const { return m_lastRow; }
  const std::string& LastCellText() const { return m_lastCellText; }
  // What the last load could not read, as shown in the status bar.
  QString StatusText() const { return m_statusText; }

  // Loads and shows the current day again (used on first show and after each day step).
  void ShowCurrentDay();

 signals:
  void meetingWindowOpened();
  void meetingWindowClosed();
  void childWindowsChanged(int openChildWindows);
  void statusTextChanged(const QString& text);
  void batchRequested();
  void raceActivated(int courseIndex, int raceNo);

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private slots:
  void PrevClick();
  void NextClick();
  void ExitClick();
  void GridDblClick(int row, int column);

 private:
  void StepDay(bool older);
  void ShowMeetingDay();
  void LayOut(int courseCount);
  void UpdateNavigation();
  QWidget* Frame();

  ProgramContext& m_context;
  bool m_shown = false;
  bool m_counted = false;
  bool m_csvTicked = false;
  int m_lastColumn = -1;
  int m_lastRow = -1;
  std::string m_lastCellText;
  QString m_statusText;

  QToolButton* m_exit = nullptr;
  QPushButton* m_prev = nullptr;
  QPushButton* m_next = nullptr;
  QPushButton* m_batch = nullptr;
  QLabel* m_headings[3] = {nullptr, nullptr, nullptr};
  QTableWidget* m_grid = nullptr;
};

}  // namespace kv
