// The review windows opened the way a user opens them: a race card on the card tests' fixture
// store, its name double-click opening the horse history, "適用" changing the card, a run's
// double-click opening the race development, stepping to the oldest run, and the furlong chart's
// title double-clicks.

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include "app/MainWindow.h"
#include "base/SettingsStore.h"
#include "card/CardStoreFixture.h"
#include "card/ui/CardWindows.h"
#include "card/ui/RaceCardGrid.h"
#include "card/ui/RaceCardWindow.h"
#include "meetings/MeetingDay.h"
#include "meetings/MeetingLoad.h"
#include "position/PositionFile.h"
#include "reftimes/RecordTimes.h"
#include "reftimes/ReferenceLists.h"
#include "reftimes/TrackVariantTable.h"
#include "review/ui/FurlongChartBox.h"
#include "review/ui/HorseHistoryWindow.h"
#include "review/ui/RaceDevelopmentWindow.h"
#include "review/ui/ReviewInstall.h"
#include "store/Calendar.h"
#include "store/EntriesFiles.h"
#include "store/LineSpansFile.h"
#include "store/StoreEncoding.h"

using namespace kv;

namespace {

// Searches the whole tree below the parent by object name. A missing child ends the program
// through qFatal, so callers use the result without a null check.
template <class T>
T* Find(QObject* parent, const char* name) {
  T* child = parent->findChild<T*>(QString::fromLatin1(name));
  if (child == nullptr) qFatal("no child %s", name);
  return child;
}

// The click goes to the viewport, because that is where a table view receives mouse events for its
// cells. Row and column are those of the model, where row 0 is the newest run and the headers are
// not counted. The cell must be scrolled into sight, or its centre lies outside the viewport.
void ClickCell(QTableView* grid, int row, int col) {
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                    grid->visualRect(grid->model()->index(row, col)).center());
}

// The plain click has to come first: an item view accepts a double-click just on the index it last
// saw pressed, and otherwise handles it as a press. The click also has its normal effect, so use
// this on columns where a single click changes nothing.
void DoubleClickCell(QTableView* grid, int row, int col) {
  const QPoint pos = grid->visualRect(grid->model()->index(row, col)).center();
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, pos);
  QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, pos);
}

}  // namespace

// Drives the real windows through mouse events. Qt Test calls init before and cleanup after each
// test slot, so each test starts with its own fixture store, main window and race card and may
// change them freely.
class ReviewWindowsTest : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();
  void nameDoubleClickOnTheCardOpensTheHorseHistory();
  void applyChangesTheCardsCells();
  void runDoubleClickOpensTheDevelopmentThatStepsToTheOldestRun();
  void developmentClosesWithItsHistory();
  void viewsOpenInSightAndHandBackTheWindowTheUserCameFrom();
  void furlongTitleDoubleClicksCycleTheModes();

 private:
  HorseHistoryWindow* OpenHistoryOfRunner(int row);

  // The order matters: members are destroyed from last to first, so the card windows go before the
  // main window they refer to, and the fixture that supplies the directories goes last. The card
  // itself is a plain pointer and must not be used once its window has closed.
  std::unique_ptr<cardtest::FixtureContext> m_fixture;
  std::unique_ptr<MainWindow> m_main;
  std::unique_ptr<CardWindows> m_cards;
  RaceCardWindow* m_card = nullptr;
};

void ReviewWindowsTest::init() {
  m_fixture = std::make_unique<cardtest::FixtureContext>();
  // The reference files are written before the main window is created on the same directories.
  cardtest::SaveReferenceFiles(m_fixture->context);
  m_main = std::make_unique<MainWindow>(std::make_unique<MemorySettingsStore>(),
                                        m_fixture->context.UserDir, m_fixture->context.DataDir);
  m_cards = std::make_unique<CardWindows>(*m_main);
  // Connects the review windows to the card windows before a card is opened, so the card's
  // double-clicks have something to open.
  InstallReview(*m_main, *m_cards);
  ProgramContext& context = m_main->Context();
  std::vector<std::string> days;
  EntriesFiles(context.DataDir).ListMeetingDays(days, "2024");
  // Stops init if the fixture does not hold exactly one meeting day for 2024; days.front() below
  // needs at least one.
  QCOMPARE(days.size(), size_t{1});
  context.CurrentMeetingDay.Line = days.front();
  // The line has to be parsed before LoadMeetingDay can work with the day, and the card is opened
  // after both.
  QVERIFY(ParseMeetingDay(context.CurrentMeetingDay));
  LoadMeetingDay(context.DataDir, context.CurrentMeetingDay);
  m_main->show();
  m_card = m_cards->Open(0, 11);
}

// Takes things down in the reverse order of init: open windows first, then the card windows, the
// main window and finally the fixture.
void ReviewWindowsTest::cleanup() {
  m_main->MdiArea()->closeAllSubWindows();
  m_cards.reset();
  m_main.reset();
  m_fixture.reset();
}

// Double-clicks the name column, column 2. The card's grid counts its header as row 0, so row 1
// opens runner index 0. The result is null if no history window opened.
HorseHistoryWindow* ReviewWindowsTest::OpenHistoryOfRunner(int row) {
  auto* grid = m_card->findChild<RaceCardGrid*>();
  QTest::mouseDClick(grid, Qt::LeftButton, {}, RaceCardGrid::CellRect(row, 2).center());
  return m_main->findChild<HorseHistoryWindow*>();
}

void ReviewWindowsTest::nameDoubleClickOnTheCardOpensTheHorseHistory() {
  HorseHistoryWindow* history = OpenHistoryOfRunner(1);
  QVERIFY(history != nullptr);
  QCOMPARE(history->windowTitle(), QStringLiteral("1枠 1番 ALPHA"));
  QCOMPARE(history->RunnerIndex(), 0);
  QCOMPARE(m_card->SelectedRunner(), 0);
  auto* grid = Find<QTableView>(history, "StringGrid1");
  // Stays attached to the model for the rest of the test and reports a failure if the change to
  // the next runner breaks the rules for item models.
  QAbstractItemModelTester tester(grid->model(),
                                  QAbstractItemModelTester::FailureReportingMode::QtTest);
  QCOMPARE(grid->model()->rowCount(), 5);  // five runs before the card's day
  QCOMPARE(grid->model()->index(0, 3).data().toString(), QStringLiteral("20231224"));
  QCOMPARE(grid->model()->headerData(10, Qt::Horizontal).toString(), QStringLiteral("着指"));
  // The first runner has none before it, so this button is off. SpeedButtonUp moves to the next
  // higher runner index, and the selection on the card follows.
  QVERIFY(!Find<QPushButton>(history, "SpeedButtonDown")->isEnabled());

  QTest::mouseClick(Find<QPushButton>(history, "SpeedButtonUp"), Qt::LeftButton);
  QCOMPARE(history->windowTitle(), QStringLiteral("5枠 2番 BRAVO"));
  QCOMPARE(m_card->SelectedRunner(), 1);
}

void ReviewWindowsTest::applyChangesTheCardsCells() {
  const QString lossBefore = m_card->ColumnText(1, 13);
  // Makes sure that there is a loss figure to lose. If it were empty or "0" from the start, the
  // comparison after applying would prove nothing.
  QVERIFY(!lossBefore.isEmpty());
  QVERIFY(lossBefore != QStringLiteral("0"));
  HorseHistoryWindow* history = OpenHistoryOfRunner(1);
  auto* grid = Find<QTableView>(history, "StringGrid1");
  ClickCell(grid, 0, 1);  // untick the newest run, the only one with a loss in the last year
  // The tick column holds "0" for an unticked run and "-1" for a ticked one.
  QCOMPARE(grid->model()->index(0, 1).data().toString(), QStringLiteral("0"));
  QCOMPARE(m_card->ColumnText(1, 13), lossBefore);  // nothing changes before "適用"

  QTest::mouseClick(Find<QPushButton>(history, "BitBtn1"), Qt::LeftButton);
  QCOMPARE(m_card->ColumnText(1, 13), QStringLiteral("0"));
  // Applying changes the runner in the card's own race data, not just the text in the cell.
  QCOMPARE(m_card->Race().Horses->at(0).Runs[0].UsePace, uint8_t{0});

  // The second button restores the default ticks and applies them at once: the card shows the old
  // figure without another click on BitBtn1.
  QTest::mouseClick(Find<QPushButton>(history, "BitBtn2"), Qt::LeftButton);
  QCOMPARE(m_card->ColumnText(1, 13), lossBefore);
  QCOMPARE(grid->model()->index(0, 1).data().toString(), QStringLiteral("-1"));
}

void ReviewWindowsTest::runDoubleClickOpensTheDevelopmentThatStepsToTheOldestRun() {
  HorseHistoryWindow* history = OpenHistoryOfRunner(1);
  QApplication::processEvents();  // the card keeps the line spans it walked
  const std::filesystem::path spans = LineSpansFileOf(m_fixture->context.DataDir, "2023");
  // Removed so that the check below proves the development window wrote the file. The events must
  // be processed first, or the card could write it afterwards and the check would pass for the
  // wrong reason.
  std::filesystem::remove(spans);
  DoubleClickCell(Find<QTableView>(history, "StringGrid1"), 0, 3);
  RaceDevelopmentWindow* development = history->Development();
  QVERIFY(development != nullptr);
  QCOMPARE(development->Race().RaceKey, std::string("2023122406050811"));
  const auto kept = LineSpansFile::Open(spans);  // those of the race's results file, walked again
  QVERIFY(kept.has_value() && !kept->All().empty());
  // The marks use the numbers of the past race. ALPHA is number 1 on the card but ran as number 3
  // here, which is also why it is found in model row 2.
  QCOMPARE(development->Marks().ThisHorse, 3);
  QCOMPARE(development->Marks().Winner, 1);
  auto* grid = Find<QTableView>(development, "StringGrid1");
  QCOMPARE(grid->model()->index(2, 2).data().toString(), QStringLiteral("ALPHA"));
  QVERIFY(Find<DevelopmentDiagrams>(development, "TenkaiDiagrams")->isVisibleTo(development));
  auto* older = Find<QPushButton>(development, "SpeedButtonUp");
  auto* newer = Find<QPushButton>(development, "SpeedButtonDown");
  QVERIFY(!newer->isEnabled());

  // PickRow counts from 1, and 0 takes the mark away again.
  development->PickRow(2);  // the second horse
  QCOMPARE(development->Marks().Picked, 2);
  development->PickRow(0);
  QCOMPARE(development->Marks().Picked, 0);

  while (older->isEnabled()) QTest::mouseClick(older, Qt::LeftButton);
  // The loop above ends just because the button is switched off at the oldest run. With five runs
  // that is index 4, and the history window's selection has moved along with it.
  QCOMPARE(development->RunIndex(), 4);
  QCOMPARE(history->SelectedRun(), 4);
  QCOMPARE(development->Race().RaceKey, std::string("2023011703010402"));
  QVERIFY(newer->isEnabled());
  QCOMPARE(Find<QLabel>(development, "EditCourse")->text(), QStringLiteral("福島ダ(右)1150"));
}

void ReviewWindowsTest::developmentClosesWithItsHistory() {
  HorseHistoryWindow* history = OpenHistoryOfRunner(1);
  DoubleClickCell(Find<QTableView>(history, "StringGrid1"), 1, 4);  // the run abroad
  // The window is deleted some time after it is closed. A QPointer turns null when that happens,
  // where a plain pointer would dangle.
  QPointer<RaceDevelopmentWindow> development = history->Development();
  QVERIFY(development);
  QVERIFY(!Find<QPushButton>(development, "SpeedButton4")->isEnabled());
  // The card, the history and the development are open at this point.
  QVERIFY(m_main->Context().OpenChildWindows >= 3);
  Find<QToolButton>(history, "SpeedButtonExit")->click();
  // Deletion waits for the event loop, so the check is repeated until it holds or times out.
  QTRY_VERIFY(development.isNull());
  QCOMPARE(m_main->Context().OpenChildWindows, 1);  // the card
}

void ReviewWindowsTest::viewsOpenInSightAndHandBackTheWindowTheUserCameFrom() {
  QMdiArea* area = m_main->MdiArea();
  auto* cardFrame = qobject_cast<QMdiSubWindow*>(m_card->parentWidget());
  HorseHistoryWindow* history = OpenHistoryOfRunner(1);
  auto* historyFrame = qobject_cast<QMdiSubWindow*>(history->parentWidget());
  QVERIFY(area->viewport()->rect().contains(historyFrame->geometry()));
  DoubleClickCell(Find<QTableView>(history, "StringGrid1"), 0, 3);
  QPointer<RaceDevelopmentWindow> development = history->Development();
  QVERIFY(development);
  // A newly opened development must be the active window and not stay behind its history.
  QCOMPARE(area->activeSubWindow(), development->parentWidget());
  // The four diagrams (500 x 400) lie wholly in their scroll area, finish lines and all.
  auto* scroll = Find<QScrollArea>(development, "ScrollBox1");
  QVERIFY(scroll->viewport()->rect().contains(QRect(QPoint(0, 0), QSize(500, 400))));
  QVERIFY(!scroll->horizontalScrollBar()->isVisible());
  QVERIFY(!scroll->verticalScrollBar()->isVisible());

  development->parentWidget()->close();
  QTRY_VERIFY(development.isNull());
  // Closing the development must return to the history it was opened from, not to whichever window
  // comes next in the area.
  QTRY_COMPARE(area->activeSubWindow(), historyFrame);
  // Switching to the card and back changes the order in which the windows were last active, so the
  // return to the card is also tested after the user has moved around.
  area->setActiveSubWindow(cardFrame);  // the user goes on from the card, and back
  area->setActiveSubWindow(historyFrame);
  Find<QToolButton>(history, "SpeedButtonExit")->click();
  // Waits until the history's frame has left the area, since until then it could still be the
  // active one.
  QTRY_COMPARE(area->subWindowList().size(), qsizetype{1});
  QTRY_COMPARE(area->activeSubWindow(), cardFrame);
}

void ReviewWindowsTest::furlongTitleDoubleClicksCycleTheModes() {
  auto* box = m_main->findChild<FurlongChartBox*>();
  QVERIFY(box != nullptr);
  // The card's pace column opens the chart modally in the card's mode (New).
  QString shownTitle;
  // The double-click below does not return while the modal chart is open. The timer is set
  // beforehand so that it fires inside the chart's event loop, notes the title and closes the
  // chart; without it the test would hang. The title stays empty if the chart is not visible by
  // then.
  QTimer::singleShot(0, box, [box, &shownTitle] {
    shownTitle = box->isVisible() ? box->windowTitle() : QString();
    box->accept();
  });
  auto* grid = m_card->findChild<RaceCardGrid*>();
  QTest::mouseDClick(grid, Qt::LeftButton, {}, RaceCardGrid::CellRect(1, 8).center());
  QCOMPARE(shownTitle, QStringLiteral("分布図（最新）"));

  box->SetRace(m_card->Race(), 1);
  QCOMPARE(box->windowTitle(), QStringLiteral("分布図（最高）"));
  // Three steps lead from mode 1 through 2 and 0 back to 1. The point (100, 10) lies on the title.
  for (int i = 0; i < 3; ++i) QTest::mouseDClick(box, Qt::LeftButton, {}, QPoint(100, 10));
  QCOMPARE(box->Mode(), 1);
  QTest::mouseDClick(box, Qt::LeftButton, {}, QPoint(100, 10));
  QCOMPARE(box->windowTitle(), QStringLiteral("分布図（平均）"));
  QTest::mouseDClick(box, Qt::LeftButton, {}, QPoint(100, 200));  // not on the title
  QCOMPARE(box->Mode(), 2);
  QCOMPARE(box->RunnerLabel(0)->text(), QStringLiteral("①"));
  QVERIFY(box->RunnerLabel(0)->toolTip().startsWith(QStringLiteral("1枠1番\nALPHA")));
  // Labels count from 0 and the race has three runners, so the fourth label has nobody to show.
  QVERIFY(box->RunnerLabel(3)->isHidden());
}

// Supplies main with a QApplication, which the widgets need. The moc file is included below
// because the class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(ReviewWindowsTest)
#include "ReviewWindowsTest.moc"
