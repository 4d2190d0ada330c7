// The filter result window by its object names: caption, condition panel and the three category
// panels for a race whose runners carry the figures of a race card build.

#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include "platform/FileIo.h"
#include "selection/FilterFixtures.h"
#include "selection/ui/FilterResultsWindow.h"

using namespace kv;

// Writes a small filter file, fills a race with runners that already carry their figures, and
// reads the result labels back from the window. ShowFor() takes the race and the path, applies the
// filters stored under the race's key, and shows the window. No main window or race card is
// needed. Calling it twice on one window shows that texts and fonts from the first race do not
// remain for the second.
class FilterResultsWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void showsTheMatchesOfEachCategory();
  void withoutFilterFileEveryCategoryHasNone();
};

void FilterResultsWindowTest::showsTheMatchesOfEachCategory() {
  QTemporaryDir dir;
  const std::filesystem::path file = std::filesystem::path(dir.path().toStdString()) / "Filter.txt";
  const std::string key = "05240011130005";
  // B: brackets 1-4 only; C: テン指New at least 960 (nobody has it).
  WriteFileAtomically(
      file,
      FormatFilterLine(filtertest::Bounded(filtertest::OpenFilter(key, '1'), 2, 1, 4)) + "\r\n" +
          FormatFilterLine(filtertest::Bounded(filtertest::OpenFilter(key, '2'), 15, 960, 9999)) +
          "\r\n");
  MeetingRace race = filtertest::FilterRace();
  // The runners are added out of order on purpose. 12, 3 and 7 get bracket 4 and pass the range 1
  // to 4, while 15 gets bracket 8 and fails.
  for (int umaban : {12, 3, 7, 15}) {
    race.Horses->push_back(filtertest::FilteredRunner(umaban, umaban <= 12 ? 4 : 8));
  }
  race.Registered = 4;

  FilterResultsWindow dialog;
  dialog.ShowFor(race, file);
  QVERIFY(dialog.isVisible());
  QCOMPARE(dialog.windowTitle(), QStringLiteral("東京 9Ｒ の注目馬"));
  QCOMPARE(dialog.findChild<QLabel*>(QStringLiteral("PanelCondition"))->text(),
           QStringLiteral("   抽出条件  :  東京 芝2400 サラ系３歳上 500万下"));
  auto* b = dialog.findChild<QLabel*>(QStringLiteral("ResultB"));
  // Sorted by horse number, with each number padded to two places.
  QCOMPARE(b->text(), QStringLiteral(" 3 ,  7 , 12"));
  // Matches are shown in 11 points and the "no match" text in 10, so the size has to be set again
  // on each showing.
  QCOMPARE(b->font().pointSize(), 11);
  auto* c = dialog.findChild<QLabel*>(QStringLiteral("ResultC"));
  QCOMPARE(c->text(), QStringLiteral("該当なし"));
  QCOMPARE(c->font().pointSize(), 10);
  QCOMPARE(dialog.findChild<QLabel*>(QStringLiteral("ResultA"))->text(),
           QStringLiteral("該当なし"));

  // Shown again for another race: everything is worked out afresh.
  race.RaceNo = "11";
  // With the grade set, the race no longer fits the filters' key, and B loses its three matches.
  race.Grade = "A";
  dialog.ShowFor(race, file);
  QCOMPARE(dialog.windowTitle(), QStringLiteral("東京 11Ｒ の注目馬"));
  QCOMPARE(b->text(), QStringLiteral("該当なし"));
  QCOMPARE(b->font().pointSize(), 10);

  dialog.findChild<QToolButton*>(QStringLiteral("ButtonClose"))->click();
  QVERIFY(!dialog.isVisible());
}

void FilterResultsWindowTest::withoutFilterFileEveryCategoryHasNone() {
  MeetingRace race = filtertest::FilterRace();
  race.Horses->push_back(filtertest::FilteredRunner(1, 1));
  race.Registered = 1;
  FilterResultsWindow dialog;
  // A filter file that does not exist is treated like one without filters: the window still opens
  // and fills its three labels.
  dialog.ShowFor(race, "/nonexistent/Filter.txt");
  for (const char* name : {"ResultA", "ResultB", "ResultC"}) {
    QCOMPARE(dialog.findChild<QLabel*>(QLatin1String(name))->text(), QStringLiteral("該当なし"));
  }
}

QTEST_MAIN(FilterResultsWindowTest)
#include "FilterResultsWindowTest.moc"
