// The race card as the user reaches it: a double click in the meeting window opens it, and its
// buttons, keys and double clicks move it between races and announce the windows it cannot open
// itself. A small store of two courses on one day, with one past run for the horse it shows.

#include <QAction>
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QWheelEvent>

#include "app/MainWindow.h"
#include "base/ui/Dialogs.h"
#include "card/CardCellStyle.h"
#include "card/ui/CardWindows.h"
#include "card/ui/RaceCardGrid.h"
#include "card/ui/RaceCardWindow.h"
#include "meetings/MeetingDay.h"
#include "meetings/MeetingLoad.h"
#include "meetings/MeetingStoreFixture.h"
#include "meetings/ui/MeetingWindow.h"
#include "meetings/ui/MeetingsInstall.h"
#include "platform/MappedFile.h"
#include "store/HorseIndex.h"
#include "store/LineSpansFile.h"
#include "store/OddsStore.h"
#include "store/StorePaths.h"

using namespace kv;
using meetings_test::FixtureStore;
using meetings_test::RaceId;
using meetings_test::RunnerSpec;

namespace {

// This horse runs in each 福島 race, in the earlier race and in the undrawn one, so any of those
// cards can look up its past run.
constexpr const char* kHorse = "2016100001";

template <class T>
T* Find(QObject* parent, const QString& name) {
  // Takes a QString because many of the buttons are found by Japanese object names. A missing
  // child ends the run, so callers need no null check.
  T* child = parent->findChild<T*>(name);
  if (child == nullptr) qFatal("no child %s", qPrintable(name));
  return child;
}

}  // namespace

// The store is filled once and shared by all tests, whereas init and cleanup give each test its
// own main window and card owner. What a test changes in the context is therefore gone for the
// next one, but files it leaves in the store are not.
class RaceCardWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void init();
  void cleanup();
  void opensFromTheMeetingWindowAndSteps();
  void arrowKeysAndWheelKeepTheOffsetWithinBounds();
  void newcomerRaceRefusesAllButTheJockeyHeader();
  void jumpRaceHasNoLossesAndNoPrediction();
  void undrawnRaceIgnoresHeaderAndPaceClicks();
  void newestOpenCardIsTheCurrentOne();
  void cardsOpenAtExitGoWithTheirOwner();
  void oddsReplaceTheTrainersUntilTrainersArePressed();
  void cellsAreTheGridTheCliPrints();
  void aCardKeepsTheLineSpansItWalkedForTheNextStart();

 private:
  // The course index counts from 0 and the race number from 1, so (0, 12) is the last race of the
  // first course.
  RaceCardWindow* Open(const char* dayLine, int courseIndex, int raceNo);
  // Row 0 is the header and row n the n-th runner.
  void DoubleClick(RaceCardWindow* card, int row, int column);
  // Double-clicks a cell that answers with the caution box; returns the box's message.
  QString CautionOf(RaceCardWindow* card, int row, int column);

  QTemporaryDir m_home;
  FixtureStore m_store;
  // Declared before m_cards so that it is destroyed after it: the card owner is built on this
  // window and uses it until its own end.
  std::unique_ptr<MainWindow> m_main;
  std::unique_ptr<CardWindows> m_cards;
};

void RaceCardWindowTest::initTestCase() {
  for (int race = 1; race <= 12; ++race) {
    // The race number selects the kind of race: 1 is a newcomer race, 12 a jump race on track 54,
    // and 2 to 11 are ordinary flat races on turf. The tests choose their race by this.
    const char* cls = race == 1 ? "701" : "005";
    const char* track = race == 12 ? "54" : "17";
    m_store.ResultRace({RaceId{"20190720", 3, 2, 7, race}, '1', "", track, "1800", "13", cls});
    m_store.ResultRace({RaceId{"20190720", 7, 2, 7, race}, '1'});
    // 福島 has two runners in each race and 中京 one, so moving between the courses shows whether old
    // rows are cleared.
    m_store.ResultRunner({RaceId{"20190720", 3, 2, 7, race}, 1, 3, kHorse});
    m_store.ResultRunner({RaceId{"20190720", 3, 2, 7, race}, 2, 4, "2016100002"});
    m_store.ResultRunner({RaceId{"20190720", 7, 2, 7, race}, 1, 1, "2016100003"});
  }
  // The horse's one earlier run, a week before, reached through the horse index.
  const RaceId earlier{"20190713", 3, 2, 5, 1};
  m_store.ResultRace({earlier});
  // The same record is stored in the results file and entered in the horse index, so the index
  // entry leads to a line that exists.
  const std::string run = meetings_test::RunnerRecord(RunnerSpec{earlier, 1, 3, kHorse});
  m_store.ResultRunner(RunnerSpec{earlier, 1, 3, kHorse});
  const auto pair = HorseIndexName(m_store.DataDir(), kHorse);
  // The folder has to exist before the index can write its file for this horse.
  MakeFolders(pair->parent_path());
  HorseIndex(m_store.DataDir()).AddHorseRun(run, *pair);
  // Odds of 中京's first race announced at 14:35: horse 1 at 2.9, place 1.1-1.5.
  meetings_test::Record odds("O1", 962);
  // The key is the date 20190720 followed by 07, 02, 07 and 01, the same numbers as the RaceId of
  // 中京's first race. The time 07201435 is what the status text later shows as 14:35.
  odds.Set(12, "2019072007020701").Set(28, "07201435");
  odds.Set(44, "01").Set(46, "0029").Set(268, "01").Set(270, "0011").Set(274, "0015");
  NoProgress quiet;
  // The card reads odds from the store, so they must be written before any card is opened. No
  // other race gets odds.
  StoreOdds(m_store.DataDir(), odds.Bytes(), quiet);
  // Runners announced, numbers not yet drawn.
  const RaceId undrawn{"20190727", 3, 2, 9, 1, '1'};
  // Stored as entries and not as results, with both runner numbers 0; this is what makes the card
  // treat the race as undrawn.
  m_store.EntryRace({undrawn});
  m_store.EntryRunner({undrawn, 0, 0, kHorse});
  m_store.EntryRunner({undrawn, 0, 0, "2016100002"});
}

void RaceCardWindowTest::init() {
  const std::filesystem::path root = m_home.path().toStdString();
  // Settings stay in memory and documents go under the temporary home, so a run neither reads nor
  // changes the user's own.
  m_main = std::make_unique<MainWindow>(std::make_unique<MemorySettingsStore>(), root / "Documents",
                                        m_store.DataDir());
  m_main->resize(1000, 700);
  m_main->show();
  m_cards = std::make_unique<CardWindows>(*m_main);
  ProgramContext& context = m_main->Context();
  // A parameter list is needed for the header clicks: with an empty one they are refused for a
  // drawn race, whatever the kind of race.
  context.ParamList.Add("1=0");
  context.PrevWeekDays.Add("20190713");
}

void RaceCardWindowTest::cleanup() {
  // The order matters. The sub-windows close while the card owner still exists to hear of it, then
  // the owner goes, then the main window it refers to. A test may already have reset m_cards;
  // resetting it again does nothing.
  m_main->MdiArea()->closeAllSubWindows();
  m_cards.reset();
  m_main.reset();
}

RaceCardWindow* RaceCardWindowTest::Open(const char* dayLine, int courseIndex, int raceNo) {
  MeetingDay& day = m_main->Context().CurrentMeetingDay;
  // Starting from an empty day keeps courses and races of an earlier call from surviving. The line
  // must be set before ParseMeetingDay, which reads it, and the courses must be known before
  // LoadMeetingDay fills them.
  day = MeetingDay{};
  day.Line = dayLine;
  ParseMeetingDay(day);
  LoadMeetingDay(m_main->Context().DataDir, day);
  return m_cards->Open(courseIndex, raceNo);
}

void RaceCardWindowTest::DoubleClick(RaceCardWindow* card, int row, int column) {
  auto* grid = Find<RaceCardGrid>(card, QStringLiteral("SyutubaGrid"));
  // The grid draws its own cells and has no viewport, so CellRect is already in the coordinates of
  // the widget that receives the click.
  const QPoint centre = RaceCardGrid::CellRect(row, column).center();
  QTest::mouseClick(grid, Qt::LeftButton, {}, centre);
  QTest::mouseDClick(grid, Qt::LeftButton, {}, centre);
}

QString RaceCardWindowTest::CautionOf(RaceCardWindow* card, int row, int column) {
  QString message;
  CautionBox* box = m_main->CautionBox();
  // Queued before the click because the caution box holds up DoubleClick until it is answered. The
  // timer fires inside the box's event loop, copies the message and closes the box, and only then
  // does the click return.
  QTimer::singleShot(0, box, [box, &message] {
    message = box->Message();
    box->accept();
  });
  DoubleClick(card, row, column);
  return message;
}

void RaceCardWindowTest::opensFromTheMeetingWindowAndSteps() {
  MeetingDay& day = m_main->Context().CurrentMeetingDay;
  day.Line = "2019072012327727000";
  // The day is only parsed here, unlike in Open, so the windows under test have to get the races
  // loaded themselves.
  ParseMeetingDay(day);
  auto* meeting = new MeetingWindow(m_main->Context(), nullptr);
  // Without this connection a double click in the meeting window would only emit its signal and no
  // card would open.
  ConnectRaceCards(*meeting, *m_cards);
  meeting->ShowIn(m_main->MdiArea());
  auto* races = Find<QTableWidget>(meeting, QStringLiteral("RaceGrid"));
  const QRect cell = races->visualItemRect(races->item(0, 1));
  QTest::mouseClick(races->viewport(), Qt::LeftButton, {}, cell.center());
  QTest::mouseDClick(races->viewport(), Qt::LeftButton, {}, cell.center());

  RaceCardWindow* card = m_cards->Current();
  QVERIFY(card != nullptr);
  // The card counts the other way round from Open: course slots start at 1 and race indexes at 0.
  QCOMPARE(card->CourseSlot(), 1);
  QCOMPARE(card->RaceIndex(), 0);
  QCOMPARE(card->windowTitle(), QStringLiteral("2019福島2回7日1Ｒ "));
  QCOMPARE(card->ColumnText(1, 1), QStringLiteral("1"));
  QCOMPARE(card->ColumnText(1, 2), QStringLiteral("テスト"));
  QCOMPARE(card->ColumnText(1, 6), QStringLiteral("1"));  // one week since its earlier run
  QCOMPARE(card->ColumnText(1, 17), QStringLiteral("1"));
  QCOMPARE(m_main->StatusText2(), QStringLiteral("福島 芝1800  新馬"));
  // The meeting window and the card each count as one child.
  QCOMPARE(m_main->Context().OpenChildWindows, 2);
  // Laid out to the pixel: a maximised frame would leave the card floating in empty bands.
  QVERIFY(!(card->parentWidget()->windowFlags() & Qt::WindowMaximizeButtonHint));
  QVERIFY(card->parentWidget()->windowFlags() & Qt::WindowCloseButtonHint);

  auto* prevRace = Find<QPushButton>(card, QStringLiteral("前のレース"));
  auto* nextRace = Find<QPushButton>(card, QStringLiteral("次のレース"));
  auto* prevCourse = Find<QToolButton>(card, QStringLiteral("PrevCourse"));
  auto* nextCourse = Find<QToolButton>(card, QStringLiteral("NextCourse"));
  // The first race of the first course has nothing before it, so both backward buttons are off.
  QVERIFY(!prevRace->isEnabled());
  QVERIFY(!prevCourse->isEnabled());
  QVERIFY(nextRace->isEnabled());
  QVERIFY(nextCourse->isEnabled());

  // Created after the card has opened, so it counts only the three steps below.
  QSignalSpy moved(m_cards.get(), &CardWindows::CardMoved);
  QTest::mouseClick(nextCourse, Qt::LeftButton);
  QCOMPARE(card->CourseSlot(), 2);
  QCOMPARE(card->windowTitle(), QStringLiteral("2019中京2回7日1Ｒ "));
  QCOMPARE(card->ColumnText(2, 2), QString());  // 中京 ran one runner
  QVERIFY(prevCourse->isEnabled());
  QVERIFY(!nextCourse->isEnabled());
  // Races run on across courses: one back from 中京's race 1 is 福島's race 12, index 11, and the next
  // step forward returns to 中京.
  QTest::mouseClick(prevRace, Qt::LeftButton);  // back across the course: 福島's last race
  QCOMPARE(card->CourseSlot(), 1);
  QCOMPARE(card->RaceIndex(), 11);
  QTest::mouseClick(nextRace, Qt::LeftButton);
  QCOMPARE(card->CourseSlot(), 2);
  QCOMPARE(card->RaceIndex(), 0);
  QCOMPARE(moved.count(), 3);

  // The frame is closed, as the user would do it. The card takes its status text along, and one
  // child is left.
  card->parentWidget()->close();
  QCOMPARE(m_cards->Current(), nullptr);
  QCOMPARE(m_main->StatusText2(), QString());
  QCOMPARE(m_main->Context().OpenChildWindows, 1);
  // The meeting window is still open, and choosing another day stays disabled until no child
  // window remains.
  QVERIFY(!m_main->ToolButton(QStringLiteral("ButtonRead"))->isEnabled());
}

void RaceCardWindowTest::arrowKeysAndWheelKeepTheOffsetWithinBounds() {
  RaceCardWindow* card = Open("2019072012327727000", 0, 2);
  auto* grid = Find<RaceCardGrid>(card, QStringLiteral("SyutubaGrid"));
  // Twelve presses against a limit of 10: the surplus is dropped, so the first Down already lowers
  // the offset.
  for (int i = 0; i < 12; ++i) QTest::keyClick(grid, Qt::Key_Up);
  QCOMPARE(card->HighlightOffset(), 10);
  // These keys go to the main window, not the card, and still count: 10 - 3 = 7.
  for (int i = 0; i < 3; ++i) QTest::keyClick(m_main.get(), Qt::Key_Down);  // any window
  QCOMPARE(card->HighlightOffset(), 7);
  auto wheel = [grid](int delta) {
    QWheelEvent event(QPointF(5, 5), grid->mapToGlobal(QPointF(5, 5)), {}, QPoint(0, delta),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(grid, &event);
  };
  // A positive delta lowers the offset as the Down key does, from 7 to 6; the two negative ones
  // then raise it to 8.
  wheel(120);  // away from the user
  QCOMPARE(card->HighlightOffset(), 6);
  wheel(-120);
  wheel(-120);
  QCOMPARE(card->HighlightOffset(), 8);
  // Twelve presses from 8 stop at the lower limit 0.
  for (int i = 0; i < 12; ++i) QTest::keyClick(grid, Qt::Key_Down);
  QCOMPARE(card->HighlightOffset(), 0);

  QWidget blocker;
  // While a registered widget is visible the keys leave the offset alone. Only visibility counts,
  // so hiding it is enough to bring the keys back.
  m_cards->AddHighlightBlocker(&blocker);
  blocker.show();
  QTest::keyClick(grid, Qt::Key_Up);
  QCOMPARE(card->HighlightOffset(), 0);
  blocker.hide();
  QTest::keyClick(grid, Qt::Key_Up);
  QCOMPARE(card->HighlightOffset(), 1);
  QTest::mouseClick(Find<QPushButton>(card, QStringLiteral("次のレース")), Qt::LeftButton);
  QCOMPARE(card->HighlightOffset(), 0);  // every move starts afresh
}

void RaceCardWindowTest::newcomerRaceRefusesAllButTheJockeyHeader() {
  RaceCardWindow* card = Open("2019072012327727000", 0, 1);
  QSignalSpy rates(m_cards.get(), &CardWindows::RateWindowRequested);
  // Column 3 of the header is the one header click a newcomer race accepts, and the signal passes
  // that column on.
  DoubleClick(card, 0, 3);
  QCOMPARE(rates.count(), 1);
  QCOMPARE(rates.at(0).at(1).toInt(), 3);
  QCOMPARE(card->RateColumn(), 3);
  // The texts handed to the rate window start with the column heading.
  QCOMPARE(card->RateColumnTexts(3).at(0), QStringLiteral("騎乗数"));
  QCOMPARE(card->RateColumnTexts(3).size(), 19);
  // Both a header cell and a runner's cell are refused with the same message.
  QCOMPARE(CautionOf(card, 0, 9), QStringLiteral("この機能は新馬戦には対応していません。"));
  QCOMPARE(CautionOf(card, 1, 8), QStringLiteral("この機能は新馬戦には対応していません。"));
  // Still 1: a refused click shows the box and sends no request.
  QCOMPARE(rates.count(), 1);

  QSignalSpy history(m_cards.get(), &CardWindows::HorseHistoryRequested);
  // The horse's name is not covered by the refusal. Row 2 is the second runner, announced as index
  // 1 because the header takes row 0.
  DoubleClick(card, 2, 2);
  QCOMPARE(history.count(), 1);
  QCOMPARE(history.at(0).at(1).toInt(), 1);
  QCOMPARE(card->SelectedRunner(), 1);
}

void RaceCardWindowTest::jumpRaceHasNoLossesAndNoPrediction() {
  // The flat race serves as the contrast: the same horse with the same past has a value in column
  // 13 here and none in the jump race.
  RaceCardWindow* flat = Open("2019072012327727000", 0, 2);
  QCOMPARE(flat->ColumnText(1, 13), QStringLiteral("0"));  // the earlier run had no positions
  QVERIFY(Find<QPushButton>(flat, QStringLiteral("予想"))->isEnabled());
  RaceCardWindow* jump = Open("2019072012327727000", 0, 12);
  QCOMPARE(jump->ColumnText(0, 13), QStringLiteral("ロス"));
  // The headings stay and only the values of columns 13 to 16 are left out; column 11, checked
  // next, still has its value.
  for (int column = 13; column <= 16; ++column) QCOMPARE(jump->ColumnText(1, column), QString());
  QCOMPARE(jump->ColumnText(1, 11), QStringLiteral("0"));
  QVERIFY(!Find<QPushButton>(jump, QStringLiteral("予想"))->isEnabled());
  // The jockey header, which even a newcomer race accepts, is refused for a jump race with a
  // message of its own.
  QCOMPARE(CautionOf(jump, 0, 3), QStringLiteral("この機能は障害レースには対応していません。"));
}

void RaceCardWindowTest::undrawnRaceIgnoresHeaderAndPaceClicks() {
  m_main->Context().ParamList.Clear();  // would refuse header clicks of a drawn race
  RaceCardWindow* card = Open("2019072715329000000", 0, 1);
  QVERIFY(!card->NumbersFixed());
  // The number cell shows 0 for a runner without a number, but the row is still filled in for both
  // horses.
  QCOMPARE(card->ColumnText(1, 1), QStringLiteral("0"));
  QCOMPARE(card->ColumnText(2, 2), QStringLiteral("テスト"));
  QVERIFY(!Find<QPushButton>(card, QStringLiteral("オッズ"))->isEnabled());
  // Odds cannot be chosen without numbers, so the trainer column is the one selected.
  QVERIFY(Find<QPushButton>(card, QStringLiteral("調教師"))->isChecked());
  QVERIFY(Find<QPushButton>(card, QStringLiteral("速報"))->isEnabled());
  QSignalSpy rates(m_cards.get(), &CardWindows::RateWindowRequested);
  QSignalSpy chart(m_cards.get(), &CardWindows::FurlongChartRequested);
  bool cautioned = false;
  // A trap for a box that should not come: if one opened, the timer would record it and close it,
  // and the test would fail instead of hanging.
  QTimer::singleShot(0, m_main->CautionBox(), [&] {
    cautioned = m_main->CautionBox()->isVisible();
    m_main->CautionBox()->accept();
  });
  DoubleClick(card, 0, 9);
  DoubleClick(card, 0, 3);
  DoubleClick(card, 1, 8);
  // When no box opens, no nested event loop has run, so the timer gets its turn here, before the
  // result is read.
  QTest::qWait(1);
  QVERIFY(!cautioned);
  QCOMPARE(rates.count(), 0);
  QCOMPARE(chart.count(), 0);

  // "速報" before the results: the payout flash shows what the open answered.
  QDialog* flash = m_main->findChild<QDialog*>(QStringLiteral("THaraiBox"));
  QVERIFY(flash != nullptr);
  bool shown = false;
  // The flash holds up the button click until it is closed, so the answer has to be queued first.
  QTimer::singleShot(0, flash, [&] {
    shown = flash->isVisible();
    flash->accept();
  });
  QTest::mouseClick(Find<QPushButton>(card, QStringLiteral("速報")), Qt::LeftButton);
  QVERIFY(shown);
  // The key joins the date 20190727 with 03, 02, 09 and 01, the numbers of the undrawn RaceId,
  // each padded to two digits.
  QCOMPARE(card->Flash().FlashKey, std::string("2019072703020901"));
  QVERIFY(card->Flash().FlashOpenResult != 0);  // no JV-Link source is set up here
}

void RaceCardWindowTest::newestOpenCardIsTheCurrentOne() {
  QSignalSpy current(m_cards.get(), &CardWindows::CurrentCardChanged);
  RaceCardWindow* first = Open("2019072012327727000", 0, 2);
  // Goes straight to the card owner, so the day loaded for the first card stays the current one.
  RaceCardWindow* second = m_cards->Open(1, 3);
  QCOMPARE(m_cards->Current(), second);
  // One signal for each card opened.
  QCOMPARE(current.count(), 2);
  QCOMPARE(m_main->Context().OpenChildWindows, 2);
  QSignalSpy closing(m_cards.get(), &CardWindows::CardClosing);
  second->parentWidget()->close();
  QCOMPARE(closing.count(), 1);
  // Closing the newest card hands its role to the one opened before it, and that is announced like
  // an opening.
  QCOMPARE(m_cards->Current(), first);
  QCOMPARE(current.last().at(0).value<RaceCardWindow*>(), first);
  // The card is the last child: meeting selection comes back.
  first->parentWidget()->close();
  QCOMPARE(m_cards->Current(), nullptr);
  // No child is left this time, in contrast to the first test, where the meeting window kept this
  // button disabled.
  QVERIFY(m_main->ToolButton(QStringLiteral("ButtonRead"))->isEnabled());
  QVERIFY(m_main->Action(QStringLiteral("S1"))->isEnabled());
}

// main() destroys the card owner before the main window: the cards still open must not reach back
// into it from their application-wide event filter.
void RaceCardWindowTest::cardsOpenAtExitGoWithTheirOwner() {
  // A QPointer turns null when its object is destroyed, which is how the test sees that the card
  // has really gone.
  QPointer<RaceCardWindow> card = Open("2019072012327727000", 0, 2);
  QVERIFY(!card.isNull());
  m_cards.reset();
  QVERIFY(card.isNull());
  // The key and the wheel event pass through the application's event filters; a filter left behind
  // by the destroyed card would run here on freed memory.
  QTest::keyClick(m_main.get(), Qt::Key_Up);
  QWheelEvent wheel(QPointF(10, 10), QPointF(10, 10), QPoint(), QPoint(0, 120), Qt::NoButton,
                    Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(m_main.get(), &wheel);
  m_main->close();
}

void RaceCardWindowTest::oddsReplaceTheTrainersUntilTrainersArePressed() {
  // 中京's first race is the only one with stored odds.
  RaceCardWindow* card = Open("2019072012327727000", 1, 1);
  QCOMPARE(card->ColumnText(1, 5), QStringLiteral("調教師"));
  QTest::mouseClick(Find<QPushButton>(card, QStringLiteral("オッズ")), Qt::LeftButton);
  QVERIFY(card->OddsShown());
  QCOMPARE(card->ColumnText(0, 5), QStringLiteral("単勝"));
  // The cell holds the raw digits: win odds 0029, then the place range 0011 to 0015, that is 2.9
  // and 1.1 to 1.5.
  QCOMPARE(card->ColumnText(1, 5), QStringLiteral("002900110015"));
  QVERIFY(m_main->OddsPanel()->isVisible());
  QCOMPARE(m_main->OddsStatusText(), QStringLiteral("14:35 現在"));
  // Moving on keeps the odds: the next race has none yet.
  QTest::mouseClick(Find<QPushButton>(card, QStringLiteral("次のレース")), Qt::LeftButton);
  // A race without odds fills the same twelve digits with zeros, so the layout of the text does
  // not depend on whether odds exist.
  QCOMPARE(card->ColumnText(1, 5), QStringLiteral("000000000000"));
  QCOMPARE(m_main->OddsStatusText(), QStringLiteral("未発表"));
  // The choice belongs to the card and not to the race, so it lasts until this button is pressed;
  // the odds panel goes with it.
  QTest::mouseClick(Find<QPushButton>(card, QStringLiteral("調教師")), Qt::LeftButton);
  QCOMPARE(card->ColumnText(0, 5), QStringLiteral("調教師"));
  QCOMPARE(card->ColumnText(1, 5), QStringLiteral("調教師"));
  QVERIFY(!m_main->OddsPanel()->isVisible());
}

void RaceCardWindowTest::cellsAreTheGridTheCliPrints() {
  RaceCardWindow* card = Open("2019072012327727000", 0, 2);
  // Returns a bool because QVERIFY leaves only the function it stands in. The texts are built anew
  // from the card's present race and state on each call, so it can be repeated after the mode
  // changes. The first differing cell is logged with its row and column.
  auto compare = [card] {
    const CardTexts grid = CardGridTexts(card->Race(), card->State());
    for (int row = 0; row < kCardRows; ++row) {
      for (int col = 0; col < kCardColumns; ++col) {
        const QString expected = QString::fromStdString(
            DisplayText(grid[static_cast<size_t>(row)][static_cast<size_t>(col)]));
        if (card->ColumnText(row, col) != expected) {
          qWarning("cell %d,%d: %s", row, col, qPrintable(card->ColumnText(row, col)));
          return false;
        }
      }
    }
    return true;
  };
  QVERIFY(compare());
  // The mode buttons change what column 8 means, so the whole grid is compared again.
  QTest::mouseClick(Find<QPushButton>(card, QStringLiteral("Ave")), Qt::LeftButton);
  QTest::mouseClick(Find<QPushButton>(card, QStringLiteral("A")), Qt::LeftButton);
  QCOMPARE(card->Mode(), CardMode::Ave);
  QCOMPARE(card->ColumnText(0, 8), QStringLiteral("上がり"));
  QVERIFY(compare());
  // Pointing at a mode button explains the jockey rates; leaving restores the panel.
  m_main->SetStatusText2(QStringLiteral("before"));
  auto* max = Find<QPushButton>(card, QStringLiteral("Max"));
  // Enter and leave are sent by hand, so the test does not depend on where the real pointer is.
  QEvent enter(QEvent::Enter);
  QApplication::sendEvent(max, &enter);
  QCOMPARE(m_main->StatusText2(), QStringLiteral("騎手の馬券対象率は前週開催分を表示します"));
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(max, &leave);
  QCOMPARE(m_main->StatusText2(), QStringLiteral("before"));
  auto* kijun = Find<QSpinBox>(card, QStringLiteral("基準"));
  kijun->setValue(2);
  QCOMPARE(card->KijunLevel(), 2);
  // The system colours the CLI writes are the ones the grid paints with.
  auto* grid = Find<RaceCardGrid>(card, QStringLiteral("SyutubaGrid"));
  // A QRgb carries the alpha value in its top byte, and the mask removes it so that only red,
  // green and blue are compared.
  QCOMPARE(grid->ColourOf(CellColour::Grid()).rgb() & 0xFFFFFF, DefaultRgb(CellColour::Grid()));
  QCOMPARE(grid->ColourOf(CellColour::ButtonText()).rgb() & 0xFFFFFF,
           DefaultRgb(CellColour::ButtonText()));
}

// On a store without spans the card walks the results files of its race and of the horse's earlier
// run, and keeps their spans once the message loop is idle; the next start (a fresh read cache)
// takes every line from them, so the spans file is not written again, and shows the same card.
void RaceCardWindowTest::aCardKeepsTheLineSpansItWalkedForTheNextStart() {
  const std::filesystem::path spans = LineSpansFileOf(m_store.DataDir(), "2019");
  // Cards opened by earlier tests may have left this file in the shared store, and then the walk
  // tested here would not happen. Removing a file that is not there is no error.
  std::filesystem::remove(spans);
  RaceCardWindow* card = Open("2019072012327727000", 0, 1);
  const QString earlier = card->ColumnText(1, 6);
  // The spans are written only once the card is open and the loop is idle, so pending events must
  // run before the file is looked for.
  QApplication::processEvents();
  const auto kept = LineSpansFile::Open(spans);
  QVERIFY(kept.has_value());
  for (const RaceId& race : {RaceId{"20190720", 3, 2, 7, 1}, RaceId{"20190713", 3, 2, 5, 1}}) {
    // Built from the same race, numbers and horse as in initTestCase, so it leads to the results
    // file that the card has walked.
    const std::string runner = meetings_test::RunnerRecord(RunnerSpec{race, 1, 3, kHorse});
    const auto name = StoreFileName(m_store.DataDir(), StoreFile::ResultRunners, runner);
    QVERIFY(name.has_value());
    const std::filesystem::path file = WithDat(*name);
    const auto lines = MappedFile::Open(file);
    QVERIFY(lines.has_value());
    // Spans are looked up by file name and version together, so they count only for the exact
    // state of the file they were taken from.
    QVERIFY2(kept->Find(file.filename().string(), lines->Version()), race.Date.c_str());
  }
  // Taken after the first card has written its spans; it is the state that the second start must
  // leave as it is.
  const FileVersion written = MappedFile::Open(spans)->Version();

  // Stands in for leaving and restarting the program: the windows and their read cache are new,
  // while the store on disk remains. The old card is destroyed here, so the pointer must be set
  // again before it is used.
  cleanup();
  init();
  card = Open("2019072012327727000", 0, 1);
  QCOMPARE(card->ColumnText(1, 6), earlier);
  QApplication::processEvents();
  // An unchanged version shows that no line had to be walked again, as new spans would have caused
  // another write.
  QVERIFY(MappedFile::Open(spans)->Version() == written);
}

QTEST_MAIN(RaceCardWindowTest)
#include "RaceCardWindowTest.moc"
