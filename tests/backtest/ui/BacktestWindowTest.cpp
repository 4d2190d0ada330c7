// The backtest window: the オプション menu opens it, a small backtest runs on its worker thread,
// and the table and the chart show every rule ticked.

#include <QAction>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QLineSeries>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QSemaphore>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>
#include <QValueAxis>

#include "app/MainWindow.h"
#include "backtest/BacktestFixture.h"
#include "backtest/BacktestTable.h"
#include "backtest/FilterBacktestFixture.h"
#include "backtest/ui/BacktestInstall.h"
#include "backtest/ui/BacktestWindow.h"
#include "base/SettingsStore.h"
#include "selection/FilterFile.h"

using namespace kv;

// Each slot builds its own store, settings and window, so no slot depends on what another left
// behind. Widgets are reached by object name through findChild, which makes those names part of
// what the tests hold fixed.
class BacktestWindowTest : public QObject {
  Q_OBJECT

 private slots:
  // Drives the whole path once: menu action, window, rule list, run, table, chart, then closing,
  // reopening and a second window on the same settings.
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
    // Every item is set one way or the other, so the rules ticked by default have no influence on
    // the result.
    for (int i = 0; i < rules->count(); ++i) {
      const QString label = rules->item(i)->text();
      const bool wanted =
          label == QStringLiteral("単勝 全頭") || label == QStringLiteral("複勝 1位");
      rules->item(i)->setCheckState(wanted ? Qt::Checked : Qt::Unchecked);
    }
    // The spy has to exist before the click, or a run that ends quickly could emit Finished
    // unseen.
    QSignalSpy finished(window, &BacktestWindow::Finished);
    QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("RunButton")), Qt::LeftButton);
    QVERIFY(window->Running() || finished.count() == 1);
    // wait() only reports an emission that comes after it is called. Without the count check, a
    // run already finished would wait out the 20 seconds and fail.
    QVERIFY(finished.count() == 1 || finished.wait(20000));

    auto* table = window->findChild<QTableWidget*>(QStringLiteral("ResultTable"));
    // Ties column 6 to its heading, since the cell checks below go by column number alone.
    QCOMPARE(table->horizontalHeaderItem(6)->text(), QStringLiteral("回収率"));
    bool everyRunner = false;
    for (int row = 0; row < table->rowCount(); ++row) {
      // A rule can have several rows, one per split value, so both the rule's label and the 全体 row
      // are needed to find its total.
      if (table->item(row, 0)->text() == QStringLiteral("単勝 全頭") &&
          table->item(row, 1)->text() == QStringLiteral("全体")) {
        everyRunner = true;
        // 114.6 agrees with the chart's final 190 below: 13 bets of 100 cost 1300, and 1300 + 190
        // = 1490 returned, which is 114.6 % of the stake.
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
      // The break-even line is told apart by object name and kept out of the list, which holds
      // only the lines of rules.
      if (line->objectName() == QStringLiteral("BreakEven")) {
        breakEven = line;
        continue;
      }
      lines << line->name();
      if (line->name() == QStringLiteral("単勝 全頭")) everyRunnerLine = line;
    }
    // The order of the lines is checked too. The extra parentheses keep the macro from splitting
    // the braced list at its comma.
    QCOMPARE(lines, (QStringList{QStringLiteral("複勝 1位"), QStringLiteral("単勝 全頭")}));
    QVERIFY(breakEven != nullptr);
    QCOMPARE(breakEven->at(0).y(), 0.0);
    QVERIFY(everyRunnerLine != nullptr);
    QCOMPARE(everyRunnerLine->count(), 4);  // from break-even, then after each of three races
    QCOMPARE(everyRunnerLine->at(0), QPointF(0, 0));
    // x counts races and y is the running profit, return less stake, so the line ends at the total
    // profit and not at the total return.
    QCOMPARE(everyRunnerLine->at(3), QPointF(3, 190));
    // The race axis ends at the last race.
    auto* races = qobject_cast<QValueAxis*>(chart->axes(Qt::Horizontal).front());
    QCOMPARE(races->max(), 3.0);

    // Closed and opened again, the window shows its last result; a new window takes the
    // choices from the settings store.
    window->close();
    action->trigger();
    // The same pointer shows that the action brings back the existing window, which is also why
    // the table pointer taken earlier can still be used.
    QCOMPARE(main.findChild<BacktestWindow*>(QStringLiteral("BacktestWindow")), window);
    QCOMPARE(table->rowCount(), int(ReportRows(window->Report()).size()));
    window->findChild<QSpinBox*>(QStringLiteral("ToYear"))->setValue(2019);
    // This window shares only the data folder and the settings store with the first, so the ticks
    // it shows can only have come through the store. Declared after main, it is destroyed before
    // the settings it points to.
    BacktestWindow again(store.DataDir(), &main.Settings());
    auto* againRules = again.findChild<QListWidget*>(QStringLiteral("Rules"));
    QStringList ticked;
    for (int i = 0; i < againRules->count(); ++i) {
      if (againRules->item(i)->checkState() == Qt::Checked) ticked << againRules->item(i)->text();
    }
    QCOMPARE(ticked, (QStringList{QStringLiteral("複勝 1位"), QStringLiteral("単勝 全頭")}));
    QCOMPARE(again.findChild<QSpinBox*>(QStringLiteral("FromYear"))->value(), 2019);
  }

  // A cancelled run shows no table of partial figures and leaves no warning of the chart behind.
  void aCancelledRunShowsNoResult() {
    backtest_test::FixtureStore store;
    backtest_test::BuildFourRaces(store);
    MemorySettingsStore settings;
    BacktestWindow window(store.DataDir(), &settings);
    // The handler must be a plain function pointer, so its lambda cannot capture a local; the list
    // is static for that reason, and cleared because a static outlives the call.
    static QStringList warnings;
    warnings.clear();
    const QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType type, const QMessageLogContext&, const QString& message) {
          // Anything above debug level counts, so an info message would fail the test as well.
          if (type != QtDebugMsg) warnings << message;
        });
    // The one worker thread is held until 中止 has been pressed: the run sees the cancel from
    // its start.
    QThreadPool* pool = QThreadPool::globalInstance();
    // The pool is shared by the whole process, so its limit is kept here and put back after the
    // run.
    const int threads = pool->maxThreadCount();
    pool->setMaxThreadCount(1);
    QSemaphore hold;
    // This task takes the only thread and blocks, so the run queued by Start() cannot begin before
    // hold.release().
    pool->start([&hold] { hold.acquire(); });
    QSignalSpy finished(&window, &BacktestWindow::Finished);
    QVERIFY(window.Start());
    QTest::mouseClick(window.findChild<QPushButton*>(QStringLiteral("CancelButton")),
                      Qt::LeftButton);
    hold.release();
    // No count check is needed here: the run was held until the line before, so Finished is still
    // to come.
    QVERIFY(finished.wait(20000));
    pool->setMaxThreadCount(threads);
    qInstallMessageHandler(previous);
    QVERIFY(window.Report().Cancelled);
    QCOMPARE(window.findChild<QTableWidget*>(QStringLiteral("ResultTable"))->rowCount(), 0);
    QVERIFY(
        window.findChild<QChartView*>(QStringLiteral("ReturnChart"))->chart()->series().isEmpty());
    QCOMPARE(window.findChild<QProgressBar*>(QStringLiteral("Progress"))->format(),
             QStringLiteral("中止しました"));
    QCOMPARE(warnings, QStringList());
  }

  // Filter C picks horses 1 and 2 in each of the three races, but race 3 has no payouts and so
  // adds neither bets nor a point on the chart.
  void aFilterCategoryIsAScoreWhosePicksAreBetAndCharted() {
    backtest_test::FixtureStore store;
    backtest_test::BuildFilterRaces(store);
    WriteFilterLines(store.File("Filter.txt"), backtest_test::FilterRacesLines());
    MemorySettingsStore settings;
    BacktestWindow window(store.DataDir(), &settings);
    auto* score = window.findChild<QComboBox*>(QStringLiteral("ScoreColumn"));
    const int filterC = score->findText(QStringLiteral("フィルター C"));
    QVERIFY(score->findText(QStringLiteral("フィルター A")) >= 0);
    // This also proves that C is listed: findText gives -1 for a missing text, so without C the
    // expected index would be -2, which it never returns.
    QCOMPARE(score->findText(QStringLiteral("フィルター B")), filterC - 1);
    score->setCurrentIndex(filterC);
    auto* rules = window.findChild<QListWidget*>(QStringLiteral("Rules"));
    for (int i = 0; i < rules->count(); ++i) {
      const bool wanted = rules->item(i)->text() == QStringLiteral("単勝 選出馬全頭");
      rules->item(i)->setCheckState(wanted ? Qt::Checked : Qt::Unchecked);
    }
    QSignalSpy finished(&window, &BacktestWindow::Finished);
    QVERIFY(window.Start());
    QVERIFY(finished.count() == 1 || finished.wait(20000));

    QCOMPARE(window.Report().ScoreName, std::string("フィルター C"));
    auto* table = window.findChild<QTableWidget*>(QStringLiteral("ResultTable"));
    // Only one rule is ticked, so the first row must be its total.
    QCOMPARE(table->item(0, 0)->text(), QStringLiteral("単勝 選出馬全頭"));
    QCOMPARE(table->item(0, 1)->text(), QStringLiteral("全体"));
    // Two picks in each of races 1 and 2 make 4 bets.
    QCOMPARE(table->item(0, 3)->text(), QStringLiteral("4"));
    // Horse 2 pays 380 in race 1 and horse 1 pays 210 in race 2: 590 on a stake of 400 is 147.5 %.
    QCOMPARE(table->item(0, 6)->text(), QStringLiteral("147.5"));
    QChart* chart = window.findChild<QChartView*>(QStringLiteral("ReturnChart"))->chart();
    QVERIFY(chart->title().contains(QStringLiteral("フィルター C")));
    QLineSeries* picks = nullptr;
    for (QAbstractSeries* series : chart->series()) {
      if (series->name() == QStringLiteral("単勝 選出馬全頭"))
        picks = qobject_cast<QLineSeries*>(series);
    }
    QVERIFY(picks != nullptr);
    // The starting point and one point for each of the two races bet.
    QCOMPARE(picks->count(), 3);
    // Race 1 gives 380 - 200 = 180, race 2 adds 210 - 200 = 10, hence 190.
    QCOMPARE(picks->at(2), QPointF(2, 190));
  }
};

// Supplies main() with a QApplication, which widgets need, and runs the private slots. The moc
// include below is needed because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(BacktestWindowTest)
#include "BacktestWindowTest.moc"
