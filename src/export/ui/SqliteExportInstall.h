#pragma once

#include <QString>

class QWidget;

namespace kv {

class MainFrame;

// Adds "SQLiteエクスポート(&Q)..." to the main window's file menu: the user picks a database file
// and the whole store is written into it with a progress dialog that can cancel between days.
void InstallSqliteExport(MainFrame& main);

// Asks, when `file` is already there, whether that database is to be updated (the export adds to
// it and replaces nothing else); true when it is missing or the user says yes.
bool ConfirmDatabaseUpdate(QWidget* parent, const QString& file);

// The export into `file` with the progress dialog; the result goes to the status bar's first
// panel and errors to the caution box. Returns false when it failed or was cancelled.
bool RunSqliteExport(MainFrame& main, const QString& file);

}  // namespace kv
