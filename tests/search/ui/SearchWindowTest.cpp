// The search window driven by the keyboard alone inside the main window: Ctrl+F, typing and
// Enter open the card of a horse's newest run with its history, the arrows choose a race, a
// jockey shows its results per year, and the tool-bar field hands its text over.

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTableWidget>
#include <QTest>
#include <QTreeWidget>

#include "app/MainWindow.h"
#include "base/SettingsStore.h"
#include "card/ui/CardWindows.h"
#include "card/ui/RaceCardWindow.h"
#include "review/ui/HorseHistoryWindow.h"
#include "review/ui/ReviewInstall.h"
#include "search/SearchFixture.h"
#include "search/ui/SearchInstall.h"
#include "search/ui/SearchWindow.h"

using namespace kv;

namespace {

// Types `text` into `widget` a character at a time, as the keyboard delivers kana from an input
// method; QTest::keyClicks takes Latin-1 only.
void Type(QWidget* widget, const QString& text) {
  // The events carry key code 0 and the character as their text, which is what a line edit
  // inserts. sendEvent returns only after the widget has handled the event, so the text is in
  // place when this function returns, and the events can live on the stack.
  for (const QChar c : text) {
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
    QApplication::sendEvent(widget, &release);
  }
}

// The top level of the result tree holds the kinds of hit, and the hits are their children. Gives
// null when there is no kind, or when the first kind has no child.
const QTreeWidgetItem* FirstHit(SearchWindow* window) {
  const QTreeWidgetItem* kind = window->Results()->topLevelItem(0);
  return kind == nullptr ? nullptr : kind->child(0);
}

}  // namespace
using search_test::NamedRace;
using search_test::RaceId;
using search_test::Runner;

// Qt Test runs each private slot as a test, with init before it and cleanup after it, so every
// test gets its own store, main window and cards. The tests send keys to the search window and
// then look at what opened: the current card, the history window or the table of tallies.
class SearchWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();
  void typingAndEnterOpenTheNewestRunWithTheHistory();
  void arrowsChooseARaceThatOpensItsCard();
  void aJockeyShowsItsResultsPerYear();
  void theToolBarFieldHandsItsTextOver();
  void resultsFiledWhileItIsOpenAreFoundWhenTheFocusComesBack();

 private:
  // Gives null when no search window opened, so callers check the result before using it.
  SearchWindow* PressCtrlF();

  // The order matters: the cards are built from the main window, which is built on the store's
  // folder. Members are destroyed in reverse, so the store goes last.
  std::unique_ptr<search_test::FixtureStore> m_store;
  std::unique_ptr<MainWindow> m_main;
  std::unique_ptr<CardWindows> m_cards;
};

void SearchWindowTest::init() {
  m_store = std::make_unique<search_test::FixtureStore>();
  // Two race days with overlapping names. オータムヴェール runs on both, so its newest run can be told
  // from the older one, and the horse ルメールスター shares its beginning with the jockey ルメール.
  const RaceId older{"20191110", 5, 5, 4, 11};
  NamedRace(*m_store, older, "アルゼンチン共和国杯", "B");
  Runner(*m_store, older, 5, "2016104040", "オータムヴェール", 2, "01126", "武豊");
  Runner(*m_store, older, 6, "2016104050", "ミドリノアラシ", 1, "05339", "ルメール");
  Runner(*m_store, older, 7, "2016104060", "ルメールスター", 4, "00666", "横山典");
  const RaceId arima{"20191222", 6, 5, 8, 11};
  NamedRace(*m_store, arima, "有馬記念", "A");
  Runner(*m_store, arima, 1, "2016104041", "アリマオー", 1, "00666", "横山典");
  Runner(*m_store, arima, 2, "2016104040", "オータムヴェール", 3, "01126", "武豊");
  m_main = std::make_unique<MainWindow>(std::make_unique<MemorySettingsStore>(),
                                        m_store->DataDir() / "user", m_store->DataDir());
  m_cards = std::make_unique<CardWindows>(*m_main);
  InstallReview(*m_main, *m_cards);
  InstallSearch(*m_main, *m_cards);
  m_main->show();
  m_main->activateWindow();
  // Keyboard focus needs an active window, and the tests wait for focus before they type.
  QVERIFY(QTest::qWaitForWindowActive(m_main.get()));
}

// Takes things down in the reverse order of init: first the open sub-windows, then the cards, the
// main window, and last the store they read from.
void SearchWindowTest::cleanup() {
  m_main->MdiArea()->closeAllSubWindows();
  m_cards.reset();
  m_main.reset();
  m_store.reset();
}

SearchWindow* SearchWindowTest::PressCtrlF() {
  // The key goes to the main window and not to a field, so the shortcut itself is tested.
  QTest::keyClick(m_main.get(), Qt::Key_F, Qt::ControlModifier);
  return m_main->findChild<SearchWindow*>();
}

void SearchWindowTest::typingAndEnterOpenTheNewestRunWithTheHistory() {
  SearchWindow* window = PressCtrlF();
  QVERIFY(window != nullptr);
  // Focus may arrive only after further events, so this retries while the event loop runs.
  QTRY_VERIFY(window->QueryField()->hasFocus());
  // Types into whatever has the focus, not into the query field by name, to show that the keyboard
  // alone is enough.
  Type(QApplication::focusWidget(), QStringLiteral("ｵｰﾀﾑ ｳﾞｪｰﾙ"));
  // No arrow was pressed: the first hit is already current, so Enter can open it at once.
  QCOMPARE(window->Results()->currentItem()->text(0), QStringLiteral("オータムヴェール"));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);

  RaceCardWindow* card = m_cards->Current();
  QVERIFY(card != nullptr);
  // The horse also ran on 1110, so 1222 shows that the newer run was chosen.
  QCOMPARE(QString::fromStdString(card->Race().MonthDay), QStringLiteral("1222"));
  QCOMPARE(QString::fromStdString(card->Race().CourseCode), QStringLiteral("06"));
  QCOMPARE(card->Race().RaceNo, std::string("11"));
  // Runners are indexed from 0 by horse number: number 2 is index 1.
  QCOMPARE(card->SelectedRunner(), 1);
  auto* history = m_main->findChild<HorseHistoryWindow*>();
  QVERIFY(history != nullptr);
  QCOMPARE(history->RunnerIndex(), 1);
  QVERIFY(history->windowTitle().endsWith(QStringLiteral("オータムヴェール")));
  // The search window made way for the card.
  QTRY_VERIFY(m_main->findChild<SearchWindow*>() == nullptr);
  QCOMPARE(m_main->Context().CurrentMeetingDay.Date, std::string("20191222"));
}

void SearchWindowTest::arrowsChooseARaceThatOpensItsCard() {
  SearchWindow* window = PressCtrlF();
  QVERIFY(window != nullptr);
  QTRY_VERIFY(window->QueryField()->hasFocus());
  // "あ" finds two horses (newest first) and the race with ア: the third step down stays on it,
  // the last hit.
  Type(window->QueryField(), QStringLiteral("あ"));
  for (int i = 0; i < 3; ++i) QTest::keyClick(window->QueryField(), Qt::Key_Down);
  QCOMPARE(window->Results()->currentItem()->text(0), QStringLiteral("アルゼンチン共和国杯"));
  // One step up and one down must return to the race. If the extra Down had been counted past the
  // end, Up would only undo that and Down would not move off the race, so the pair also checks
  // that both steps are taken from the last hit.
  QTest::keyClick(window->QueryField(), Qt::Key_Up);
  QTest::keyClick(window->QueryField(), Qt::Key_Down);
  QTest::keyClick(window->QueryField(), Qt::Key_Return);
  RaceCardWindow* card = m_cards->Current();
  QVERIFY(card != nullptr);
  QCOMPARE(QString::fromStdString(card->Race().MonthDay), QStringLiteral("1110"));
  // A race hit names no horse, so the card has no runner selected and no history opens.
  QCOMPARE(card->SelectedRunner(), -1);
  QVERIFY(m_main->findChild<HorseHistoryWindow*>() == nullptr);
}

void SearchWindowTest::aJockeyShowsItsResultsPerYear() {
  SearchWindow* window = PressCtrlF();
  QVERIFY(window != nullptr);
  QTRY_VERIFY(window->QueryField()->hasFocus());
  // A horse and a jockey of the same name: Page Down skips to the jockeys, Page Up comes back.
  Type(window->QueryField(), QStringLiteral("るめーる"));
  QCOMPARE(window->Results()->currentItem()->text(0), QStringLiteral("ルメールスター"));
  QTest::keyClick(window->QueryField(), Qt::Key_PageDown);
  QCOMPARE(window->Results()->currentItem()->text(0), QStringLiteral("ルメール"));
  QTest::keyClick(window->QueryField(), Qt::Key_PageUp);
  QCOMPARE(window->Results()->currentItem()->text(0), QStringLiteral("ルメールスター"));
  QTest::keyClick(window->QueryField(), Qt::Key_PageDown);
  QTest::keyClick(window->QueryField(), Qt::Key_Return);
  // Enter on a jockey fills the table inside the search window instead of opening a card, so the
  // window stays until Escape.
  QVERIFY(m_cards->Current() == nullptr);
  QTableWidget* tallies = window->Tallies();
  QVERIFY(tallies->isVisible());
  // Checked before the cells are read, since item() gives null for a cell that does not exist.
  QCOMPARE(tallies->rowCount(), 1);
  // This jockey's one stored ride is a win in 2019, hence a single row with 1 in the column after
  // the year.
  const QStringList row = {QStringLiteral("2019"), QStringLiteral("1"), QStringLiteral("0"),
                           QStringLiteral("0"),    QStringLiteral("0"), QStringLiteral("1")};
  for (int col = 0; col < 6; ++col) QCOMPARE(tallies->item(0, col)->text(), row[col]);
  QTest::keyClick(window->QueryField(), Qt::Key_Escape);
  QTRY_VERIFY(m_main->findChild<SearchWindow*>() == nullptr);
}

void SearchWindowTest::theToolBarFieldHandsItsTextOver() {
  auto* field = m_main->findChild<QLineEdit*>(QStringLiteral("SearchField"));
  QVERIFY(field != nullptr);
  QVERIFY(field->isEnabled());
  field->setFocus();
  Type(field, QStringLiteral("ありま"));
  QTest::keyClick(field, Qt::Key_Return);
  auto* window = m_main->findChild<SearchWindow*>();
  QVERIFY(window != nullptr);
  QCOMPARE(window->QueryField()->text(), QStringLiteral("ありま"));
  QCOMPARE(window->Results()->currentItem()->text(0), QStringLiteral("アリマオー"));
  QTRY_VERIFY(window->QueryField()->hasFocus());
  // Typing goes on in the window.
  Type(window->QueryField(), QStringLiteral("お"));
  // The new character is added at the end, so the text handed over must not be left selected:
  // typing would then replace it.
  QCOMPARE(window->QueryField()->text(), QStringLiteral("ありまお"));
  QTest::keyClick(window->QueryField(), Qt::Key_Return);
  QVERIFY(m_cards->Current() != nullptr);
  QCOMPARE(m_cards->Current()->SelectedRunner(), 0);
}

void SearchWindowTest::resultsFiledWhileItIsOpenAreFoundWhenTheFocusComesBack() {
  SearchWindow* window = PressCtrlF();
  QVERIFY(window != nullptr);
  QTRY_VERIFY(window->QueryField()->hasFocus());
  Type(window->QueryField(), QStringLiteral("あ"));
  QTest::keyClick(window->QueryField(), Qt::Key_Down);
  QTest::keyClick(window->QueryField(), Qt::Key_Down);
  const QTreeWidgetItem* chosen = window->Results()->currentItem();
  // The chosen hit must not be the first one. A refresh that fell back to the first hit would
  // otherwise pass the next check unnoticed.
  QVERIFY(chosen != FirstHit(window));
  auto* elsewhere = m_main->findChild<QLineEdit*>(QStringLiteral("SearchField"));
  QVERIFY(elsewhere != nullptr);

  // Nothing filed: the hit chosen stays.
  elsewhere->setFocus();
  window->QueryField()->setFocus();
  // Compares item pointers, so the very same entry has to be current and not just one with the
  // same text.
  QCOMPARE(window->Results()->currentItem(), chosen);

  // An import files a new runner while the window is open.
  Runner(*m_store, {"20191222", 6, 5, 8, 11}, 3, "2016104042", "アサヒノボル", 2);
  // The new runner must still be absent here, which ties its later appearance to the return of the
  // focus. The search is recursive because hits sit below their kind.
  QVERIFY(window->Results()
              ->findItems(QStringLiteral("アサヒノボル"), Qt::MatchExactly | Qt::MatchRecursive)
              .isEmpty());
  elsewhere->setFocus();
  window->QueryField()->setFocus();
  QCOMPARE(window->Results()
               ->findItems(QStringLiteral("アサヒノボル"), Qt::MatchExactly | Qt::MatchRecursive)
               .size(),
           1);
}

// Supplies main with a QApplication and runs the slots. The moc file is included below because the
// Q_OBJECT class is defined in this source file, so its generated code has to be compiled here.
QTEST_MAIN(SearchWindowTest)
#include "SearchWindowTest.moc"
