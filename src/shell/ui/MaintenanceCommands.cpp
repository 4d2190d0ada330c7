#include "shell/ui/MaintenanceCommands.h"

#include <QInputDialog>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "jvlink/JvLink.h"
#include "shell/Recovery.h"
#include "shell/ui/KvMain.h"

namespace kv {

// The text says the repair is already done, so the dialog may only be shown after
// RestoreImportBookkeeping has run.
TRecoverDlg::TRecoverDlg(QWidget* parent) : QDialog(parent) {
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

// A result of 0 counts as success and anything else as an error; -1, for example, logs
// "JVFiledeleteエラー:-1". The Z1 command drops the return value, so there the log line is the only
// trace of the outcome.
int DeleteJvFile(TfrmMain& main, const QString& fileName) {
  const int result = main.Link().JVFiledelete(fileName.toStdString());
  main.Log((result == 0 ? QStringLiteral("JVFiledelete正常終了:")
                        : QStringLiteral("JVFiledeleteエラー:")) +
           QString::number(result) + QStringLiteral("\r\n"));
  return result;
}

void InstallMaintenanceCommands(TfrmMain& main) {
  auto* recover = new TRecoverDlg(&main);
  main.EnableCommand(QStringLiteral("R1"), QString(), [&main, recover] {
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
