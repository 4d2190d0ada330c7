// The backtest window: the オプション menu opens it, a small backtest runs on its worker thread,
// and the table and the chart show every rule ticked.

#include <QAction>
#include <QChart>
#include <QChartView>
#include <QLineSeries>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include "app/MainWindow.h"
#include "backtest/BacktestFixture.h"
#include "backtest/ui/BacktestInstall.h"
#include "backtest/ui/BacktestWindow.h"
#include "base/SettingsStore.h"

using namespace kv;

class BacktestWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void aSmallBacktestFillsTheTableAndDrawsOneLinePerRule() {
    backtest_test::FixtureStore store;
    backtest_test::BuildFourRaces(store);
    QTemporaryDir user;
    MainWindow main(std::make_unique<MemorySettingsStore>(), user.path().toStdString(),
                    store.DataDir());
    InstallBacktest(main);
    auto* action = main.findChild<QAction*>(QStringLiteral("Backtest"));
    QVERIFY(action != nullptr);
    QCOMPARE(action->text(), QStringLiteral("バックテスト(&K)..."));
    action->trigger();
    auto* window = main.findChild<BacktestWindow*>(QStringLiteral("BacktestWindow"));
    QVERIFY(window != nullptr);
    QCOMPARE(window->windowTitle(), QStringLiteral("バックテスト"));
    QCOMPARE(window->findChild<QSpinBox*>(QStringLiteral("FromYear"))->value(), 2019);

    auto* rules = window->findChild<QListWidget*>(QStringLiteral("Rules"));
    for (int i = 0; i < rules->count(); ++i) {
      const QString label = rules->item(i)->text();
      const bool wanted =
          label == QStringLiteral("単勝 全頭") || label == QStringLiteral("複勝 1位");
      rules->item(i)->setCheckState(wanted ? Qt::Checked : Qt::Unchecked);
    }
    QSignalSpy finished(window, &BacktestWindow::Finished);
    QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("RunButton")), Qt::LeftButton);
    QVERIFY(window->Running() || finished.count() == 1);
    QVERIFY(finished.count() == 1 || finished.wait(20000));

    auto* table = window->findChild<QTableWidget*>(QStringLiteral("ResultTable"));
    QCOMPARE(table->horizontalHeaderItem(6)->text(), QStringLiteral("回収率"));
    bool everyRunner = false;
    for (int row = 0; row < table->rowCount(); ++row) {
      if (table->item(row, 0)->text() == QStringLiteral("単勝 全頭") &&
          table->item(row, 1)->text() == QStringLiteral("全体")) {
        everyRunner = true;
        QCOMPARE(table->item(row, 6)->text(), QStringLiteral("114.6"));
      }
    }
    QVERIFY(everyRunner);

    QChart* chart = window->findChild<QChartView*>(QStringLiteral("ReturnChart"))->chart();
    QStringList lines;
    QLineSeries* breakEven = nullptr;
    QLineSeries* everyRunnerLine = nullptr;
    for (QAbstractSeries* series : chart->series()) {
      auto* line = qobject_cast<QLineSeries*>(series);
      QVERIFY(line != nullptr);
      if (line->objectName() == QStringLiteral("BreakEven")) {
        breakEven = line;
        continue;
      }
      lines << line->name();
      if (line->name() == QStringLiteral("単勝 全頭")) everyRunnerLine = line;
    }
    QCOMPARE(lines, (QStringList{QStringLiteral("複勝 1位"), QStringLiteral("単勝 全頭")}));
    QVERIFY(breakEven != nullptr);
    QCOMPARE(breakEven->at(0).y(), 0.0);
    QVERIFY(everyRunnerLine != nullptr);
    QCOMPARE(everyRunnerLine->count(), 4);  // from break-even, then after each of three races
    QCOMPARE(everyRunnerLine->at(0), QPointF(0, 0));
    QCOMPARE(everyRunnerLine->at(3), QPointF(3, 190));
  }
};

QTEST_MAIN(BacktestWindowTest)
#include "BacktestWindowTest.moc"
