// "ヘルプ：目次(&C)": the guide is found beside the program in the build tree and in an installed
// prefix, and opened through the desktop.

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include "app/HelpGuide.h"

using namespace kv;

class HelpGuideTest : public QObject {
  Q_OBJECT

 public slots:
  void Open(const QUrl& url) { m_opened << url; }

 private slots:
  void guideIsFoundBesideTheProgram_data();
  void guideIsFoundBesideTheProgram();
  void openingHandsTheGuideToTheDesktop();

 private:
  static void Place(const QString& file) {
    QVERIFY(QDir().mkpath(QFileInfo(file).path()));
    QFile page(file);
    QVERIFY(page.open(QIODevice::WriteOnly));
    page.write("<html></html>");
  }
  QList<QUrl> m_opened;
};

void HelpGuideTest::guideIsFoundBesideTheProgram_data() {
  QTest::addColumn<QString>("placed");  // relative to the prefix; empty for none
  QTest::addColumn<QString>("found");
  QTest::newRow("build tree") << QStringLiteral("bin/guide/index.html")
                              << QStringLiteral("bin/guide/index.html");
  QTest::newRow("installed") << QStringLiteral("share/kelvane/guide/index.html")
                             << QStringLiteral("share/kelvane/guide/index.html");
  QTest::newRow("missing") << QString() << QString();
}

void HelpGuideTest::guideIsFoundBesideTheProgram() {
  QFETCH(QString, placed);
  QFETCH(QString, found);
  QTemporaryDir prefix;
  QVERIFY(QDir().mkpath(prefix.filePath(QStringLiteral("bin"))));
  if (!placed.isEmpty()) Place(prefix.filePath(placed));
  const QString expected =
      found.isEmpty() ? QString() : QFileInfo(prefix.filePath(found)).canonicalFilePath();
  QCOMPARE(HelpGuideFile(prefix.filePath(QStringLiteral("bin"))), expected);
}

void HelpGuideTest::openingHandsTheGuideToTheDesktop() {
  QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "Open");
  QTemporaryDir prefix;
  const QString bin = prefix.filePath(QStringLiteral("bin"));
  QVERIFY(QDir().mkpath(bin));
  QVERIFY(!OpenHelpGuide(bin));
  QVERIFY(m_opened.isEmpty());

  Place(prefix.filePath(QStringLiteral("share/kelvane/guide/index.html")));
  QVERIFY(OpenHelpGuide(bin));
  QCOMPARE(m_opened.size(), 1);
  QCOMPARE(m_opened[0].toLocalFile(),
           QFileInfo(prefix.filePath(QStringLiteral("share/kelvane/guide/index.html")))
               .canonicalFilePath());
  QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
}

QTEST_MAIN(HelpGuideTest)
#include "HelpGuideTest.moc"
