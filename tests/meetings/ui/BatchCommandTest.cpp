// "一括" from the main window: the status-bar progress bar follows the batch and is gone
// afterwards, the hourglass is back to the normal cursor, and the CSV tick decides the file; the
// results files the batch walked have their line spans kept for the next reader.

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QTest>

#include "app/MainWindow.h"
#include "meetings/MeetingDay.h"
#include "meetings/MeetingLoad.h"
#include "meetings/MeetingStoreFixture.h"
#include "meetings/ui/MeetingsInstall.h"
#include "platform/MappedFile.h"
#include "store/LineSpansFile.h"
#include "store/StorePaths.h"

using namespace kv;

class BatchCommandTest : public QObject {
  Q_OBJECT

 private slots:
  void barHiddenAfterTheBatch_data();
  void barHiddenAfterTheBatch();
  void keepsTheLineSpansOfTheResultsFilesItWalked();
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

void BatchCommandTest::keepsTheLineSpansOfTheResultsFilesItWalked() {
  meetings_test::FixtureStore store;
  const meetings_test::RaceId race{"20190720", 3, 2, 7, 1};
  store.ResultRace({race});
  store.ResultRunner({race, 1, 1, "2016100001"});
  QTemporaryDir dir;
  MainWindow main(std::make_unique<MemorySettingsStore>(),
                  std::filesystem::path(dir.path().toStdString()) / "Documents", store.DataDir());
  main.Action(QStringLiteral("W1"))->setChecked(false);
  MeetingDay& day = main.Context().CurrentMeetingDay;
  day.Line = "2019072012327727000";
  ParseMeetingDay(day);
  LoadMeetingDay(store.DataDir(), day);
  RunBatch(main);

  const auto kept = LineSpansFile::Open(LineSpansFileOf(store.DataDir(), "2019"));
  QVERIFY(kept.has_value());
  const std::string runner =
      meetings_test::RunnerRecord(meetings_test::RunnerSpec{race, 1, 1, "2016100001"});
  const std::filesystem::path file =
      WithDat(*StoreFileName(store.DataDir(), StoreFile::ResultRunners, runner));
  QVERIFY(kept->Find(file.filename().string(), MappedFile::Open(file)->Version()));
}

QTEST_MAIN(BatchCommandTest)
#include "BatchCommandTest.moc"
