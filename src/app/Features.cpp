/*
 * Calls the features' installers one after another on the same main window, handing the shared
 * `cards` to those that open or use race cards. MainWindow appends duties to its lists and runs
 * each list front to back, so moving a call here can change which duty runs first.
 */
#include "app/Features.h"

#include "app/MainWindow.h"
#include "app/MaintenanceCommands.h"
#include "backtest/ui/BacktestInstall.h"
#include "card/ui/CardWindows.h"
#include "export/ui/SqliteExportInstall.h"
#include "import/ui/ImportInstall.h"
#include "meetings/ui/MeetingsInstall.h"
#include "position/ui/PositionCommands.h"
#include "reftimes/ui/RecordTimeEditor.h"
#include "review/ui/ReviewInstall.h"
#include "search/ui/SearchInstall.h"
#include "selection/ui/FiltersInstall.h"
#include "selection/ui/RatesInstall.h"

namespace kv {

void InstallFeatures(MainWindow& main, CardWindows& cards) {
  InstallMeetings(main, cards);
  InstallReview(main, cards);
  InstallSearch(main, cards);
  InstallImport(main);  // before the position data: its duty comes first
  InstallPositionData(main);
  InstallRates(main, cards);  // its ratio duty follows the store duties
  InstallRecordTable(main);
  InstallMaintenanceCommands(main);
  InstallSqliteExport(main);
  InstallFilters(main, cards);
  InstallBacktest(main);
}

}  // namespace kv
