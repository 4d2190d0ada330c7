/*
 * Drives a real MainWindow from the outside and checks what a user would meet: texts, sizes,
 * menus, dialogs and the log. Each test builds its own window through MakeWindow, over its own
 * temporary folder and settings kept in memory, so files and settings do not carry over to the
 * next test. Widgets are reached by object name, commands by their short names. Where a call
 * blocks in a modal dialog, a zero timer is queued beforehand to answer it; where a reaction comes
 * later through the event loop, the test waits or pumps events.
 */
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QStyle>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "app/AboutBox.h"
#include "app/MainWindow.h"
#include "app/MaintenanceCommands.h"
#include "base/Progress.h"
#include "base/ui/Dialogs.h"
#include "base/ui/MdiChild.h"

using kv::MainWindow;
using kv::MemorySettingsStore;

class MainWindowTest : public QObject {
  Q_OBJECT
 private:
  // The window takes over the settings store, so the plain pointer handed back through `settings`
  // is good only while the window lives. Callers declare `dir` before the window: locals die in
  // reverse order, so the folder outlives the window that writes into it.
  std::unique_ptr<MainWindow> MakeWindow(const QTemporaryDir& dir, MemorySettingsStore** settings) {
    auto store = std::make_unique<MemorySettingsStore>();
    *settings = store.get();
    std::filesystem::path root = dir.path().toStdString();
    return std::make_unique<MainWindow>(std::move(store), root / "Documents/Kelvane",
                                        root / "share/Kelvane");
  }

 private slots:
  void firstStartCreatesFoldersAndWritesRatioDefaults() {
    QTemporaryDir dir;
    MemorySettingsStore* settings = nullptr;
    auto window = MakeWindow(dir, &settings);
    // Written after the window is made but before it is shown, so the date field below matches
    // only if it is filled from the settings that late. Of the fourteen digits the field shows the
    // first eight, the date.
    settings->Write("FromTime", "20190720123456");
    window->show();
    QCOMPARE(window->windowTitle(), QStringLiteral("Kelvane"));
    QVERIFY(QFileInfo(dir.path() + QStringLiteral("/share/Kelvane/Data/P_DATA/OLD")).isDir());
    QVERIFY(QFileInfo(dir.path() + QStringLiteral("/Documents/Kelvane/Ratio")).isDir());
    QCOMPARE(settings->Read("Ratio1").value(), std::string("0"));
    QCOMPARE(settings->Read("Ratio3").value(), std::string("2"));
    QCOMPARE(window->findChild<QLineEdit*>(QStringLiteral("JVDataField"))->text(),
             QStringLiteral("20190720"));
    QVERIFY(window->CreationError().isEmpty());
    // The log is read after show(), the step that starts JVInit; the 0 at the end of the line is
    // its result.
    QFile log(dir.path() + QStringLiteral("/share/Kelvane/Kelvane.log"));
    QVERIFY(log.open(QIODevice::ReadOnly));
    QVERIFY(QString::fromUtf8(log.readAll()).contains(QStringLiteral(" JVInit正常終了:0\n")));
  }

  void windowsFitTheirTextsAndShareOneIcon() {
    QTemporaryDir dir;
    MemorySettingsStore* settings = nullptr;
    auto window = MakeWindow(dir, &settings);
    QCOMPARE(QApplication::style()->styleHint(QStyle::SH_ToolTip_WakeUpDelay), 0);
    QVERIFY(!QApplication::windowIcon().isNull());
    for (const char* name : {"JVDataField", "PosDataField"}) {
      auto* field = window->findChild<QLineEdit*>(QString::fromLatin1(name));
      QVERIFY(field->height() >= field->sizeHint().height());
      // The field lies wholly inside its panel.
      QVERIFY(field->parentWidget()->rect().contains(field->geometry()));
    }
    auto* about = window->findChild<kv::AboutBox*>();
    QCOMPARE(about->minimumSize(), about->maximumSize());
    QVERIFY(!(about->windowFlags() & Qt::WindowMaximizeButtonHint));
    // A box of fixed size cannot be widened by the user, so it has to be wider than its own title
    // from the start.
    QVERIFY(about->width() > about->fontMetrics().horizontalAdvance(about->windowTitle()));

    QWidget child;
    child.setFixedSize(200, 100);
    // The child's fixed size has to carry over to the frame: the maximise button goes, the close
    // button stays.
    QMdiSubWindow* sub = kv::AddFixedSizeSubWindow(window->MdiArea(), &child);
    QVERIFY(!(sub->windowFlags() & Qt::WindowMaximizeButtonHint));
    QVERIFY(sub->windowFlags() & Qt::WindowCloseButtonHint);
    sub->setWidget(nullptr);  // `child` is destroyed by its own scope
  }

  void minimisedModalDialogsAndMaximisedFixedWindowsComeBack() {
    QTemporaryDir dir;
    MemorySettingsStore* settings = nullptr;
    auto window = MakeWindow(dir, &settings);
    window->show();
    QDialog modal(window.get());
    modal.setModal(true);
    modal.show();
    modal.showMinimized();
    // The dialog is brought back through the event loop, not inside showMinimized(), so the check
    // is repeated until it holds or times out.
    QTRY_VERIFY(!modal.isMinimized());
    QVERIFY(modal.isVisible());
    modal.hide();

    // This dialog is not modal. It may be minimised, but since its size is fixed, maximising it
    // must be undone.
    QDialog fixed(window.get());
    fixed.setFixedSize(300, 200);
    fixed.show();
    fixed.showMaximized();
    QTRY_VERIFY(!fixed.isMaximized());
    fixed.showMinimized();  // not modal: the user's choice stays
    // Nothing is expected to happen here, so there is no condition to wait for. Two rounds of
    // events give a wrong restore the time to show itself: one to deliver the state change, one
    // for whatever that posted.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    QVERIFY(fixed.isMinimized());

    window->showMaximized();  // the main window is not fixed
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    QVERIFY(window->isMaximized());
  }

  void secondStatusPanelFitsEachTextAsDrawn() {
    QTemporaryDir dir;
    MemorySettingsStore* settings = nullptr;
    auto window = MakeWindow(dir, &settings);
    window->show();
    auto* panel = window->findChild<QLabel*>(QStringLiteral("StatusPanel2"));
    for (const QString& text :
         {QStringLiteral("騎手の馬券対象率は今週分を表示します"),
          QStringLiteral("騎手の馬券対象率は前週開催分を表示します"),
          QStringLiteral("中山 ダ1800  1勝クラス"), QStringLiteral("東京 芝2400  3勝クラス"),
          QStringLiteral("Position.dat の更新中")}) {
      window->SetStatusText2(text);
      // Measured with the panel's own font against the space inside its frame, so a text cut off
      // by a few pixels fails too.
      QVERIFY2(panel->contentsRect().width() > panel->fontMetrics().horizontalAdvance(text),
               qPrintable(text));
      QVERIFY(window->statusBar()->rect().contains(panel->geometry()));
    }
    // A short text gets the plain width of 120. It is set after longer ones, so a width left over
    // from them would show up here.
    window->SetStatusText2(QStringLiteral("オートモード"));
    QCOMPARE(panel->width(), 120);
  }

  // Qt Test pairs this slot with the test of the same name by the `_data` ending and runs that
  // test once for each row. The row is named after the command, so a failure tells which text is
  // wrong.
  void menuAndToolBarCarryTheirTexts_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    QTest::newRow("S1") << "S1" << QStringLiteral("出馬表選択(&S)");
    QTest::newRow("JRAVANJ1") << "JRAVANJ1" << QStringLiteral("JRA-VAN登録(&J)");
    QTest::newRow("A1") << "A1" << QStringLiteral("オート(&A)");
    QTest::newRow("W1") << "W1" << QStringLiteral("CSVファイル(&W)");
    QTest::newRow("Z1") << "Z1" << QStringLiteral("JVファイル消去(&Z)");
    QTest::newRow("V1") << "V1" << QStringLiteral("バージョン情報(&V)");
    QTest::newRow("ButtonRead") << "ButtonRead" << QStringLiteral("開催選択");
    QTest::newRow("ButtonJVLink") << "ButtonJVLink" << QStringLiteral("Ｄａｔａ.Ｌａｂ取込み");
  }
  void menuAndToolBarCarryTheirTexts() {
    QFETCH(QString, name);
    QFETCH(QString, text);
    QTemporaryDir dir;
    MemorySettingsStore* settings = nullptr;
    auto window = MakeWindow(dir, &settings);
    // The name's beginning decides where to look: tool buttons are called "Button...", the other
    // names are menu actions.
    if (name.startsWith(QStringLiteral("Button"))) {
      QCOMPARE(window->ToolButton(name)->text(), text);
      QCOMPARE(window->ToolButton(name)->size(), QSize(110, 24));
    } else {
      QCOMPARE(window->Action(name)->text(), text);
    }
  }

  // The guide says that pointing at a tool button tells what it does.
  void toolButtonsCarryHints() {
    QTemporaryDir dir;
    MemorySettingsStore* settings = nullptr;
    auto window = MakeWindow(dir, &settings);
    const auto buttons =
        window->findChild<QWidget*>(QStringLiteral("ToolPanel"))->findChildren<QPushButton*>();
    // The fixed count keeps the loop from passing on an empty list, and makes a new button come
    // past this test.
    QCOMPARE(buttons.size(), 5);
    for (QPushButton* button : buttons) {
      // A hint longer than the label cannot be a mere copy of it.
      QVERIFY2(button->toolTip().size() > button->text().size(), qPrintable(button->text()));
    }
  }

  void topMenusInOrder() {
    QTemporaryDir dir;
    MemorySettingsStore* settings = nullptr;
    auto window = MakeWindow(dir, &settings);
    QStringList titles;
    for (QAction* action : window->menuBar()->actions()) titles << action->text();
    // Comparing whole lists checks the order and also that there is no fifth menu. The letters
    // after & are the Alt keys, and they must differ from each other.
    QCOMPARE(titles, (QStringList{QStringLiteral("ファイル(&F)"), QStringLiteral("データ登録(&D)"),
                                  QStringLiteral("オプション(&O)"), QStringLiteral("ヘルプ(&H)")}));
  }

  // Steps come faster than the bar is repainted; what it shows once the loop yields, fills up or
  // starts again is the count of steps all the same.
  void statusProgressCountsEveryStep() {
    QTemporaryDir dir;
    MemorySettingsStore* settings = nullptr;
    auto window = MakeWindow(dir, &settings);
    kv::Progress& progress = window->StatusProgress();
    QProgressBar* bar = window->StatusProgressBar();
    progress.SetMax(5000);
    // The window itself is never shown in this test, so isVisible() would be false in any case;
    // isVisibleTo() asks whether the bar would show along with the window.
    QVERIFY(bar->isVisibleTo(window.get()));
    QCOMPARE(bar->value(), 0);
    for (int i = 0; i < 1234; ++i) progress.Step();
    // The bar may lag behind the steps until the loop yields; without this call its value need not
    // be 1234 yet.
    progress.Yield();
    QCOMPARE(bar->value(), 1234);
    // The remaining 3766 steps reach the maximum of 5000. That resets the bar at once, with no
    // Yield() in between.
    for (int i = 1234; i < 5000; ++i) progress.Step();
    QCOMPARE(bar->value(), 0);  // full: back to 0 for the next count
    // A new maximum starts a new count: one step of three shows 1, with nothing left from the run
    // before.
    progress.SetMax(3);
    progress.Step();
    progress.Yield();
    QCOMPARE(bar->value(), 1);
    // A maximum of 0 ends the progress and hides the bar.
    progress.SetMax(0);
    QVERIFY(!bar->isVisibleTo(window.get()));
  }

  void featureCommandRunsFromMenuAndButton() {
    QTemporaryDir dir;
    MemorySettingsStore* settings = nullptr;
    auto window = MakeWindow(dir, &settings);
    // The command starts out disabled. EnableCommand ties one function to both the menu action and
    // the button; a disabled one would ignore its trigger or click, so two runs prove that both
    // were enabled.
    QVERIFY(!window->Action(QStringLiteral("T1"))->isEnabled());
    int runs = 0;
    window->EnableCommand(QStringLiteral("T1"), QStringLiteral("ButtonRecord"),
                          [&runs] { ++runs; });
    QVERIFY(window->ToolButton(QStringLiteral("ButtonRecord"))->isEnabled());
    window->Action(QStringLiteral("T1"))->trigger();
    QTest::mouseClick(window->ToolButton(QStringLiteral("ButtonRecord")), Qt::LeftButton);
    QCOMPARE(runs, 2);
  }

  void activationDutiesRunAgainOnlyWhenTheUserComesBack() {
    QTemporaryDir dir;
    MemorySettingsStore* settings = nullptr;
    auto window = MakeWindow(dir, &settings);
    QStringList ran;
    // sendEvent delivers the event before it returns, so a duty that calls this enters the
    // window's activation handling a second time while the first is still running.
    auto activate = [&] {
      QEvent change(QEvent::ActivationChange);
      QApplication::sendEvent(window.get(), &change);
    };
    window->AddActivationDuty([&] {
      ran << QStringLiteral("import");
      activate();  // what a modal dialog's closing does to the frame
    });
    window->AddActivationDuty([&] { ran << QStringLiteral("download"); });
    window->show();
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    // Each duty ran once and in the order added, although the first one set off another activation
    // from within.
    QCOMPARE(ran, (QStringList{QStringLiteral("import"), QStringLiteral("download")}));

    activate();  // the return from a dialog the duties opened
    QCOMPARE(ran.size(), 2);

    // Leaving the program and coming back is what makes the duties due again. The next activation
    // adds two entries to the two already there, and the nested one adds none.
    window->ApplicationStateChanged(Qt::ApplicationInactive);
    window->ApplicationStateChanged(Qt::ApplicationActive);
    activate();
    QCOMPARE(ran.size(), 4);
  }

  // The ratio duty runs on every activation, also after one of the program's own dialogs; the
  // store duties only when the user comes back.
  void everyActivationDutiesRunAfterTheProgramsOwnDialogs() {
    QTemporaryDir dir;
    MemorySettingsStore* settings = nullptr;
    auto window = MakeWindow(dir, &settings);
    int store = 0;
    int ratio = 0;
    window->AddActivationDuty([&] { ++store; });
    window->AddEveryActivationDuty([&] { ++ratio; });
    window->show();
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    QCOMPARE(store, 1);
    QCOMPARE(ratio, 1);

    // What the closing of one of the program's own dialogs (the version box) does to the frame.
    QEvent change(QEvent::ActivationChange);
    // No ApplicationStateChanged came before this event, so the window takes it as a return from
    // its own dialog: the store duty stays at 1 while the ratio duty goes to 2.
    QApplication::sendEvent(window.get(), &change);
    QCOMPARE(store, 1);
    QCOMPARE(ratio, 2);
  }

  void recoveryRestoresTheBackupsAndShowsItsNotice() {
    QTemporaryDir dir;
    MemorySettingsStore* settings = nullptr;
    auto window = MakeWindow(dir, &settings);
    kv::InstallMaintenanceCommands(*window);
    // The two times lie a week apart, so the final check can tell the restored backup from the
    // value that was there before.
    settings->Write("FromTime", "20190727000000");
    settings->Write("LastTimeBackUp", "20190720000000");
    QString shown;
    // Must be queued before the trigger, which does not return until the notice is closed. The
    // timer fires inside the notice's own event loop, notes the title and accepts it.
    QTimer::singleShot(0, [&shown] {
      if (auto* notice = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
        shown = notice->windowTitle();
        notice->accept();
      }
    });
    window->Action(QStringLiteral("R1"))->trigger();
    QCOMPARE(shown, QStringLiteral("リカバリー"));
    QCOMPARE(settings->Read("FromTime").value(), std::string("20190720000000"));
  }

  void jvFileDeleteLogsItsResult() {
    QTemporaryDir dir;
    MemorySettingsStore* settings = nullptr;
    auto window = MakeWindow(dir, &settings);
    window->show();  // JVInit
    // A name that steps out of the folder gives -118. The caller gets that number, and the same
    // number has to end the log line.
    QCOMPARE(kv::DeleteJvFile(*window, QStringLiteral("../x")), -118);
    QFile log(dir.path() + QStringLiteral("/share/Kelvane/Kelvane.log"));
    QVERIFY(log.open(QIODevice::ReadOnly));
    QVERIFY(
        QString::fromUtf8(log.readAll()).contains(QStringLiteral(" JVFiledeleteエラー:-118\n")));
  }

  void folderThatCannotBeMadeStillOpensTheWindow() {
    QTemporaryDir dir;
    // A plain file takes the name of the folder the program needs, so creating anything below
    // `share` fails whatever rights the user has.
    QFile blocker(dir.path() + QStringLiteral("/share"));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    MemorySettingsStore* settings = nullptr;
    // The error box is modal; close it as soon as it shows.
    QTimer::singleShot(0, [] {
      for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->inherits("QMessageBox")) w->close();
      }
    });
    // The error box opens while the window is being made, so this call returns only after the
    // timer above has closed it.
    auto window = MakeWindow(dir, &settings);
    QCOMPARE(window->CreationError(), QStringLiteral("Cannot create Directory"));
    window->show();
    QVERIFY(window->isVisible());
  }

  // The start holds no position lines, yet a damaged position file is still reported as the
  // window is made, not when a card first needs it.
  void damagedPositionDataIsReportedAtStart() {
    QTemporaryDir dir;
    const QString data = dir.path() + QStringLiteral("/share/Kelvane/Data");
    QVERIFY(QDir().mkpath(data));
    QFile position(data + QStringLiteral("/position.dat"));
    QVERIFY(position.open(QIODevice::WriteOnly));
    // The length 4 has to be given: without it the bytes would be taken as a C string and end
    // after the first one, at the zero.
    position.write(QByteArray("\xff\x00\x00\x00", 4));  // 255 digits claimed, none there
    position.close();
    QString shown;
    QTimer::singleShot(0, [&shown] {
      for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* box = qobject_cast<QMessageBox*>(w)) {
          shown = box->text();
          box->close();
        }
      }
    });
    MemorySettingsStore* settings = nullptr;
    auto window = MakeWindow(dir, &settings);
    QVERIFY2(window->CreationError().startsWith(QStringLiteral("Damaged position file ")),
             qPrintable(window->CreationError()));
    // The box and CreationError() must carry the same text. The index then stays empty: nothing of
    // the damaged file is kept.
    QCOMPARE(shown, window->CreationError());
    QVERIFY(window->Context().PositionIndex.Empty());
  }
};

QTEST_MAIN(MainWindowTest)
#include "MainWindowTest.moc"
