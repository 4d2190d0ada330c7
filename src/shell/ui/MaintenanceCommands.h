#pragma once

#include <QDialog>

namespace kv {

class TfrmMain;

// `TRecoverDlg`: the notice after the recovery command has restored the import bookkeeping.
class TRecoverDlg : public QDialog {
  Q_OBJECT
 public:
  explicit TRecoverDlg(QWidget* parent = nullptr);
};

// The maintenance commands of the main window that these builds carry: "リカバリー(&R)" (puts
// back Request and FromTime from their backups, then shows TRecoverDlg) and "JVファイル消去(&Z)"
// (asks for a file name and deletes that downloaded file through JVFiledelete, logging the
// result line).
void InstallMaintenanceCommands(TfrmMain& main);

// The JVFiledelete step of "JVファイル消去", without the input box: deletes `fileName` and
// hands the result line to the main window's log. Returns the JV-Link result.
int DeleteJvFile(TfrmMain& main, const QString& fileName);

}  // namespace kv
