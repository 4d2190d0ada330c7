// The rates and the prediction as a user reaches them from a race card: a header double-click
// opens a rate window registered with the card, the close-all confirmation closes every rate
// window of the card, moving to the next race closes them too, and "予想" shows the sheet for the
// card's race.

#include <QApplication>
#include <QLabel>
#include <QMdiArea>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include "app/MainWindow.h"
#include "card/ui/CardWindows.h"
#include "card/ui/RaceCardGrid.h"
#include "card/ui/RaceCardWindow.h"
#include "meetings/MeetingDay.h"
#include "meetings/MeetingLoad.h"
#include "meetings/MeetingStoreFixture.h"
#include "selection/ui/CloseRatesDialog.h"
#include "selection/ui/PredictionSheet.h"
#include "selection/ui/RatesGrid.h"
#include "selection/ui/RatesInstall.h"
#include "selection/ui/TargetRateWindow.h"

using namespace kv;
using meetings_test::FixtureStore;
using meetings_test::RaceId;

// Runs the real main window with a small fixture store and follows the signals from the race card
// to the rate windows and the prediction sheet. The store is filled once for the whole class,
// while init() builds a new main window, card windows and dialogs for each test and cleanup()
// takes them down. The tests start with OpenCard(), since the windows they look at belong to a
// card. Windows open and vanish through the event loop, so their number is mostly checked with a
// retrying comparison.
class RatesCardTest : public QObject {
  Q_OBJECT

  QTemporaryDir m_home;
  FixtureStore m_store;
  std::unique_ptr<MainWindow> m_main;
  std::unique_ptr<CardWindows> m_cards;
  RatesDialogs m_dialogs;

  RaceCardWindow* OpenCard() {
    MeetingDay& day = m_main->Context().CurrentMeetingDay;
    // Starts from an empty day so that nothing from an earlier card remains. The line has to be
    // parsed before loading, which fills in the day it describes. Race 2 is opened because the
    // fixture has races 1 to 3, which leaves one to move on to.
    day = MeetingDay{};
    day.Line = "2019072011327000000";
    ParseMeetingDay(day);
    LoadMeetingDay(m_main->Context().DataDir, day);
    return m_cards->Open(0, 2);
  }
  void DoubleClickHeader(RaceCardWindow* card, int column) {
    auto* grid = card->findChild<RaceCardGrid*>(QStringLiteral("SyutubaGrid"));
    // Row 0 of the grid is its heading, where a double-click asks for the rate of that column.
    const QPoint centre = RaceCardGrid::CellRect(0, column).center();
    QTest::mouseClick(grid, Qt::LeftButton, {}, centre);
    QTest::mouseDClick(grid, Qt::LeftButton, {}, centre);
  }
  QList<TargetRateWindow*> RateWindows() const {
    // Rate windows are direct children of the main window, so deeper levels are not searched.
    return m_main->findChildren<TargetRateWindow*>(QString(), Qt::FindDirectChildrenOnly);
  }

 private slots:
  void initTestCase() {
    for (int race = 1; race <= 3; ++race) {
      m_store.ResultRace({RaceId{"20190720", 3, 2, 7, race}, '1', "", "17", "1800", "13", "005"});
      m_store.ResultRunner({RaceId{"20190720", 3, 2, 7, race}, 1, 3, "2016100001"});
      m_store.ResultRunner({RaceId{"20190720", 3, 2, 7, race}, 2, 4, "2016100002"});
    }
  }
  void init() {
    const std::filesystem::path root = m_home.path().toStdString();
    m_main = std::make_unique<MainWindow>(std::make_unique<MemorySettingsStore>(),
                                          root / "Documents", m_store.DataDir());
    m_main->resize(1000, 700);
    m_main->show();
    m_cards = std::make_unique<CardWindows>(*m_main);
    m_dialogs = InstallRates(*m_main, *m_cards);
    ProgramContext& context = m_main->Context();
    // The key matches the fixture races: course 03, 1800 metres, track 17, then 13 and 005 as in
    // the race records.
    context.ParamList.Add("0318001713005 =01" + std::string(113, '0'));
    context.PrevWeekDays.Add("20190713");
  }
  void cleanup() {
    // The windows in the area are closed while the objects behind them still exist. The card
    // windows then go before the main window they were built on.
    m_main->MdiArea()->closeAllSubWindows();
    m_cards.reset();
    m_main.reset();
  }

  void headerOpensRateWindowsThatCloseTogether() {
    RaceCardWindow* card = OpenCard();
    QVERIFY(card != nullptr);
    DoubleClickHeader(card, 11);
    DoubleClickHeader(card, 3);
    QTRY_COMPARE(RateWindows().size(), qsizetype{2});
    // Children are listed in order of creation, so the first one is the window of column 11,
    // opened before that of column 3.
    TargetRateWindow* level = RateWindows().front();
    QCOMPARE(level->Column(), 11);
    QVERIFY(level->isVisible());
    QCOMPARE(level->pos(), card->RateWindowPosition());
    auto* grid = level->findChild<RatesGrid*>(QStringLiteral("RateGrid"));
    QCOMPARE(grid->Text(0, 3), QStringLiteral("レベル"));

    // A right click on a close button asks; "キャンセル" keeps them, OK closes both.
    CloseRatesDialog* confirm = m_dialogs.CloseAllConfirm;
    // The answer is queued before the click, because the question is modal and the click does not
    // return until it is closed. The timer fires inside the question's event loop.
    QTimer::singleShot(0, confirm, &QDialog::reject);
    QTest::mouseClick(level->findChild<QToolButton*>(QStringLiteral("CloseButton")),
                      Qt::RightButton);
    QCOMPARE(RateWindows().size(), qsizetype{2});
    QCOMPARE(confirm->Message(), QStringLiteral("馬券対象率のウィンドウをすべて閉じますか？"));
    QTimer::singleShot(0, confirm, &QDialog::accept);
    QTest::mouseClick(level->findChild<QToolButton*>(QStringLiteral("CloseButton")),
                      Qt::RightButton);
    // Retried, since the closed windows leave the list when the event loop gets to delete them.
    QTRY_COMPARE(RateWindows().size(), qsizetype{0});
  }

  // On a live day the jockey window counts the flash results up to the card's last tallied race.
  void jockeyWindowNamesTheCardsLastFlashedRace() {
    RaceCardWindow* card = OpenCard();
    // 8 stands for a count up to race 8 and is shown as such, while -1 means no limit and is shown
    // as the day's last race.
    for (const auto& [tallied, shown] :
         {std::pair{8, QStringLiteral("：～20190720 8R")},
          std::pair{-1, QStringLiteral("：～20190720 最終レース")}}) {
      card->Flash().TallyRaces = tallied;
      // The signal is sent directly with column 3, the jockey column, so this test does not depend
      // on the mouse handling.
      emit m_cards->RateWindowRequested(card, 3);
      QTRY_COMPARE(RateWindows().size(), qsizetype{1});
      QCOMPARE(RateWindows().front()->findChild<QLabel*>(QStringLiteral("TargetRaceLabel"))->text(),
               shown);
      // Closed and awaited before the next round, so that front() finds the new window and not the
      // old one.
      RateWindows().front()->close();
      QTRY_COMPARE(RateWindows().size(), qsizetype{0});
    }
  }

  void movingToTheNextRaceClosesTheRateWindows() {
    RaceCardWindow* card = OpenCard();
    DoubleClickHeader(card, 9);
    QTRY_COMPARE(RateWindows().size(), qsizetype{1});
    QTest::mouseClick(card->findChild<QPushButton*>(QStringLiteral("次のレース")), Qt::LeftButton);
    QTRY_COMPARE(RateWindows().size(), qsizetype{0});
  }

  void predictionShowsTheCardsRace() {
    RaceCardWindow* card = OpenCard();
    PredictionSheet* sheet = m_dialogs.TipSheet;
    QString shownName;
    bool blocked = false;
    // The sheet is modal too, so its state has to be read from inside its event loop. The values
    // are kept and compared after the click returns, and accept() is what lets it return.
    QTimer::singleShot(0, sheet, [&] {
      blocked = m_cards->HighlightBlocked();
      shownName = sheet->findChild<RatesGrid*>(QStringLiteral("TipGrid"))->Text(0, 6);
      sheet->accept();
    });
    QTest::mouseClick(card->findChild<QPushButton*>(QStringLiteral("予想")), Qt::LeftButton);
    QCOMPARE(shownName, QStringLiteral("Logic1"));
    // While the sheet is open, highlighting in the card windows is held back.
    QVERIFY(blocked);
  }
};

QTEST_MAIN(RatesCardTest)
#include "RatesCardTest.moc"
