#include <QApplication>

#include "app/MainWindow.h"
#include "app/MaintenanceCommands.h"
#include "backtest/ui/BacktestInstall.h"
#include "base/qt/QtSettingsStore.h"
#include "base/ui/AppFont.h"
#include "card/ui/CardWindows.h"
#include "export/ui/SqliteExportInstall.h"
#include "import/ui/ImportInstall.h"
#include "meetings/ui/MeetingsInstall.h"
#include "platform/Folders.h"
#include "position/ui/PositionCommands.h"
#include "reftimes/ui/RecordTimeEditor.h"
#include "review/ui/ReviewInstall.h"
#include "selection/ui/FiltersInstall.h"
#include "selection/ui/RatesInstall.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setFont(kv::ProgramFont());
  kv::MainWindow main(std::make_unique<kv::QtSettingsStore>(), kv::UserDirPath(),
                      kv::DataDirPath());
  kv::CardWindows cards(main);
  kv::InstallMeetings(main, cards);
  kv::InstallReview(main, cards);
  kv::InstallImport(main);  // before the position data: its duty comes first
  kv::InstallPositionData(main);
  kv::InstallRates(main, cards);  // its ratio duty follows the store duties
  kv::InstallRecordTable(main);
  kv::InstallMaintenanceCommands(main);
  kv::InstallSqliteExport(main);
  kv::InstallFilters(main, cards);
  kv::InstallBacktest(main);
  main.show();
  return app.exec();
}
