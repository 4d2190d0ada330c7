// The download URL setting on the desktop: the stored URL is shown, an accepted one is stored,
// and a URL that is not a position data download is refused with its reason.

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "position/qt/PositionDownloader.h"
#include "position/ui/PositionUrlDialog.h"

using namespace kv;

// Both tests drive the real dialog over a settings store in memory, so the user's own settings are
// not touched. They type into the field, click OK and compare what is stored. The data-driven test
// also checks the reason shown and whether the dialog stayed open.
class PositionUrlDialogTest : public QObject {
  Q_OBJECT

 private slots:
  void storedUrlIsShownAndReplaced();
  void typedUrlIsCheckedBeforeItIsStored_data();
  void typedUrlIsCheckedBeforeItIsStored();

 private:
  template <class T>
  static T* Find(QObject* parent, const char* name) {
    T* child = parent->findChild<T*>(QString::fromLatin1(name));
    // Stops the run when a widget has been renamed, instead of letting the caller use a null
    // pointer.
    if (child == nullptr) qFatal("no child %s", name);
    return child;
  }
};

void PositionUrlDialogTest::storedUrlIsShownAndReplaced() {
  MemorySettingsStore settings;
  settings.Write(kPositionUrlSetting, "https://data.example.jp/Download/Position.dat");
  PositionUrlDialog dialog(settings, nullptr);
  QCOMPARE(dialog.windowTitle(), QStringLiteral("展開データ取得先"));
  auto* field = Find<QLineEdit>(&dialog, "positionUrl");
  QCOMPARE(field->text(), QStringLiteral("https://data.example.jp/Download/Position.dat"));

  // The blanks around the URL are deliberate: they must be gone from the stored value checked
  // below.
  field->setText(QStringLiteral("  http://mirror.example.jp/kv/Download/Position.dat "));
  // click() triggers the button even though this dialog is never shown.
  Find<QPushButton>(&dialog, "ok")->click();
  QCOMPARE(dialog.result(), int(QDialog::Accepted));
  QCOMPARE(settings.Read(kPositionUrlSetting).value(),
           std::string("http://mirror.example.jp/kv/Download/Position.dat"));
  // What was stored is what the next opening shows.
  PositionUrlDialog again(settings, nullptr);
  QCOMPARE(Find<QLineEdit>(&again, "positionUrl")->text(),
           QStringLiteral("http://mirror.example.jp/kv/Download/Position.dat"));
}

void PositionUrlDialogTest::typedUrlIsCheckedBeforeItIsStored_data() {
  QTest::addColumn<QString>("typed");
  QTest::addColumn<QString>("stored");   // empty when refused
  // In every row exactly one of stored and problem is empty, which the test uses to tell
  // acceptance from refusal.
  QTest::addColumn<QString>("problem");  // the reason shown, empty when stored
  const QString wrongPath =
      QStringLiteral("URL のパスが \"/Download/Position.dat\" で終わっていません");
  const QString notUrl =
      QStringLiteral("http://、https:// または file:// の URL を入力してください");
  // A plain absolute path is accepted and stored as the matching file URL, so what is stored can
  // differ from what was typed.
  QTest::newRow("local path") << QStringLiteral("/srv/kv/Download/Position.dat")
                              << QStringLiteral("file:///srv/kv/Download/Position.dat")
                              << QString();
  QTest::newRow("file URL") << QStringLiteral("file:///srv/kv/Download/Position.dat")
                            << QStringLiteral("file:///srv/kv/Download/Position.dat") << QString();
  QTest::newRow("no Download folder")
      << QStringLiteral("http://example.jp/Position.dat") << QString() << wrongPath;
  QTest::newRow("other document") << QStringLiteral("http://example.jp/Download/LastPos.dat")
                                  << QString() << wrongPath;
  // The path is compared with regard to letter case, so the lowercase spelling is refused.
  QTest::newRow("letter case") << QStringLiteral("http://example.jp/download/position.dat")
                               << QString() << wrongPath;
  // The path is right here and only the scheme is wrong, so the reason must name the scheme, not
  // the path.
  QTest::newRow("ftp") << QStringLiteral("ftp://example.jp/Download/Position.dat") << QString()
                       << notUrl;
  // The scheme and path are fine but no host stands between them; this gets the same reason as a
  // text that is no URL.
  QTest::newRow("no host") << QStringLiteral("http:///Download/Position.dat") << QString()
                           << notUrl;
  QTest::newRow("empty") << QString() << QString() << notUrl;
}

void PositionUrlDialogTest::typedUrlIsCheckedBeforeItIsStored() {
  QFETCH(QString, typed);
  QFETCH(QString, stored);
  QFETCH(QString, problem);
  MemorySettingsStore settings;
  // A known URL is in place first, so a refusal can be seen to leave it unchanged rather than
  // merely store nothing.
  settings.Write(kPositionUrlSetting, "https://data.example.jp/Download/Position.dat");
  PositionUrlDialog dialog(settings, nullptr);
  // Needed for the visibility check below: a dialog that was never shown is not visible, whether
  // its URL was refused or not.
  dialog.show();
  Find<QLineEdit>(&dialog, "positionUrl")->setText(typed);
  Find<QPushButton>(&dialog, "ok")->click();
  QCOMPARE(Find<QLabel>(&dialog, "problem")->text(), problem);
  QCOMPARE(dialog.isVisible(), !problem.isEmpty());  // a refused URL keeps the dialog open
  // For a refused row the expected value is the URL written at the start, otherwise the stored
  // column.
  QCOMPARE(
      QString::fromStdString(settings.Read(kPositionUrlSetting).value()),
      stored.isEmpty() ? QStringLiteral("https://data.example.jp/Download/Position.dat") : stored);
}

QTEST_MAIN(PositionUrlDialogTest)
#include "PositionUrlDialogTest.moc"
