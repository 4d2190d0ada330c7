// "一括" from the main window: the status-bar progress bar follows the batch and is gone
// afterwards, the hourglass is back to the normal cursor, and the CSV tick decides the file.

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QTest>

#include "app/MainWindow.h"
#include "meetings/ui/MeetingsInstall.h"

using namespace kv;

class BatchCommandTest : public QObject {
  Q_OBJECT

 private slots:
  void barHiddenAfterTheBatch_data();
  void barHiddenAfterTheBatch();
};

void BatchCommandTest::barHiddenAfterTheBatch_data() {
  QTest::addColumn<bool>("csvTicked");
  QTest::newRow("with the CSV tick") << true;
  QTest::newRow("without the tick") << false;
}

void BatchCommandTest::barHiddenAfterTheBatch() {
  QFETCH(bool, csvTicked);
  QTemporaryDir dir;
  const std::filesystem::path root = dir.path().toStdString();
  MainWindow main(std::make_unique<MemorySettingsStore>(), root / "Documents/Kelvane",
                  root / "share/Kelvane");
  main.show();
  main.Action(QStringLiteral("W1"))->setChecked(csvTicked);
  MeetingDay& day = main.Context().CurrentMeetingDay;
  day.Date = "20190720";
  day.Courses.resize(2);  // two courses without races: 24 slots for the bar, nothing to read

  QProgressBar* bar = main.StatusProgressBar();
  int visibleSteps = 0;
  connect(bar, &QProgressBar::valueChanged, this, [&] {
    if (bar->isVisible() && bar->maximum() == 24) ++visibleSteps;
  });
  RunBatch(main);

  QVERIFY(visibleSteps > 0);  // the bar was on screen while the races went by
  QVERIFY(bar->isHidden());
  QCOMPARE(QApplication::overrideCursor(), nullptr);
  QCOMPARE(QFileInfo::exists(dir.path() + QStringLiteral("/Documents/Kelvane/CSV/20190720.csv")),
           csvTicked);
}

QTEST_MAIN(BatchCommandTest)
#include "BatchCommandTest.moc"
