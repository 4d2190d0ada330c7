// "データ消去(&E)": the confirmation, the store going to the trash (not deleted), the commands
// that need a store disabled, and the main window starting over on an empty store.

#include <QAction>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "app/MainWindow.h"
#include "app/MaintenanceCommands.h"

using namespace kv;

class DataEraseTest : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();
  void yesSendsTheStoreToTheTrashAndStartsOver();
  void noChangesNothing();

 private:
  // Answers the erase confirmation with the button of that object name once it is up.
  void Answer(const char* button) {
    QTimer::singleShot(0, this, [this, button] {
      auto* dialog = m_main->findChild<EraseDialog*>();
      QVERIFY(dialog != nullptr && dialog->isVisible());
      dialog->findChild<QPushButton*>(QString::fromLatin1(button))->click();
    });
  }
  QString DataDir() const { return m_dir->path() + QStringLiteral("/share/Kelvane"); }
  bool StoreCommandsEnabled() const {
    return m_main->Action(QStringLiteral("S1"))->isEnabled() &&
           m_main->Action(QStringLiteral("T1"))->isEnabled() &&
           m_main->ToolButton(QStringLiteral("ButtonRead"))->isEnabled() &&
           m_main->ToolButton(QStringLiteral("ButtonRecord"))->isEnabled();
  }
  // Where the trash keeps a file of that name (empty when it holds none).
  static QString InTrash(const QString& name) {
    const QString trash = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                          QStringLiteral("/Trash/files");
    QDirIterator it(trash, {name}, QDir::Files, QDirIterator::Subdirectories);
    return it.hasNext() ? it.next() : QString();
  }

  std::unique_ptr<QTemporaryDir> m_dir;
  std::unique_ptr<MainWindow> m_main;
  int m_duties = 0;
};

void DataEraseTest::init() {
  // Beside the test's own trash, so that moving there is a rename on the same device.
  m_dir = std::make_unique<QTemporaryDir>(QDir::homePath() + QStringLiteral("/erase-XXXXXX"));
  const std::filesystem::path root = m_dir->path().toStdString();
  m_main = std::make_unique<MainWindow>(std::make_unique<MemorySettingsStore>(),
                                        root / "Documents/Kelvane", root / "share/Kelvane");
  for (const char* button : {"ButtonRead", "ButtonRecord"}) {
    m_main->EnableCommand(QString(), QString::fromLatin1(button), [] {});
  }
  for (const char* action : {"S1", "T1"}) {
    m_main->EnableCommand(QString::fromLatin1(action), QString(), [] {});
  }
  InstallMaintenanceCommands(*m_main);
  m_duties = 0;
  m_main->AddActivationDuty([this] { ++m_duties; });
  QFile calendar(DataDir() + QStringLiteral("/Data/calendar.dat"));
  QVERIFY(calendar.open(QIODevice::WriteOnly));
  calendar.write("20190720");
  calendar.close();
  m_main->Context().JockeyList.Add("01234=test");
  m_main->show();
  m_main->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(m_main.get()));
  QTRY_COMPARE(m_duties, 1);
}

void DataEraseTest::cleanup() {
  m_main.reset();
  m_dir.reset();
}

void DataEraseTest::yesSendsTheStoreToTheTrashAndStartsOver() {
  const QString before = InTrash(QStringLiteral("calendar.dat"));
  Answer("Yes");
  m_main->Action(QStringLiteral("E1"))->trigger();

  QVERIFY(!QFile::exists(DataDir() + QStringLiteral("/Data/calendar.dat")));
  const QString trashed = InTrash(QStringLiteral("calendar.dat"));
  QVERIFY2(!trashed.isEmpty() && trashed != before, "the store is in the trash, not deleted");
  QFile kept(trashed);
  QVERIFY(kept.open(QIODevice::ReadOnly));
  QCOMPARE(kept.readAll(), QByteArray("20190720"));
  QFile::remove(trashed);

  QVERIFY(!StoreCommandsEnabled());
  QCOMPARE(m_main->Context().JockeyList.Count(), size_t(0));
  // An empty store to import into, and the duties (the import dialog's among them) run again.
  QVERIFY(QFileInfo(DataDir() + QStringLiteral("/Data/P_DATA/OLD")).isDir());
  QCOMPARE(QDir::currentPath(), QDir(DataDir()).canonicalPath());
  QTRY_COMPARE(m_duties, 2);
}

void DataEraseTest::noChangesNothing() {
  Answer("No");
  m_main->Action(QStringLiteral("E1"))->trigger();
  QVERIFY(QFile::exists(DataDir() + QStringLiteral("/Data/calendar.dat")));
  QVERIFY(StoreCommandsEnabled());
  QCOMPARE(m_main->Context().JockeyList.Count(), size_t(1));
  QTest::qWait(20);
  QCOMPARE(m_duties, 1);
}

QTEST_MAIN(DataEraseTest)
#include "DataEraseTest.moc"
