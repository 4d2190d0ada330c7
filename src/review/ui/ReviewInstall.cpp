/*
 * Connects the requests of the race cards to the review windows. One furlong box is made up front
 * and reused, while each valid history request builds a new TfrmSenreki on its own CardHistory.
 * The histories send back the number of open child windows, which switches meeting selection off
 * and on.
 */
#include "review/ui/ReviewInstall.h"

#include <QAction>
#include <QPushButton>

#include "card/ui/CardWindows.h"
#include "card/ui/TfrmSyutuba.h"
#include "review/ui/CardHistory.h"
#include "review/ui/Furlong1.h"
#include "review/ui/ReviewGrid.h"
#include "review/ui/Senreki.h"
#include "shell/ui/KvMain.h"

namespace kv {
namespace {

void SetMeetingSelectionEnabled(TfrmMain& main, bool enabled) {
  if (QAction* action = main.Action(QStringLiteral("S1"))) action->setEnabled(enabled);
  if (QPushButton* button = main.ToolButton(QStringLiteral("ButtonRead"))) {
    button->setEnabled(enabled);
  }
}

void OpenHistory(TfrmMain& main, CardWindows& cards, TfrmSyutuba* card, int runnerIndex) {
  // The index must be valid before it reaches TfrmSenreki, whose constructor already displays that
  // runner.
  if (card == nullptr || runnerIndex < 0 ||
      runnerIndex >= static_cast<int>(card->Race().Horses->size())) {
    return;
  }
  auto* history = new TfrmSenreki(std::make_unique<CardHistory>(*card), runnerIndex, main.Context(),
                                  main.Link());
  QObject::connect(history, &TfrmSenreki::childWindowsChanged, &main,
                   [&main](int open) { SetMeetingSelectionEnabled(main, open == 0); });
  // The signal may report another card, so c picks out the history's own. With history as the
  // context object, the connection ends when the history is destroyed.
  QObject::connect(&cards, &CardWindows::CardClosing, history, [history, card](TfrmSyutuba* c) {
    if (c == card) CloseWithFrame(history);
  });
  history->ShowIn(main.MdiArea());
}

}  // namespace

void InstallReview(TfrmMain& main, CardWindows& cards) {
  auto* furlong = new TFurlongBox(&main);
  QObject::connect(&cards, &CardWindows::HorseHistoryRequested, &main,
                   [&main, &cards](TfrmSyutuba* card, int runnerIndex) {
                     OpenHistory(main, cards, card, runnerIndex);
                   });
  QObject::connect(&cards, &CardWindows::FurlongChartRequested, furlong,
                   [furlong](TfrmSyutuba* card) {
                     if (card != nullptr) {
                       furlong->ShowModalFor(card->Race(), static_cast<int>(card->Mode()));
                     }
                   });
}

}  // namespace kv
