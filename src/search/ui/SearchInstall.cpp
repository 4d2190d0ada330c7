/*
 * Joins the search command and the tool-bar field to one search window and turns an opened hit
 * into a race card. InstallSearch hands a shared SearchWiring to both entry points; its Show makes
 * the window or brings the open one forward. The window's signals lead through Opened to
 * OpenRaceCard, which has to make the race's day current before it opens the card.
 */
#include "search/ui/SearchInstall.h"

#include <QAction>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTreeWidget>
#include <exception>
#include <memory>
#include <string>

#include "base/ProgramContext.h"
#include "base/ui/Dialogs.h"
#include "base/ui/MainFrame.h"
#include "card/ui/CardWindows.h"
#include "card/ui/RaceCardWindow.h"
#include "meetings/MeetingSelection.h"
#include "meetings/PrevWeek.h"
#include "meetings/ui/MeetingWindow.h"
#include "search/RaceDay.h"
#include "search/ui/SearchWindow.h"

namespace kv {
namespace {

// Opens the card of the race `key` names; with `regNo`, that runner selected and its history
// open. False when the store has no such race any more.
bool OpenRaceCard(MainFrame& main, CardWindows& cards, const std::string& key,
                  const std::string& regNo) {
  ProgramContext& context = main.Context();
  // Filled apart from the context, so a race that is not found leaves the current meeting day
  // untouched.
  MeetingDay day;
  RacePlace place;
  try {
    place = LoadDayOfRace(context.DataDir, key, day);
  } catch (const std::exception&) {
    place = RacePlace{};
  }
  if (place.CourseIndex < 0) return false;
  // Must come before the calls below: the card is opened by course index and race number alone,
  // which mean something only within this day.
  context.CurrentMeetingDay = std::move(day);
  // An open meeting window shows the day the cards now read, as after its own day steps.
  if (auto* meeting = main.MdiArea()->findChild<MeetingWindow*>()) {
    meeting->ShowCurrentDay();
  } else {
    RebuildPrevWeek(context, context.CurrentMeetingDay.Date);
  }
  RaceCardWindow* card = cards.Open(place.CourseIndex, place.RaceNo);
  // False is kept for a race the store does not have, so a missing card window still counts as
  // done.
  if (regNo.empty() || card == nullptr) return true;
  const int runner = RunnerIndexOf(card->Race(), regNo);
  // A horse that is not among the card's runners leaves the card open with no selection made here.
  if (runner >= 0) {
    card->SetSelectedRunner(runner);
    emit cards.HorseHistoryRequested(card, runner);
  }
  return true;
}

// Keeps at most one search window. It holds plain references, so the main frame and the cards must
// outlive it.
class SearchWiring {
 public:
  SearchWiring(MainFrame& main, CardWindows& cards) : m_main(main), m_cards(cards) {}

  SearchWindow* Show() {
    if (!m_window.isNull()) {
      // Refreshed before it comes forward, so the old query shows hits from the present store;
      // selecting the text lets typing replace it.
      m_window->Refresh();
      m_main.MdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(m_window->parentWidget()));
      m_window->QueryField()->setFocus();
      m_window->QueryField()->selectAll();
      return m_window;
    }
    auto* window = new SearchWindow(m_main.Context().DataDir, CurrentYear());
    m_window = window;
    m_cards.AddHighlightBlocker(window);
    // With the window as context the connection ends with it. The captured `this` stays valid
    // through the shared pointers held in InstallSearch's handlers.
    QObject::connect(window, &SearchWindow::horseOpened, window,
                     [this, window](const QString& regNo, const QString& lastRunKey) {
                       Opened(window, lastRunKey.toStdString(), regNo.toStdString());
                     });
    QObject::connect(
        window, &SearchWindow::raceOpened, window,
        [this, window](const QString& raceKey) { Opened(window, raceKey.toStdString(), ""); });
    window->ShowIn(m_main.MdiArea());
    return window;
  }

 private:
  void Opened(SearchWindow* window, const std::string& key, const std::string& regNo) {
    // On failure the window stays open, so another hit can be chosen.
    if (!OpenRaceCard(m_main, m_cards, key, regNo)) {
      m_main.CautionBox()->ShowMessage(QStringLiteral("このレースのデータがありません。"));
      return;
    }
    if (auto* sub = qobject_cast<QMdiSubWindow*>(window->parentWidget())) sub->close();
  }

  MainFrame& m_main;
  CardWindows& m_cards;
  // Becomes null by itself when the window is deleted on closing, which makes the next Show build
  // a new one.
  QPointer<SearchWindow> m_window;
};

}  // namespace

void InstallSearch(MainFrame& main, CardWindows& cards) {
  // Each handler holds a copy, so the wiring lives as long as either of them.
  auto wiring = std::make_shared<SearchWiring>(main, cards);
  main.EnableCommand(QStringLiteral("Find1"), QString(), [wiring] { wiring->Show(); });
  QLineEdit* field = main.ToolField();
  if (field == nullptr) return;
  field->setEnabled(true);
  QObject::connect(field, &QLineEdit::returnPressed, field, [wiring, field] {
    SearchWindow* window = wiring->Show();
    // Set after Show, which may only now have created the window; a changed text starts the search
    // by itself.
    window->SetQuery(field->text());
    // Typing goes on in the window; arrows and Enter work from there.
    window->QueryField()->deselect();
    window->QueryField()->end(false);
  });
}

}  // namespace kv
