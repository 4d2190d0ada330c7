/*
 * Puts the SQLite export into the file menu and runs it behind a modal progress dialog. The menu
 * action asks for a path, has an existing file confirmed, then starts the export on the calling
 * thread. The window stays alive only because the export reports through DialogProgress, which
 * passes its steps to the dialog and lets Qt handle events; a click on the cancel button is
 * noticed that way too, and the export asks for it through a callback.
 */
#include "export/ui/SqliteExportInstall.h"

#include <QAction>
#include <QCoreApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QProgressDialog>

#include "base/ProgramContext.h"
#include "base/Progress.h"
#include "base/ui/Dialogs.h"
#include "base/ui/MainFrame.h"
#include "export/SqliteExport.h"
#include "platform/KvError.h"

namespace kv {
namespace {

class DialogProgress final : public Progress {
 public:
  explicit DialogProgress(QProgressDialog& dialog) : m_dialog(dialog) {}
  void SetMax(int max) override { m_dialog.setMaximum(max); }
  void Step() override { m_dialog.setValue(m_dialog.value() + 1); }
  void Yield() override { QCoreApplication::processEvents(); }
  void SetStatusText(std::string_view year) override {
    // The view need not end in a null character, so its length is passed along.
    m_dialog.setLabelText(QStringLiteral("%1年を書き出しています")
                              .arg(QString::fromUtf8(year.data(), static_cast<int>(year.size()))));
  }

 private:
  QProgressDialog& m_dialog;
};

QMenu* FileMenu(MainFrame& main) {
  for (QAction* top : main.menuBar()->actions()) {
    // The menu is found by its visible title, mnemonic included; if that text changes,
    // InstallSqliteExport finds no menu and adds nothing.
    if (top->menu() && top->text() == QStringLiteral("ファイル(&F)")) return top->menu();
  }
  return nullptr;
}

}  // namespace

bool ConfirmDatabaseUpdate(QWidget* parent, const QString& file) {
  if (!QFileInfo::exists(file)) return true;
  QMessageBox question(QMessageBox::Question, QStringLiteral("SQLiteエクスポート"),
                       QStringLiteral("%1 は既にあります。\nこのデータベースを更新しますか？")
                           .arg(QFileInfo(file).fileName()),
                       QMessageBox::Yes | QMessageBox::No, parent);
  question.setObjectName(QStringLiteral("SqliteUpdateQuestion"));
  question.setDefaultButton(QMessageBox::Yes);
  return question.exec() == QMessageBox::Yes;
}

bool RunSqliteExport(MainFrame& main, const QString& file) {
  // With minimum and maximum both 0 the bar shows a busy state until SetMax gives it a range.
  QProgressDialog dialog(QStringLiteral("書き出しの準備中"), QStringLiteral("中止"), 0, 0, &main);
  dialog.setObjectName(QStringLiteral("SqliteExportProgress"));
  dialog.setWindowTitle(QStringLiteral("SQLiteエクスポート"));
  dialog.setWindowModality(Qt::WindowModal);
  // Shows the dialog without Qt's usual delay of some seconds.
  dialog.setMinimumDuration(0);
  dialog.setValue(0);
  DialogProgress progress(dialog);
  SqliteExportOptions options;
  options.DataDir = main.Context().DataDir;
  options.Database = file.toStdString();
  try {
    const SqliteExportSummary summary =
        ExportToSqlite(options, progress, [&dialog] { return dialog.wasCanceled(); });
    // Cancelling is an ordinary result, not an exception: the status text tells how many years
    // were already written.
    if (summary.Cancelled) {
      main.SetStatusText(QStringLiteral("SQLiteエクスポートを中止しました（%1年分を書き出し済み）")
                             .arg(summary.Years));
      return false;
    }
    main.SetStatusText(QStringLiteral("%1日分を %2 に書き出しました").arg(summary.Days).arg(file));
    return true;
  } catch (const std::exception& error) {
    // Closed first, so that the window-modal dialog is not left open beside the error message.
    dialog.close();
    main.CautionBox()->ShowMessage(QString::fromUtf8(error.what()));
    return false;
  }
}

void InstallSqliteExport(MainFrame& main) {
  QMenu* file = FileMenu(main);
  if (!file) return;
  auto* action = new QAction(QStringLiteral("SQLiteエクスポート(&Q)..."), file);
  action->setObjectName(QStringLiteral("SqliteExport"));
  // The action goes ahead of the menu's first separator; without one this stays null, and
  // insertAction then appends at the end.
  QAction* before = nullptr;
  for (QAction* item : file->actions()) {
    if (item->isSeparator()) {
      before = item;
      break;
    }
  }
  file->insertAction(before, action);
  QObject::connect(action, &QAction::triggered, &main, [&main] {
    // The export updates a database that is already there; Qt's own question would say it
    // is replaced.
    const QString path = QFileDialog::getSaveFileName(
        &main, QStringLiteral("SQLiteエクスポート"),
        QString::fromStdString((main.Context().UserDir / "kelvane.db").string()),
        QStringLiteral("SQLite (*.db *.sqlite)"), nullptr, QFileDialog::DontConfirmOverwrite);
    // The path is empty when the user dismissed the file dialog.
    if (!path.isEmpty() && ConfirmDatabaseUpdate(&main, path)) RunSqliteExport(main, path);
  });
}

}  // namespace kv
