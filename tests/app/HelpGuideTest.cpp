// "ヘルプ：目次(&C)": the guide is found beside the program in the build tree and in an installed
// prefix, and read inside the program with its links and pictures; the desktop's browser is a
// button away. The guide itself links only to what it has.

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>
#include <QUrl>

#include "app/HelpGuide.h"
#include "app/HelpWindow.h"

using namespace kv;

// Qt Test runs the private slots as tests, so the helpers are plain functions and Open is a public
// slot. Each test builds its guide in its own temporary folder, except the last, which reads the
// real one.
class HelpGuideTest : public QObject {
  Q_OBJECT

 public slots:
  // QDesktopServices calls this by name through the meta-object system, so it has to stay a slot
  // that takes one QUrl.
  void Open(const QUrl& url) { m_opened << url; }

 private slots:
  void guideIsFoundBesideTheProgram_data();
  void guideIsFoundBesideTheProgram();
  void theWindowShowsTheGuideWithItsPicturesAndLinks();
  void openInBrowserHandsTheShownPageToTheDesktop();
  void theGuideLinksOnlyToWhatItHas();

 private:
  static void Place(const QString& file, const QByteArray& html = "<html></html>") {
    // A failed QVERIFY in a helper records the failure but returns from the helper only; the
    // calling test goes on.
    QVERIFY(QDir().mkpath(QFileInfo(file).path()));
    QFile page(file);
    QVERIFY(page.open(QIODevice::WriteOnly));
    page.write(html);
  }
  // A guide of two pages and a picture of 7 x 5 pixels in a temporary folder.
  static void PlaceSmallGuide(const QTemporaryDir& dir) {
    Place(dir.filePath(QStringLiteral("guide/index.html")),
          "<html><body><h1>目次</h1><p><a href=\"page2.html\">次のページ</a></p>"
          "<p><img src=\"images/dot.png\"></p></body></html>");
    Place(dir.filePath(QStringLiteral("guide/page2.html")),
          "<html><body><p>二ページ目</p></body></html>");
    // Width and height differ, so the size check also notices a swapped or substituted picture.
    QImage dot(7, 5, QImage::Format_RGB32);
    dot.fill(Qt::red);
    QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("guide/images"))));
    QVERIFY(dot.save(dir.filePath(QStringLiteral("guide/images/dot.png"))));
  }
  // Clicks the link whose text is `text` as the user would.
  static void ClickLink(QTextBrowser* browser, const QString& text) {
    const QTextCursor found = browser->document()->find(text);
    QVERIFY2(!found.isNull(), qPrintable(text));
    QTextCursor inside = found;
    // One character into the match, so that the point lies within the link and not on its edge.
    // cursorRect works in viewport coordinates, which is why the click goes to the viewport.
    inside.setPosition(found.selectionStart() + 1);
    const QPoint at = browser->cursorRect(inside).center();
    QTest::mouseClick(browser->viewport(), Qt::LeftButton, {}, at);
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
  // With no guide placed, the lookup has to return an empty string.
  QTest::newRow("missing") << QString() << QString();
}

void HelpGuideTest::guideIsFoundBesideTheProgram() {
  QFETCH(QString, placed);
  QFETCH(QString, found);
  QTemporaryDir prefix;
  // The lookup starts from the program's folder, so bin exists in each row, even where the guide
  // lies under share.
  QVERIFY(QDir().mkpath(prefix.filePath(QStringLiteral("bin"))));
  if (!placed.isEmpty()) Place(prefix.filePath(placed));
  // The canonical path resolves symbolic links, so a temporary folder reached through one still
  // compares equal.
  const QString expected =
      found.isEmpty() ? QString() : QFileInfo(prefix.filePath(found)).canonicalFilePath();
  QCOMPARE(HelpGuideFile(prefix.filePath(QStringLiteral("bin"))), expected);
}

void HelpGuideTest::theWindowShowsTheGuideWithItsPicturesAndLinks() {
  QTemporaryDir dir;
  PlaceSmallGuide(dir);
  const QString index = dir.filePath(QStringLiteral("guide/index.html"));
  HelpWindow window;
  window.ShowGuide(index);
  // The window must be on screen before links are clicked, as ClickLink aims at laid-out text.
  QVERIFY(QTest::qWaitForWindowExposed(&window));
  QTextBrowser* browser = window.Browser();
  QVERIFY(browser->toPlainText().contains(QStringLiteral("次のページ")));

  // The picture as the page loads it, relative to the page.
  const QVariant picture =
      browser->loadResource(QTextDocument::ImageResource, QUrl(QStringLiteral("images/dot.png")));
  // A picture that was not found would decode to a null image of size 0 x 0 and fail the
  // comparison.
  const QImage image = QImage::fromData(picture.toByteArray());
  QCOMPARE(image.size(), QSize(7, 5));

  auto* back = window.findChild<QPushButton*>(QStringLiteral("HelpBack"));
  // Nothing has been visited before the first page, so there is nowhere to go back to; following a
  // link enables the button.
  QVERIFY(!back->isEnabled());
  ClickLink(browser, QStringLiteral("次のページ"));
  QTRY_VERIFY(browser->toPlainText().contains(QStringLiteral("二ページ目")));
  QVERIFY(browser->source().toLocalFile().endsWith(QStringLiteral("page2.html")));
  QVERIFY(back->isEnabled());
  QTest::mouseClick(back, Qt::LeftButton);
  QVERIFY(browser->toPlainText().contains(QStringLiteral("次のページ")));

  ClickLink(browser, QStringLiteral("次のページ"));
  QTRY_VERIFY(browser->toPlainText().contains(QStringLiteral("二ページ目")));
  QTest::mouseClick(window.findChild<QPushButton*>(QStringLiteral("HelpContents")), Qt::LeftButton);
  // Comparing the whole URL also rules out a leftover fragment.
  QCOMPARE(browser->source(), QUrl::fromLocalFile(index));

  // Asked again while it is open, the window shows the table of contents once more.
  ClickLink(browser, QStringLiteral("次のページ"));
  QTRY_VERIFY(browser->toPlainText().contains(QStringLiteral("二ページ目")));
  window.ShowGuide(index);
  QCOMPARE(browser->source(), QUrl::fromLocalFile(index));
}

void HelpGuideTest::openInBrowserHandsTheShownPageToTheDesktop() {
  QTemporaryDir dir;
  PlaceSmallGuide(dir);
  const QString index = dir.filePath(QStringLiteral("guide/index.html"));
  // Takes over file URLs for the whole process, so the click reaches Open instead of starting a
  // real browser.
  QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "Open");
  HelpWindow window;
  window.ShowGuide(index);
  ClickLink(window.Browser(), QStringLiteral("次のページ"));
  QTRY_VERIFY(window.Browser()->toPlainText().contains(QStringLiteral("二ページ目")));
  QTest::mouseClick(window.findChild<QPushButton*>(QStringLiteral("HelpOpenInBrowser")),
                    Qt::LeftButton);
  QCOMPARE(m_opened.size(), 1);
  // The second page is opened first because handing over the start page would otherwise go
  // unnoticed.
  QVERIFY(m_opened[0].toLocalFile().endsWith(QStringLiteral("guide/page2.html")));
  QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
}

void HelpGuideTest::theGuideLinksOnlyToWhatItHas() {
  const QDir guide(QDir::cleanPath(QStringLiteral(KELVANE_TEST_DATA_DIR "/../../docs/guide")));
  QFile file(guide.filePath(QStringLiteral("index.html")));
  QVERIFY(file.open(QIODevice::ReadOnly));
  const QString html = QString::fromUtf8(file.readAll());

  // All ids are gathered before the links are checked, since a link may point to a place further
  // down the page.
  QSet<QString> ids;
  for (const auto& match :
       QRegularExpression(QStringLiteral("id=\"([^\"]+)\"")).globalMatch(html)) {
    ids << match.captured(1);
  }
  int links = 0;
  for (const auto& match :
       QRegularExpression(QStringLiteral("(href|src)=\"([^\"]+)\"")).globalMatch(html)) {
    const QString target = match.captured(2);
    ++links;
    // "#abc" is looked up as the id "abc". Targets with "://" are counted but not checked;
    // anything else must exist as a file, and the whole target is taken as its name, so
    // "page.html#abc" would fail.
    if (target.startsWith(QLatin1Char('#'))) {
      QVERIFY2(ids.contains(target.mid(1)), qPrintable(target));
    } else if (!target.contains(QStringLiteral("://"))) {
      QVERIFY2(QFileInfo::exists(guide.filePath(target)), qPrintable(target));
    }
  }
  // Without this, a page in which the pattern matched nothing would pass unchecked.
  QVERIFY(links > 0);
  // The guide is installed without the sources: it names no script of the source tree.
  QVERIFY(!html.contains(QStringLiteral("scripts/")));
  QVERIFY(!html.contains(QStringLiteral("ソースフォルダ")));
}

QTEST_MAIN(HelpGuideTest)
#include "HelpGuideTest.moc"
