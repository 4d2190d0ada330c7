// The desktop's SQLite export: the file menu carries the command, and running it writes the day
// of a small store into the chosen database.

#include <QAction>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "app/MainWindow.h"
#include "base/SettingsStore.h"
#include "export/SqliteDb.h"
#include "export/ui/SqliteExportInstall.h"
#include "meetings/MeetingStoreFixture.h"

using namespace kv;
using meetings_test::FixtureStore;
using meetings_test::RaceId;

// Builds a fixture store, opens a MainWindow on it with in-memory settings and installs the export
// action. The export itself runs through a direct RunSqliteExport call, not by triggering the
// action, and its output is read back with SqliteDb. The file it leaves is then what makes
// ConfirmDatabaseUpdate ask.
class SqliteExportMenuTest : public QObject {
  Q_OBJECT

 private slots:
  void fileMenuExportsTheStore() {
    FixtureStore store;
    for (int race = 1; race <= 12; ++race)
      store.ResultRace({RaceId{"20190720", 3, 2, 7, race}, '1'});
    // Only race 11 gets a runner, so the export must give twelve races but a runner row with horse
    // number 1.
    store.ResultRunner({RaceId{"20190720", 3, 2, 7, 11}, 1});
    QTemporaryDir user;
    MainWindow main(std::make_unique<MemorySettingsStore>(), user.path().toStdString(),
                    store.DataDir());
    InstallSqliteExport(main);
    auto* action = main.findChild<QAction*>(QStringLiteral("SqliteExport"));
    QVERIFY(action != nullptr);
    QCOMPARE(action->text(), QStringLiteral("SQLiteエクスポート(&Q)..."));
    QVERIFY(action->isEnabled());

    const QString file = user.filePath(QStringLiteral("kelvane.db"));
    QVERIFY(RunSqliteExport(main, file));
    SqliteDb db(file.toStdString());
    // MIN(date) also checks the conversion: the key's 20190720 must come out as 2019-07-20.
    SqliteStatement races(db, "SELECT COUNT(*), MIN(date) FROM races");
    QVERIFY(races.Step());
    QCOMPARE(races.ColumnInt(0), 12);
    QCOMPARE(QString::fromStdString(races.ColumnText(1)), QStringLiteral("2019-07-20"));
    SqliteStatement runners(db, "SELECT horse_number FROM runners");
    QVERIFY(runners.Step());
    QCOMPARE(runners.ColumnInt(0), 1);

    // A second export into the same file asks whether that database is to be updated.
    QVERIFY(ConfirmDatabaseUpdate(&main, user.filePath(QStringLiteral("other.db"))));
    QString asked;
    // Queued before the call, because the modal box blocks in its own event loop; the timer fires
    // there, keeps the text and clicks No. Without a box, asked stays empty and the comparison
    // below fails.
    QTimer::singleShot(0, [&asked] {
      if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        asked = box->text();
        box->button(QMessageBox::No)->click();
      }
    });
    QVERIFY(!ConfirmDatabaseUpdate(&main, file));
    QCOMPARE(asked,
             QStringLiteral("kelvane.db は既にあります。\nこのデータベースを更新しますか？"));
  }
};

QTEST_MAIN(SqliteExportMenuTest)
#include "SqliteExportMenuTest.moc"
