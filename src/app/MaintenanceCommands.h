#pragma once

#include <QDialog>

namespace kv {

class MainWindow;

// `RecoveryNotice`: the notice after the recovery command has restored the import bookkeeping.
class RecoveryNotice : public QDialog {
  Q_OBJECT
 public:
  explicit RecoveryNotice(QWidget* parent = nullptr);
};

// `EraseDialog` (caption "データ消去"): asks whether the whole store may go. "はい" accepts,
// "いいえ" rejects.
class EraseDialog : public QDialog {
  Q_OBJECT
 public:
  explicit EraseDialog(QWidget* parent = nullptr);
};

// "データ消去(&E)" after "はい": DataDir goes to the desktop's trash (what cannot be moved stays,
// and nothing is reported), meeting selection (ButtonRead, S1) and the record table (ButtonRecord,
// T1) are disabled, and the main window starts again on an empty store (MainWindow::StoreErased),
// so that the next activation opens the import dialog.
void EraseData(MainWindow& main);

// The maintenance commands of the main window that these builds carry: "データ消去(&E)" (E1,
// EraseDialog then EraseData), "ヘルプ：目次(&C)" (C1, the user guide in the desktop's browser, or
// the caution box when it is missing), "リカバリー(&R)" (puts
// back Request and FromTime from their backups, then shows RecoveryNotice) and "JVファイル消去(&Z)"
// (asks for a file name and deletes that downloaded file through JVFiledelete, logging the
// result line).
void InstallMaintenanceCommands(MainWindow& main);

// The JVFiledelete step of "JVファイル消去", without the input box: deletes `fileName` and
// hands the result line to the main window's log. Returns the JV-Link result.
int DeleteJvFile(MainWindow& main, const QString& fileName);

}  // namespace kv
