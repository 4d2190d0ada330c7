/*
 * Connects two request signals of the card windows to review windows, so neither side calls the
 * other directly. A history request builds a new window per call and ties it to the frame's
 * controls and its card's closing. A chart request reuses one box. The wiring is made once per
 * call of the install function, so calling it twice would open everything twice.
 */
#include "review/ui/ReviewInstall.h"

#include <QAction>
#include <QMdiSubWindow>
#include <QPushButton>

#include "base/ui/MainFrame.h"
#include "card/ui/CardWindows.h"
#include "card/ui/RaceCardWindow.h"
#include "review/ui/CardHistory.h"
#include "review/ui/FurlongChartBox.h"
#include "review/ui/HorseHistoryWindow.h"
#include "review/ui/ReviewGrid.h"

namespace kv {
namespace {

void SetMeetingSelectionEnabled(MainFrame& main, bool enabled) {
  if (QAction* action = main.Action(QStringLiteral("S1"))) action->setEnabled(enabled);
  if (QPushButton* button = main.ToolButton(QStringLiteral("ButtonRead"))) {
    button->setEnabled(enabled);
  }
}

void OpenHistory(MainFrame& main, CardWindows& cards, RaceCardWindow* card, int runnerIndex) {
  // Valid indexes run from 0 to size - 1: with 16 horses, 15 passes and 16 returns without opening
  // anything.
  if (card == nullptr || runnerIndex < 0 ||
      runnerIndex >= static_cast<int>(card->Race().Horses->size())) {
    return;
  }
  auto* history = new HorseHistoryWindow(std::make_unique<CardHistory>(*card), runnerIndex,
                                         main.Context(), main.Link());
  // Connected before ShowIn, so a count emitted while the window is being shown is not missed.
  QObject::connect(history, &HorseHistoryWindow::childWindowsChanged, &main,
                   [&main](int open) { SetMeetingSelectionEnabled(main, open == 0); });
  // The card pointer is only compared here, never dereferenced. With the history as context
  // object, Qt drops the connection when the history is destroyed.
  QObject::connect(&cards, &CardWindows::CardClosing, history, [history, card](RaceCardWindow* c) {
    if (c == card) CloseWithFrame(history);
  });
  // The cast gives null when the card's parent is not an MDI sub-window.
  history->ShowIn(main.MdiArea(), qobject_cast<QMdiSubWindow*>(card->parentWidget()));
}

}  // namespace

void InstallReview(MainFrame& main, CardWindows& cards) {
  auto* furlong = new FurlongChartBox(&main);
  QObject::connect(&cards, &CardWindows::HorseHistoryRequested, &main,
                   [&main, &cards](RaceCardWindow* card, int runnerIndex) {
                     OpenHistory(main, cards, card, runnerIndex);
                   });
  QObject::connect(&cards, &CardWindows::FurlongChartRequested, furlong,
                   [furlong](RaceCardWindow* card) {
                     if (card != nullptr) {
                       furlong->ShowModalFor(card->Race(), static_cast<int>(card->Mode()));
                     }
                   });
}

}  // namespace kv
