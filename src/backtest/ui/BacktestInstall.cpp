/*
 * Appends an action to the main window's option menu and builds the backtest window when it is
 * first triggered. If no menu has the expected text, nothing is added.
 */
#include "backtest/ui/BacktestInstall.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>

#include "backtest/ui/BacktestWindow.h"
#include "base/ProgramContext.h"
#include "base/ui/MainFrame.h"

namespace kv {
namespace {

QMenu* OptionMenu(MainFrame& main) {
  for (QAction* top : main.menuBar()->actions()) {
    if (top->menu() && top->text() == QStringLiteral("オプション(&O)")) return top->menu();
  }
  return nullptr;
}

}  // namespace

void InstallBacktest(MainFrame& main) {
  QMenu* options = OptionMenu(main);
  if (!options) return;
  options->addSeparator();
  auto* action = new QAction(QStringLiteral("バックテスト(&K)..."), options);
  action->setObjectName(QStringLiteral("Backtest"));
  options->addAction(action);
  // The shared holder keeps one pointer across all triggers, as the lambda's captures are const.
  // QPointer turns null if the window is destroyed, and the next trigger then builds another.
  auto window = std::make_shared<QPointer<BacktestWindow>>();
  QObject::connect(action, &QAction::triggered, &main, [&main, window] {
    if (!*window) {
      // Closing only hides it: its last result stays for the session.
      *window = new BacktestWindow(main.Context().DataDir, &main.Settings(), &main);
    }
    (*window)->show();
    (*window)->raise();
    (*window)->activateWindow();
  });
}

}  // namespace kv
