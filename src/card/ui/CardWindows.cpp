/*
 * Keeps the open race cards in opening order as guarded pointers and takes the last living one as
 * the current card. Open appends a card and announces it, CardClosed removes it and announces its
 * successor, and other windows follow through the signals. The cards share the read cache owned
 * here.
 */
#include "card/ui/CardWindows.h"

#include <QApplication>
#include <QMdiSubWindow>
#include <QTimer>
#include <QWidget>
#include <algorithm>

#include "card/CardReadCache.h"
#include "card/ui/PayoutFlashBox.h"
#include "card/ui/RaceCardWindow.h"

namespace kv {

CardWindows::CardWindows(MainFrame& main)
    : m_main(main),
      m_cache(std::make_unique<CardReadCache>()),
      m_payoutFlash(InstallPayoutFlash(main)) {
  // Queued connections and signal spies of the windows that listen need the card type.
  qRegisterMetaType<RaceCardWindow*>("kv::RaceCardWindow*");
}

CardWindows::~CardWindows() {
  // The main window outlives this owner and closes its children later: a card left open would
  // still see every event of the application through its filter and reach back here.
  const std::vector<RaceCardWindow*> cards = Cards();
  // Emptied first, so that Current() and Cards() report nothing while the cards are being
  // destroyed.
  m_cards.clear();
  for (RaceCardWindow* card : cards) {
    qApp->removeEventFilter(card);
    card->blockSignals(true);
    // Deleting the frame also deletes the card, which is its child; a card without such a frame is
    // deleted directly.
    auto* frame = qobject_cast<QMdiSubWindow*>(card->parentWidget());
    if (frame != nullptr) {
      delete frame;
    } else {
      delete card;
    }
  }
}

RaceCardWindow* CardWindows::Open(int courseIndex, int raceNo) {
  // The course goes in 1-based and the race 0-based: Open(2, 11) passes 3 and 10.
  auto* card = new RaceCardWindow(m_main, *this, *m_cache, courseIndex + 1, raceNo - 1);
  // Listed before the signal, so a listener that asks Current() already gets the new card.
  m_cards.emplace_back(card);
  emit CurrentCardChanged(card);
  card->ShowIn();
  return card;
}

void CardWindows::KeepLineSpansSoon() {
  // Calls made before the timer fires share one run; the flag drops before the work, so a later
  // call can post again.
  if (m_keepSpansPosted) return;
  m_keepSpansPosted = true;
  QTimer::singleShot(0, this, [this] {
    m_keepSpansPosted = false;
    m_cache->KeepLineSpans();
  });
}

RaceCardWindow* CardWindows::Current() const {
  for (auto it = m_cards.rbegin(); it != m_cards.rend(); ++it) {
    if (!it->isNull()) return it->data();
  }
  return nullptr;
}

std::vector<RaceCardWindow*> CardWindows::Cards() const {
  std::vector<RaceCardWindow*> cards;
  for (const auto& card : m_cards) {
    if (!card.isNull()) cards.push_back(card.data());
  }
  return cards;
}

void CardWindows::AddHighlightBlocker(QWidget* window) { m_blockers.emplace_back(window); }

bool CardWindows::HighlightBlocked() const {
  return std::any_of(m_blockers.begin(), m_blockers.end(),
                     [](const QPointer<QWidget>& w) { return !w.isNull() && w->isVisible(); });
}

void CardWindows::CardClosed(RaceCardWindow* card) {
  // Read before the erase, because afterwards the list can no longer tell whether the closing card
  // was the current one. Listeners of CardClosing still find the card in the list.
  RaceCardWindow* before = Current();
  emit CardClosing(card);
  m_cards.erase(std::remove_if(m_cards.begin(), m_cards.end(),
                               [card](const QPointer<RaceCardWindow>& c) {
                                 return c.isNull() || c.data() == card;
                               }),
                m_cards.end());
  // Closing an older card leaves the current one as it was, so nothing is announced; closing the
  // last card announces null.
  if (before == card) emit CurrentCardChanged(Current());
}

}  // namespace kv
