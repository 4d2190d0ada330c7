/*
 * Puts four maintenance commands behind menu actions of the main window: data erase, help,
 * recovery and deletion of one downloaded file. InstallMaintenanceCommands creates the dialogs
 * once, as children of the window, and each command's lambda captures its dialog's pointer and
 * shows the same object on every run. The erase command has the longest path: the answer in the
 * dialog, the writer lock, the move to the trash, the disabling of actions and buttons that need
 * data, and last the window's restart on an empty store.
 */
#include "app/MaintenanceCommands.h"

#include <QAction>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/HelpGuide.h"
#include "app/HelpWindow.h"
#include "app/MainWindow.h"
#include "app/Trash.h"
#include "base/Recovery.h"
#include "base/ui/Dialogs.h"
#include "jvlink/JvLink.h"
#include "platform/WriterLock.h"

namespace kv {
namespace {

// Goes through UTF-8 so that Japanese folder names survive whatever the native path encoding is.
// In C++20 `u8string` yields char8_t, which `fromUtf8` here receives as plain char bytes, hence
// the cast.
QString PathText(const std::filesystem::path& path) {
  const std::u8string text = path.u8string();
  return QString::fromUtf8(reinterpret_cast<const char*>(text.data()),
                           static_cast<qsizetype>(text.size()));
}

}  // namespace

RecoveryNotice::RecoveryNotice(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("TRecoverDlg"));
  setWindowTitle(QStringLiteral("リカバリー"));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(QStringLiteral("ファイル識別子・データ提供日を修復しました"), this));
  auto* ok = new QPushButton(QStringLiteral("OK"), this);
  ok->setObjectName(QStringLiteral("OK"));
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  layout->addWidget(ok, 0, Qt::AlignCenter);
}

EraseDialog::EraseDialog(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("TEraseDlg"));
  setWindowTitle(QStringLiteral("データ消去"));
  // CustomizeWindowHint switches off the default title bar hints, so the dialog gets just the
  // title, system menu and close button listed here.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  auto* layout = new QVBoxLayout(this);
  // The dialog keeps the size its layout asks for, and the user cannot resize it.
  layout->setSizeConstraint(QLayout::SetFixedSize);
  auto* panel =
      new QLabel(QStringLiteral("データを完全に削除します。\r\n\r\nよろしいですか？"), this);
  panel->setObjectName(QStringLiteral("Panel1"));
  panel->setAlignment(Qt::AlignCenter);
  panel->setMinimumSize(260, 80);
  panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  // A label does not fill its own background by default; without this the Window colour set below
  // would not show.
  panel->setAutoFillBackground(true);
  QPalette palette = panel->palette();
  palette.setColor(QPalette::Window, palette.color(QPalette::ToolTipBase));
  palette.setColor(QPalette::WindowText, palette.color(QPalette::ToolTipText));
  panel->setPalette(palette);
  layout->addWidget(panel);
  auto* buttons = new QHBoxLayout;
  auto* yes = new QPushButton(QStringLiteral("はい"), this);
  yes->setObjectName(QStringLiteral("Yes"));
  auto* no = new QPushButton(QStringLiteral("いいえ"), this);
  no->setObjectName(QStringLiteral("No"));
  no->setDefault(true);  // Enter alone must not erase the store
  connect(yes, &QPushButton::clicked, this, &QDialog::accept);
  connect(no, &QPushButton::clicked, this, &QDialog::reject);
  buttons->addStretch(1);
  buttons->addWidget(yes);
  buttons->addWidget(no);
  buttons->addStretch(1);
  layout->addLayout(buttons);
}

void EraseData(MainWindow& main) {
  {
    // Not while another program writes the store: its files would go to the trash half written.
    const WriterLock lock(WriterLockFile(main.Context().StorePath()),
                          ThisProgramName() + " data erase", std::chrono::seconds(30));
    // Without the lock the function ends before anything has changed: no file is moved, no command
    // is disabled, and the user reads who holds the store.
    if (!lock.Held()) {
      CautionBox(&main).ShowMessage(QString::fromUtf8("the store is in use by " + lock.Holder()));
      return;
    }
    MoveFolderToTrash(PathText(main.Context().DataDir));
  }
  for (const char* name : {"S1", "T1"}) {
    // The window may know no action or button of a given name and then returns null, which is
    // skipped.
    if (QAction* action = main.Action(QString::fromLatin1(name))) action->setEnabled(false);
  }
  for (const char* name : {"ButtonRead", "ButtonRecord"}) {
    if (QPushButton* button = main.ToolButton(QString::fromLatin1(name))) button->setEnabled(false);
  }
  // Must come after the move to the trash, because it makes DataDir again: in the other order the
  // fresh folders would be moved away. The block above has ended by now, so `lock` is already
  // destroyed when the start-up loads run.
  main.StoreErased();
}

int DeleteJvFile(MainWindow& main, const QString& fileName) {
  // The number is logged on success as well as on failure: 0 gives "JVFiledelete正常終了:0", while -1
  // would give "JVFiledeleteエラー:-1".
  const int result = main.Link().JVFiledelete(fileName.toStdString());
  main.Log((result == 0 ? QStringLiteral("JVFiledelete正常終了:")
                        : QStringLiteral("JVFiledeleteエラー:")) +
           QString::number(result) + QStringLiteral("\r\n"));
  return result;
}

void InstallMaintenanceCommands(MainWindow& main) {
  auto* erase = new EraseDialog(&main);
  main.EnableCommand(QStringLiteral("E1"), QString(), [&main, erase] {
    if (erase->exec() == QDialog::Accepted) EraseData(main);
  });
  auto* help = new HelpWindow(&main);
  main.EnableCommand(QStringLiteral("C1"), QString(), [&main, help] {
    // Looked up at each call, so a guide file that appears while the program runs is found without
    // a restart.
    const QString guide = HelpGuideFile(QCoreApplication::applicationDirPath());
    if (guide.isEmpty()) {
      main.CautionBox()->ShowMessage(QStringLiteral("ヘルプファイルが見つかりません。"));
    } else {
      help->ShowGuide(guide);
    }
  });
  auto* recover = new RecoveryNotice(&main);
  main.EnableCommand(QStringLiteral("R1"), QString(), [&main, recover] {
    // The restore runs before the notice, whose text speaks of the repair as done.
    RestoreImportBookkeeping(main.Settings());
    recover->exec();
  });
  main.EnableCommand(QStringLiteral("Z1"), QString(), [&main] {
    // The name goes to JVFiledelete also when it is empty or the box was cancelled; the data link
    // refuses anything that is not a plain file name of its cache.
    const QString name = QInputDialog::getText(&main, QStringLiteral("ファイル削除"),
                                               QStringLiteral("ファイル名を入力して下さい"));
    DeleteJvFile(main, name);
  });
}

}  // namespace kv
