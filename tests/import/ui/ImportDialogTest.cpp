#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <functional>

#include "app/MainWindow.h"
#include "import/ScriptedLink.h"
#include "import/ui/ImportDialog.h"
#include "import/ui/ImportInstall.h"
#include "jvlink/ui/JvLinkSettingsDialog.h"
#include "platform/FileIo.h"
#include "store/StorePaths.h"

using namespace kv;
using kv::importtest::ScriptedLink;
namespace chr = std::chrono;

namespace {

// The main window's progress: Yield runs pending events, as the status-bar progress does, after
// an optional hook (a user's click arriving while the loop reads).
class YieldingProgress final : public Progress {
 public:
  void SetMax(int) override {}
  void Step() override {}
  void Yield() override {
    ++yields;
    if (onYield) onYield(yields);
    QCoreApplication::processEvents();
  }
  void SetStatusText(std::string_view) override {}
  int yields = 0;
  std::function<void(int)> onYield;
};

// A final-results race record of Tokyo, 20 July 2019 (widget tests build it by hand).
std::string Race(int race) {
  std::string record(1270, ' ');
  const std::string head = "RA720190721201907200503010" + std::to_string(race) + "1";
  record.replace(0, head.size(), head);
  return record + "\r\n";
}

// Closes every dialog of type `Dialog` that comes up, counting them; polls so that it also reaches
// dialogs shown inside an activation duty's or a command's modal loop, whenever they open.
template <typename Dialog>
class DialogCloser {
 public:
  DialogCloser() {
    m_timer.setInterval(5);
    QObject::connect(&m_timer, &QTimer::timeout, [this] {
      auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
      if (dialog == nullptr || !dialog->isVisible()) return;
      ++opened;
      dialog->reject();
    });
    m_timer.start();
  }
  int opened = 0;

 private:
  QTimer m_timer;
};

// True while a check whether the user has left the program is still to run (the main window's
// and the import's, both "LeaveCheck").
bool LeaveCheckPending(const QWidget& main) {
  const auto timers = main.findChildren<QTimer*>(QStringLiteral("LeaveCheck"));
  return std::any_of(timers.begin(), timers.end(), [](const QTimer* t) { return t->isActive(); });
}

}  // namespace

class ImportDialogTest : public QObject {
  Q_OBJECT

 private:
  struct Fixture {
    QTemporaryDir dir;
    ScriptedLink link;
    MemorySettingsStore settings;
    ProgramContext context;
    YieldingProgress progress;
    ImportState state;
    QStringList mainLog;
    std::unique_ptr<ImportDialog> dialog;

    Fixture() {
      context.DataDir = dir.path().toStdString();
      std::filesystem::create_directories(context.StorePath());
      link.files = {{"RAVM20190721180000.jvd", {Race(1), Race(2)}},
                    {"RAVM20190721180001.jvd", {Race(3)}}};
    }
    ImportDialog& Open() {
      ImportServices services{
          link,
          settings,
          context,
          progress,
          [this](const QString& line) { mainLog << line; },
          {},
          [] { return chr::local_days(chr::year(2020) / 8 / 24) + chr::hours(15); }};
      dialog = std::make_unique<ImportDialog>(std::move(services), state);
      return *dialog;
    }
    template <class T>
    T* Find(const char* name) {
      return dialog->findChild<T*>(QString::fromLatin1(name));
    }
    QString Memo() { return Find<QPlainTextEdit>("Memo1")->toPlainText(); }
  };

  std::unique_ptr<MainWindow> MakeMain(const QTemporaryDir& dir) {
    const std::filesystem::path root = dir.path().toStdString();
    return std::make_unique<MainWindow>(std::make_unique<MemorySettingsStore>(),
                                        root / "Documents/Kelvane", root / "share/Kelvane");
  }

 private slots:
  void controlsCarryTheirTexts_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    QTest::newRow("ButtonStart") << "ButtonStart" << QStringLiteral("データ取込み開始");
    QTest::newRow("ButtonCancel") << "ButtonCancel" << QStringLiteral("データ取込み中止");
    QTest::newRow("rbtNormal") << "rbtNormal" << QStringLiteral("通常データ");
    QTest::newRow("rbtYearSetUp") << "rbtYearSetUp" << QStringLiteral("簡易セットアップ");
    QTest::newRow("rbtSetup") << "rbtSetup" << QStringLiteral("セットアップ");
  }
  void controlsCarryTheirTexts() {
    QFETCH(QString, name);
    QFETCH(QString, text);
    Fixture f;
    ImportDialog& dialog = f.Open();
    auto* button = dialog.findChild<QAbstractButton*>(name);
    QVERIFY(button != nullptr);
    QCOMPARE(button->text(), text);
    QCOMPARE(dialog.windowTitle(), QStringLiteral("JV-Data のダウンロード・登録"));
    QVERIFY(dialog.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    QVERIFY(!dialog.windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
  }

  void firstImportProposesQuickSetup() {
    Fixture f;
    f.Open();
    QCOMPARE(f.Find<QLineEdit>("txtDataSpec")->text(), QStringLiteral("RACEDIFF"));
    QCOMPARE(f.Find<QLineEdit>("txtFromDate")->text(), QStringLiteral("20190721000000"));
    QVERIFY(f.Find<QRadioButton>("rbtYearSetUp")->isChecked());
    QVERIFY(!f.Find<QRadioButton>("rbtNormal")->isEnabled());
    QTest::mouseClick(f.Find<QRadioButton>("rbtSetup"), Qt::LeftButton);
    QCOMPARE(f.Find<QLineEdit>("txtFromDate")->text(), QStringLiteral("20080719000000"));
    QTest::mouseClick(f.Find<QRadioButton>("rbtYearSetUp"), Qt::LeftButton);
    QCOMPARE(f.Find<QLineEdit>("txtFromDate")->text(), QStringLiteral("20190721000000"));
  }

  void downloadIsPolledEveryTenMillisecondsThenRead() {
    Fixture f;
    f.link.downloadCount = 5;
    f.link.statuses = {0, 2, 4, 5};
    ImportDialog& dialog = f.Open();
    dialog.show();
    QTest::mouseClick(f.Find<QPushButton>("ButtonStart"), Qt::LeftButton);
    auto* timer = dialog.findChild<QTimer*>(QStringLiteral("TimerJVStatus"));
    QCOMPARE(timer->interval(), 10);
    QVERIFY(timer->isActive());
    QVERIFY(!f.Find<QPushButton>("ButtonStart")->isEnabled());
    QTRY_COMPARE(dialog.windowTitle(), QStringLiteral("データ登録完了"));
    QVERIFY(!timer->isActive());
    QCOMPARE(f.Find<QProgressBar>("ProgressBar1")->maximum(), 5);
    QCOMPARE(f.Find<QProgressBar>("ProgressBar1")->value(), 5);
    QCOMPARE(f.Find<QProgressBar>("ProgressBar2")->value(), 2);
    QVERIFY(f.Find<QPushButton>("ButtonStart")->isEnabled());
    QVERIFY(f.Memo().contains(QStringLiteral("JVOpen正常終了:0\n\nRAVM20190721180000.jvd\n")));
    QCOMPARE(f.mainLog, QStringList{QStringLiteral("ReadCount:2, DownloadCount:5\r\n")});
    QCOMPARE(f.Find<QLineEdit>("txtFromDate")->text(), QStringLiteral("20190721180000"));
  }

  // A click on Cancel that arrives while the read loop runs is taken between two reads.
  void cancelIsTakenWhileReading() {
    Fixture f;
    ImportDialog& dialog = f.Open();
    dialog.show();
    auto* cancel = f.Find<QPushButton>("ButtonCancel");
    f.progress.onYield = [cancel](int yield) {
      if (yield == 2) QMetaObject::invokeMethod(cancel, "click", Qt::QueuedConnection);
    };
    QTest::mouseClick(f.Find<QPushButton>("ButtonStart"), Qt::LeftButton);
    QCOMPARE(dialog.windowTitle(), QStringLiteral("JVCancel:キャンセルされました"));
    QVERIFY(f.Memo().contains(QStringLiteral("JVCancel:キャンセルされました")));
    QVERIFY(!f.Memo().contains(QStringLiteral("RAVM20190721180001.jvd")));
    QCOMPARE(dialog.Controller().Outcome().kind, ImportOutcome::Kind::Cancelled);
    QVERIFY(f.Find<QPushButton>("ButtonStart")->isEnabled());
    QVERIFY(!f.settings.Read("FromTime").has_value());
  }

  void closingWhileReadingStopsTheLoopFirst() {
    Fixture f;
    ImportDialog& dialog = f.Open();
    dialog.show();
    f.progress.onYield = [&dialog](int yield) {
      if (yield == 2) QMetaObject::invokeMethod(&dialog, "close", Qt::QueuedConnection);
    };
    QTest::mouseClick(f.Find<QPushButton>("ButtonStart"), Qt::LeftButton);
    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.Controller().Outcome().kind, ImportOutcome::Kind::Cancelled);
    QCOMPARE(f.link.calls.back(), std::string("JVClose"));
  }

  void mainWindowCommandsAreEnabled() {
    QTemporaryDir dir;
    auto main = MakeMain(dir);
    InstallImport(*main);
    QVERIFY(main->ToolButton(QStringLiteral("ButtonJVLink"))->isEnabled());
    QVERIFY(main->Action(QStringLiteral("JRAVANJ1"))->isEnabled());
    QVERIFY(main->Action(QStringLiteral("JVLinkL1"))->isEnabled());

    // The JV-Link settings dialog comes up; cancelled, it leaves no error in the log. The command
    // returns only once the dialog has closed; had it not opened, it returns at once.
    DialogCloser<JvLinkSettingsDialog> closer;
    main->Action(QStringLiteral("JVLinkL1"))->trigger();
    QCOMPARE(closer.opened, 1);
    QFile log(dir.path() + QStringLiteral("/share/Kelvane/Kelvane.log"));
    const QString written =
        log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString();
    QVERIFY(!written.contains(QStringLiteral("JVSetUIProperties")));
  }

  // With no calendar, activation opens the import dialog. Closing it hands the activation back to
  // the main window (a window manager does so at once; the offscreen platform leaves no window
  // active, so the test hands it back itself), which must not count as a new activation; the
  // user returning from another program does.
  void activationOpensTheDialogOncePerReturnOfTheUser() {
    QTemporaryDir dir;
    auto main = MakeMain(dir);
    InstallImport(*main);
    DialogCloser<ImportDialog> closer;
    main->show();
    main->activateWindow();
    QTRY_COMPARE(closer.opened, 1);
    // The activation duties run inside the activation itself: once the frame is active, a dialog
    // they open has come and gone.
    const auto handBack = [&] {
      QTRY_VERIFY(QApplication::activeModalWidget() == nullptr);
      main->activateWindow();
      QTRY_VERIFY(main->isActiveWindow());
      QTRY_VERIFY(!LeaveCheckPending(*main));
    };
    // The user goes to another program (the offscreen platform has only windows of ours, so one
    // is shown, activated and hidden, leaving no window of the program active) and comes back.
    const auto leaveAndReturn = [&] {
      QWidget elsewhere;
      elsewhere.show();
      elsewhere.activateWindow();
      QTRY_VERIFY(elsewhere.isActiveWindow());
      elsewhere.hide();
      QTRY_VERIFY(QApplication::activeWindow() == nullptr);
      QTRY_VERIFY(!LeaveCheckPending(*main));
      main->activateWindow();
    };
    handBack();
    QCOMPARE(closer.opened, 1);

    leaveAndReturn();
    QTRY_COMPARE(closer.opened, 2);
    handBack();
    QCOMPARE(closer.opened, 2);

    // Once something has been imported the duty leaves the user alone.
    WriteFileAtomically(CalendarFile(main->Context().DataDir), std::string(1024, '\0'));
    leaveAndReturn();
    QTRY_VERIFY(main->isActiveWindow());
    QCOMPARE(closer.opened, 2);
  }
};

QTEST_MAIN(ImportDialogTest)
#include "ImportDialogTest.moc"
