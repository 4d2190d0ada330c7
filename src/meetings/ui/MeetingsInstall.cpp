/*
 * Connects the meeting selection command to the day window, the batch run and the race cards. The
 * S1 command runs the modal selection dialog, and an accepted day creates a window whose signals
 * drive the main window's panel, actions and status bar. Opening and batch both work on the shared
 * program context, so they take no day as an argument. The connections are made before the window
 * is shown, because a signal sent during showing reaches only slots connected by then.
 */
#include "meetings/ui/MeetingsInstall.h"

#include <QAction>
#include <QApplication>
#include <QPushButton>
#include <exception>

#include "base/ui/Dialogs.h"
#include "base/ui/MainFrame.h"
#include "card/CardReadCache.h"
#include "card/ui/CardWindows.h"
#include "meetings/CsvBatch.h"
#include "meetings/ui/MeetingSelectionDialog.h"
#include "meetings/ui/MeetingWindow.h"

namespace kv {
namespace {

void SetMeetingSelectionEnabled(MainFrame& main, bool enabled) {
  main.Action(QStringLiteral("S1"))->setEnabled(enabled);
  main.ToolButton(QStringLiteral("ButtonRead"))->setEnabled(enabled);
}

}  // namespace

void RunBatch(MainFrame& main) {
  const bool writeCsv = main.Action(QStringLiteral("W1"))->isChecked();
  CardReadCache cache;
  QString problem;
  // Override cursors form a stack in Qt, so this call needs its one restore below, which is
  // reached after success and after either catch.
  QApplication::setOverrideCursor(Qt::WaitCursor);
  try {
    BatchResult result = BatchDay(main.Context(), writeCsv, main.StatusProgress(), cache);
    cache.KeepLineSpans();
    if (result.Status == BatchStatus::NoCsvFolder) {
      problem = QStringLiteral("CSVフォルダがありません。");
    } else if (result.Status == BatchStatus::Written) {
      main.SetStatusText(QString::fromStdString(result.File.string()));
    }
  } catch (const std::exception& e) {
    problem = QString::fromUtf8(e.what());
  } catch (...) {
    // Nothing may leave a slot for the event loop; the day's figures stay as far as they came.
    problem = QStringLiteral("一括処理を中断しました。");
  }
  // The hourglass goes before the box opens; otherwise the user would have to dismiss the message
  // under a wait cursor.
  QApplication::restoreOverrideCursor();
  if (!problem.isEmpty()) main.CautionBox()->ShowMessage(problem);
}

namespace {

void OpenMeetingWindow(MainFrame& main, CardWindows& cards) {
  // Created without a parent because ShowIn places it in a sub-window, which takes over its
  // lifetime; nothing here deletes it.
  auto* window = new MeetingWindow(main.Context(), nullptr);
  window->SetCsvTicked(main.Action(QStringLiteral("W1"))->isChecked());
  QObject::connect(window, &MeetingWindow::meetingWindowOpened, &main, [&main] {
    main.SetToolPanelVisible(false);
    main.Action(QStringLiteral("W1"))->setEnabled(false);
  });
  QObject::connect(window, &MeetingWindow::meetingWindowClosed, &main, [&main] {
    main.SetToolPanelVisible(true);
    main.Action(QStringLiteral("W1"))->setEnabled(true);
  });
  QObject::connect(window, &MeetingWindow::childWindowsChanged, &main,
                   [&main](int open) { SetMeetingSelectionEnabled(main, open == 0); });
  QObject::connect(window, &MeetingWindow::statusTextChanged, &main, &MainFrame::SetStatusText);
  QObject::connect(window, &MeetingWindow::batchRequested, &main, [&main] { RunBatch(main); });
  ConnectRaceCards(*window, cards);
  window->ShowIn(main.MdiArea());
}

}  // namespace

void ConnectRaceCards(MeetingWindow& window, CardWindows& cards) {
  QObject::connect(&window, &MeetingWindow::raceActivated, &cards,
                   [&cards](int courseIndex, int raceNo) { cards.Open(courseIndex, raceNo); });
}

void InstallMeetings(MainFrame& main, CardWindows& cards) {
  // The handler keeps references to both objects, so they must outlive the command.
  main.EnableCommand(QStringLiteral("S1"), QStringLiteral("ButtonRead"), [&main, &cards] {
    MeetingSelectionDialog dialog(main.Context(), &main);
    if (dialog.exec() == QDialog::Accepted) OpenMeetingWindow(main, cards);
  });
}

}  // namespace kv
