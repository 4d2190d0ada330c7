// The meeting selection and the meeting window wired together: choose a day in
// MeetingSelectionDialog, open MeetingWindow on it, step between days, double-click a race and
// close the window.

#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

#include "meetings/MeetingStoreFixture.h"
#include "meetings/ui/MeetingSelectionDialog.h"
#include "meetings/ui/MeetingWindow.h"
#include "support/FixedClock.h"

using namespace kv;
using namespace Qt::StringLiterals;
using meetings_test::FixtureStore;
using meetings_test::RaceId;

// Qt Test runs initTestCase once and then the slots in the order declared here. The store is
// filled once and only read afterwards, but m_context carries over from slot to slot: the day
// chosen in chosenDayOpensWithItsCourseColumns is still current when cancelChangesNothing starts.
class MeetingWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void yearBoxOffersOnlyYearsWithDays();
  void yearBoxFollowsTheClock_data();
  void yearBoxFollowsTheClock();
  void chosenDayOpensWithItsCourseColumns();
  void cancelChangesNothing();
  void emptyYearSaysWhyAndWhereTheOlderYearsAre();

 private:
  static void DoubleClickCell(QTableWidget* grid, int row, int column);
  // A missing child ends the whole run through qFatal, so callers use the result without a null
  // check. Names must match the object names set in the windows.
  template <class T>
  static T* Find(QObject* parent, const char* name) {
    T* child = parent->findChild<T*>(QString::fromLatin1(name));
    if (child == nullptr) qFatal("no child %s", name);
    return child;
  }

  FixtureStore m_store;
  // The dialog writes the chosen day here and the meeting window reads it from here, which is how
  // the two are wired without knowing each other.
  ProgramContext m_context;
};

void MeetingWindowTest::initTestCase() {
  // 13 July 2019: 福島 alone. 20 July 2019: 福島, 中京 and 函館. 2018: one day. 2017: none.
  for (int race = 1; race <= 12; ++race) {
    m_store.ResultRace({RaceId{"20190713", 3, 2, 5, race}, '1'});
    // Race 11 of 福島 is the only race given a name.
    m_store.ResultRace({RaceId{"20190720", 3, 2, 7, race}, '1', race == 11 ? "福島テレビ" : ""});
    m_store.ResultRace({RaceId{"20190720", 7, 2, 7, race}, '1'});
  }
  m_store.ResultRace({RaceId{"20190720", 2, 2, 1, 1}, '1'});  // 函館 ran only one race
  m_store.ResultRace({RaceId{"20181201", 5, 5, 1, 1}, '1'});
  // The only runner in the store. It makes race 11 of 福島 load one horse, and its absence elsewhere
  // produces the unreadable-file message checked later.
  m_store.ResultRunner({RaceId{"20190720", 3, 2, 7, 11}, 1});
  m_context.DataDir = m_store.DataDir();
}

void MeetingWindowTest::yearBoxOffersOnlyYearsWithDays() {
  MeetingSelectionDialog dialog(m_context, 2020, nullptr);  // 2020 has no day yet: base year 2019
  auto* years = Find<QComboBox>(&dialog, "ComboBox1");
  // Only 2019 and 2018 hold days, so 2017 gets no entry even though it lies next to them.
  QCOMPARE(years->count(), 2);
  QCOMPARE(years->itemText(0), QStringLiteral("2019"));
  QCOMPARE(years->itemText(1), QStringLiteral("2018"));
  QCOMPARE(years->currentIndex(), 0);
  auto* grid = Find<QTableWidget>(&dialog, "StringGrid1");
  QCOMPARE(grid->rowCount(), 2);
  QCOMPARE(dialog.Days().front().substr(0, 8), std::string("20190720"));  // newest first
  years->setCurrentIndex(1);
  // Changing the year refills both the grid and Days(), which have to stay in step because a grid
  // row is used as the position of its day.
  QCOMPARE(grid->rowCount(), 1);
  QCOMPARE(dialog.Days().front().substr(0, 8), std::string("20181201"));
}

void MeetingWindowTest::yearBoxFollowsTheClock_data() {
  QTest::addColumn<QDate>("today");
  QTest::addColumn<QStringList>("years");
  QTest::addColumn<int>("rows");
  // The first entry is the base year: the clock's year if it has days, otherwise the year before,
  // even when that one is empty. So 2040 offers 2039 with no rows, followed by the years that have
  // days. The last column is the row count on opening.
  QTest::newRow("a day of 2019") << QDate(2019, 7, 20) << QStringList{u"2019"_s, u"2018"_s} << 2;
  QTest::newRow("January 2020") << QDate(2020, 1, 4) << QStringList{u"2019"_s, u"2018"_s} << 2;
  QTest::newRow("New Year 2021") << QDate(2021, 1, 1)
                                 << QStringList{u"2020"_s, u"2019"_s, u"2018"_s} << 0;
  QTest::newRow("2040") << QDate(2040, 6, 15) << QStringList{u"2039"_s, u"2019"_s, u"2018"_s} << 0;
}

// The dialog made without a year reads the process's clock. The year box has the focus when the
// dialog opens, so that the arrow keys choose the year (the demo relies on it).
void MeetingWindowTest::yearBoxFollowsTheClock() {
  QFETCH(QDate, today);
  QFETCH(QStringList, years);
  QFETCH(int, rows);
  // The clock must be fixed before the dialog is built, because the constructor without a year
  // asks it for the date.
  const FixedClock clock(today.year(), today.month(), today.day(), 0, 0);
  MeetingSelectionDialog dialog(m_context, nullptr);
  auto* box = Find<QComboBox>(&dialog, "ComboBox1");
  QStringList offered;
  for (int i = 0; i < box->count(); ++i) offered << box->itemText(i);
  QCOMPARE(offered, years);
  auto* grid = Find<QTableWidget>(&dialog, "StringGrid1");
  QCOMPARE(grid->rowCount(), rows);

  dialog.show();
  // No widget has the application's focus until its window is active, so the focus check has to
  // wait for that.
  QVERIFY(QTest::qWaitForWindowActive(&dialog));
  QCOMPARE(QApplication::focusWidget(), box);
  // The second entry has days in all four data rows, for instance 2019 when the clock says 2021,
  // so the grid must fill whatever the first year showed.
  QTest::keyClick(box, Qt::Key_Down);
  QCOMPARE(box->currentIndex(), 1);
  QCOMPARE(grid->rowCount(), static_cast<int>(dialog.Days().size()));
  QVERIFY(grid->rowCount() > 0);
}

void MeetingWindowTest::chosenDayOpensWithItsCourseColumns() {
  MeetingSelectionDialog dialog(m_context, 2019, nullptr);
  dialog.show();
  auto* rows = Find<QTableWidget>(&dialog, "StringGrid1");
  // Row 0 is the newest day. The double click accepts the dialog and makes that day the current
  // one in m_context.
  DoubleClickCell(rows, 0, 0);
  QCOMPARE(dialog.result(), int(QDialog::Accepted));
  // A reference, so it would follow any later change of the current day.
  const MeetingDay& day = m_context.CurrentMeetingDay;
  QCOMPARE(day.Date, std::string("20190720"));
  QCOMPARE(day.ListPos, 0);
  // Position and length count the days of the chosen year, here 20190720 and 20190713. They decide
  // which step buttons are enabled.
  QCOMPARE(day.ListLength, 2);

  QMdiArea area;
  area.resize(900, 600);
  area.show();
  auto* window = new MeetingWindow(m_context, nullptr);
  // The spies are connected before ShowIn, since opening already emits the opened, child-count and
  // status signals that are counted below.
  QSignalSpy opened(window, &MeetingWindow::meetingWindowOpened);
  QSignalSpy closed(window, &MeetingWindow::meetingWindowClosed);
  QSignalSpy children(window, &MeetingWindow::childWindowsChanged);
  QSignalSpy races(window, &MeetingWindow::raceActivated);
  QSignalSpy status(window, &MeetingWindow::statusTextChanged);
  QMdiSubWindow* sub = window->ShowIn(&area);
  QCOMPARE(opened.count(), 1);
  // takeFirst removes the entry, so the later takeLast can only see a count announced after
  // opening.
  QCOMPARE(children.takeFirst().at(0).toInt(), 1);
  QCOMPARE(m_context.OpenChildWindows, 1);
  QCOMPARE(sub->pos(), QPoint(0, 0));
  QCOMPARE(window->windowTitle(), QStringLiteral("2019年7月20日（土）"));

  auto* grid = Find<QTableWidget>(window, "RaceGrid");
  auto* prev = Find<QPushButton>(window, "PrevBtn");
  auto* next = Find<QPushButton>(window, "NextBtn");
  // One column for the race numbers plus one for each of the three courses. The rows stay at 12
  // although 函館 ran a single race.
  QCOMPARE(grid->columnCount(), 4);
  QCOMPARE(grid->rowCount(), 12);
  QCOMPARE(Find<QLabel>(window, "Heading1")->text(), QStringLiteral("福島2回7日目"));
  QCOMPARE(Find<QLabel>(window, "Heading2")->text(), QStringLiteral("中京2回7日目"));
  QCOMPARE(Find<QLabel>(window, "Heading3")->text(), QStringLiteral("函館2回1日目"));
  QVERIFY(Find<QLabel>(window, "Heading3")->isVisible());
  // The window is sized to its content: 25 + 3 * 210 + 2 = 657 wide here, and 237 once a day with
  // one course is shown.
  QCOMPARE(window->width(), 25 + 3 * 210 + 2);
  QCOMPARE(window->height(), 75 + 12 * 20 + 2);
  QVERIFY(!next->isEnabled());  // the newest day of the year
  QVERIFY(prev->isEnabled());
  // Races is indexed from 0, so [10] is race 11, the one that has a stored runner.
  QCOMPARE(m_context.CurrentMeetingDay.Courses[0].Races[10].Horses->size(), size_t(1));
  // No runner of 中京 or 函館 was stored: the day opens and the status text names their files.
  QCOMPARE(window->StatusText(),
           QStringLiteral("ファイルを読み込めません: S_DATA/2019/SU201972.dat, "
                          "S_DATA/2019/SU201922.dat"));

  // The signal carries a course index from 0 and a race number from 1: column 1 and row 10 become
  // 0 and 11. LastColumn and LastRow keep the raw grid position instead.
  DoubleClickCell(grid, 10, 1);
  QCOMPARE(races.count(), 1);
  QCOMPARE(races.at(0).at(0).toInt(), 0);
  QCOMPARE(races.at(0).at(1).toInt(), 11);
  QCOMPARE(window->LastColumn(), 1);
  QCOMPARE(window->LastRow(), 10);
  DoubleClickCell(grid, 5, 3);  // 函館 ran no race 6: nothing to open
  DoubleClickCell(grid, 5, 0);  // the race-number column
  QCOMPARE(races.count(), 1);

  // Without the tick the batch button is drawn in the colour of disabled text. The test reads the
  // button's Active palette group, so it checks the colour given to the button and not its enabled
  // state.
  window->SetCsvTicked(false);
  auto* batch = Find<QPushButton>(window, "BatchBtn");
  QCOMPARE(batch->palette().color(QPalette::Active, QPalette::ButtonText),
           window->palette().color(QPalette::Disabled, QPalette::WindowText));
  window->SetCsvTicked(true);
  QCOMPARE(batch->palette().color(QPalette::Active, QPalette::ButtonText),
           window->palette().color(QPalette::Active, QPalette::WindowText));

  // Stepping reuses the same window: the columns, headings and width have to shrink from three
  // courses to one, and grow back on the next step.
  QTest::mouseClick(prev, Qt::LeftButton);  // the older day: one course
  QCOMPARE(m_context.CurrentMeetingDay.Date, std::string("20190713"));
  QCOMPARE(grid->columnCount(), 2);
  QVERIFY(Find<QLabel>(window, "Heading1")->isVisible());
  QVERIFY(!Find<QLabel>(window, "Heading2")->isVisible());
  QCOMPARE(window->width(), 25 + 210 + 2);
  QVERIFY(!prev->isEnabled());  // the oldest day of the year
  QVERIFY(next->isEnabled());
  // The previous block across the gap to December 2018.
  QCOMPARE(m_context.PrevWeekDays.Lines(), std::vector<std::string>{"20181201"});
  QCOMPARE(m_context.PrevWeekDayCount, 1);
  QTest::mouseClick(next, Qt::LeftButton);
  QCOMPARE(grid->columnCount(), 4);
  // The block before 20190720 is the single day 20190713, because no other day adjoins it.
  QCOMPARE(m_context.PrevWeekDays.Lines(), std::vector<std::string>{"20190713"});
  QCOMPARE(status.count(), 3);  // one per day shown

  QTest::mouseClick(Find<QToolButton>(window, "ExitBtn"), Qt::LeftButton);
  QCOMPARE(closed.count(), 1);
  // The count has gone back to 0, which is what the rest of the program sees in OpenChildWindows
  // as well.
  QCOMPARE(children.takeLast().at(0).toInt(), 0);
  QCOMPARE(m_context.OpenChildWindows, 0);
  // The sub-window may leave the area only after further events, so this polls while the event
  // loop runs.
  QTRY_VERIFY(area.subWindowList().isEmpty());
}

void MeetingWindowTest::cancelChangesNothing() {
  const std::string before = m_context.CurrentMeetingDay.Line;
  MeetingSelectionDialog dialog(m_context, 2019, nullptr);
  dialog.show();
  // Row 1 is 20190713, a different day from the current one, so a dialog that stored its selection
  // despite the cancel would be noticed.
  Find<QTableWidget>(&dialog, "StringGrid1")->setCurrentCell(1, 0);
  QTest::mouseClick(Find<QPushButton>(&dialog, "CancelBtn"), Qt::LeftButton);
  QCOMPARE(dialog.result(), int(QDialog::Rejected));
  QCOMPARE(m_context.CurrentMeetingDay.Line, before);
}

void MeetingWindowTest::emptyYearSaysWhyAndWhereTheOlderYearsAre() {
  // A store whose newest data is older than last year: the base year 2020 has no day.
  MeetingSelectionDialog dialog(m_context, 2021, nullptr);
  // The dialog has to be shown first, as isVisible is false for any child of a hidden window.
  dialog.show();
  auto* note = Find<QLabel>(&dialog, "EmptyNote");
  auto* ok = Find<QPushButton>(&dialog, "OKBtn");
  QCOMPARE(Find<QComboBox>(&dialog, "ComboBox1")->itemText(0), QStringLiteral("2020"));
  QVERIFY(note->isVisible());
  QCOMPARE(note->text(), QStringLiteral("2020年の開催データはありません。\n"
                                        "それより前の年は上の年の欄から選べます。"));
  QVERIFY(!ok->isEnabled());
  // Entry 1 is 2019, which has days: the note goes and OK becomes usable without reopening the
  // dialog.
  Find<QComboBox>(&dialog, "ComboBox1")->setCurrentIndex(1);
  QVERIFY(!note->isVisible());
  QVERIFY(ok->isEnabled());

  MeetingSelectionDialog before(m_context, 2009, nullptr);  // 2009 and 2008: nothing at all
  before.show();
  // With no older year to point to, the second sentence changes from choosing another year to
  // importing data.
  QCOMPARE(Find<QLabel>(&before, "EmptyNote")->text(),
           QStringLiteral("2008年の開催データはありません。\n"
                          "「Ｄａｔａ.Ｌａｂ取込み」でデータを取り込んでください。"));
  QVERIFY(!Find<QPushButton>(&before, "OKBtn")->isEnabled());
}

// visualRect gives viewport coordinates, so the events go to the viewport and not to the table.
// The rectangle comes from the model index, so a cell without an item can be clicked too. The
// plain click comes first, as it does when a user double-clicks.
void MeetingWindowTest::DoubleClickCell(QTableWidget* grid, int row, int column) {
  const QPoint centre = grid->visualRect(grid->model()->index(row, column)).center();
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, centre);
  QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, centre);
}

QTEST_MAIN(MeetingWindowTest)
#include "MeetingWindowTest.moc"
