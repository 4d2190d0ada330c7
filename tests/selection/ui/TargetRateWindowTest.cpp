// The betting target rate window: rows, MAX, the margin mark, its own offset keys and closing.

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QSignalSpy>
#include <QSpontaneKeyEvent>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QWindow>

#include "platform/ShiftJis.h"
#include "selection/ui/RatesGrid.h"
#include "selection/ui/TargetRateWindow.h"

using namespace kv;

namespace {

// A value of a Param.txt line: finish, then finishing-margin New (88) with its mark (87).
std::string Value(int finish, int margin, char mark) {
  std::string value(115, '0');
  value.replace(0, 2, std::string(finish < 10 ? "0" : "") + std::to_string(finish));
  value.replace(87, 4, std::to_string(margin));
  value[86] = mark;
  return value;
}

RaceRunner Runner(int umaban, const std::string& perf, int hosei) {
  RaceRunner horse;
  horse.RawLine = "x";
  horse.Waku = umaban;
  horse.Umaban = umaban;
  horse.HorseName = Utf8ToSjis("ウマ") + std::to_string(umaban);
  horse.JockeyCode = "0112" + std::to_string(umaban);
  horse.Jockey = Utf8ToSjis("騎手") + std::to_string(umaban);
  horse.Runs.resize(1);
  horse.PerfText = perf;
  horse.Hosei = hosei;
  return horse;
}

MeetingRace Race() {
  MeetingRace race;
  race.Year = "2024";
  race.MonthDay = "0519";
  race.CourseCode = "05";
  race.Distance = "1600";
  race.TrackCode = "11";
  race.RaceType = "13";
  race.ClassCode = "005";
  race.Horses->push_back(Runner(1, "U101000000000", 1000));  // U1010
  race.Horses->push_back(Runner(2, " 090000000000", 1000));  // 900, blank mark
  race.Horses->push_back(Runner(3, "U150000000000", 1000));  // above every past runner
  return race;
}

}  // namespace

class TargetRateWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void marginColumnRatesAndMarks() {
    ProgramContext context;
    const std::string key = "0516001113005 ";
    for (const std::string& value :
         {Value(1, 1010, 'U'), Value(5, 1020, 'U'), Value(2, 1100, ' '), Value(3, 950, ' ')}) {
      context.ParamList.Add(key + "=" + value);
    }
    RateWindowSource source;
    source.Race = Race();
    source.Column = 9;
    TargetRateWindow window(context, source);
    window.show();
    auto* grid = window.findChild<RatesGrid*>(QStringLiteral("RateGrid"));
    QVERIFY(grid != nullptr);
    QCOMPARE(window.windowTitle(), QStringLiteral("馬券対象率"));
    QCOMPARE(grid->Text(0, 3), QStringLiteral("着指"));
    QCOMPARE(grid->Text(0, 4), QStringLiteral("勝率"));
    QCOMPARE(window.findChild<QLabel*>(QStringLiteral("CheckItemLabel"))->text(),
             QStringLiteral("：着差指数（最新）"));
    QCOMPARE(window.findChild<QLabel*>(QStringLiteral("CountLabel"))->text(),
             QStringLiteral("対象馬：     4 頭"));
    // U1010: two past "U" runners with at least 1010, one of them a winner.
    QCOMPARE(grid->Text(1, 3), QStringLiteral("1010"));
    QCOMPARE(grid->item(1, 3)->data(RatesGrid::kMarkRole).toString(), QStringLiteral("↑"));
    QCOMPARE(grid->Background(1, 3), Shade(kLightCoral));
    QCOMPARE(grid->Text(1, 4), QStringLiteral("50"));
    QCOMPARE(grid->Text(1, 5), QStringLiteral("   1/   2"));
    // 900 with a blank mark: the two blank-mark runners, a second and a third.
    QCOMPARE(grid->Text(2, 6), QStringLiteral("50"));
    QCOMPARE(grid->Text(2, 8), QStringLiteral("100"));
    // Above every past runner.
    QCOMPARE(grid->Text(3, 4), QStringLiteral("MAX"));
    QCOMPARE(grid->Background(3, 8), Shade(kMaxRateColour));
    QCOMPARE(grid->Background(1, 1), Shade(BracketColour(1)));
  }

  void offsetKeysAndClosing() {
    ProgramContext context;
    RateWindowSource source;
    source.Race = Race();
    source.Column = 11;
    auto* window = new TargetRateWindow(context, source);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    for (int i = 0; i < 12; ++i) QTest::keyClick(window, Qt::Key_Up);
    QCOMPARE(window->Offset(), 10);
    QTest::keyClick(window, Qt::Key_Down);
    QCOMPARE(window->Offset(), 9);

    QSignalSpy closeAll(window, &TargetRateWindow::CloseAllRequested);
    auto* close = window->findChild<QToolButton*>(QStringLiteral("CloseButton"));
    QTest::mouseClick(close, Qt::RightButton);
    QCOMPARE(closeAll.count(), 1);
    QVERIFY(window->isVisible());
    QTest::mouseClick(close, Qt::LeftButton);
    QVERIFY(!window->isVisible());

    // The window manager's close box hides it too; the program's own close destroys it.
    QPointer<TargetRateWindow> guarded(window);
    window->show();
    QCloseEvent fromFrame;  // what the close box of a window manager's frame sends
    QSpontaneKeyEvent::setSpontaneous(&fromFrame);
    qApp->notify(window, &fromFrame);  // sendEvent would clear the spontaneous mark
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!guarded.isNull());
    QVERIFY(!window->isVisible());
    window->show();
    window->close();
    QTRY_VERIFY(guarded.isNull());
  }

  // A modal dialog opened while a rate window is up takes the keys typed into it and stands
  // above the stay-on-top window.
  void modalDialogsKeepTheirKeysAndStandAbove() {
    ProgramContext context;
    RateWindowSource source;
    source.Race = Race();
    source.Column = 11;
    TargetRateWindow window(context, source);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QDialog dialog;
    auto* name = new QLineEdit(&dialog);
    QString typed;
    bool onTop = false;
    QTimer::singleShot(0, &dialog, [&] {
      onTop = dialog.windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint);
      name->setFocus();
      QTest::keyClicks(name, QStringLiteral("ratio1"));
      QTest::keyClick(name, Qt::Key_Up);
      typed = name->text();
      dialog.accept();
    });
    dialog.exec();
    QCOMPARE(typed, QStringLiteral("ratio1"));
    QVERIFY(onTop);
    QCOMPARE(window.Offset(), 0);
    QTest::keyClick(&window, Qt::Key_Up);  // with the dialog gone, the keys are the window's again
    QCOMPARE(window.Offset(), 1);

    // A dialog that is not modal (the backtest window) takes what is typed into it too.
    QDialog open;
    auto* year = new QLineEdit(&open);
    open.show();
    open.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&open));
    year->setFocus();
    QTest::keyClicks(year, QStringLiteral("2024"));
    QCOMPARE(year->text(), QStringLiteral("2024"));
    QCOMPARE(window.Offset(), 1);
  }

  void jockeyColumnTakesTheTallyOfTheMode() {
    ProgramContext context;
    context.PrevWeekTally.Add("01121=004001001006");
    context.PrevWeekDays.Add("20240512");
    context.PrevWeekDayCount = 1;
    RateWindowSource source;
    source.Race = Race();
    source.Column = 3;
    source.Mode = CardMode::Max;
    TargetRateWindow window(context, source);
    window.show();
    auto* grid = window.findChild<RatesGrid*>(QStringLiteral("RateGrid"));
    QCOMPARE(grid->Text(0, 3), QStringLiteral("騎乗数"));
    QCOMPARE(grid->Text(1, 2), QStringLiteral("騎手1"));
    QCOMPARE(grid->Text(1, 3), QStringLiteral("12"));
    QCOMPARE(grid->Background(1, 3), Shade(kLightCoral));  // 12 rides in a one-day block
    QCOMPARE(grid->Text(1, 4), QStringLiteral("33"));
    QCOMPARE(grid->Text(2, 3), QStringLiteral("0"));
    QCOMPARE(grid->Background(2, 4), Shade(kGainsboro));
    QCOMPARE(window.findChild<QLabel*>(QStringLiteral("TargetRaceLabel"))->text(),
             QStringLiteral("：20240512～20240512"));
  }
};

QTEST_MAIN(TargetRateWindowTest)
#include "TargetRateWindowTest.moc"
