/*
 * Binds the horse history to the race held at opening; selection reaches the card only while both
 * share one runner list, redraws whenever the card still exists.
 */
#include "review/ui/CardHistory.h"

#include "card/ui/RaceCardWindow.h"

namespace kv {

CardHistory::CardHistory(RaceCardWindow& card) : m_card(&card), m_race(card.Race()) {}

RaceRunner& CardHistory::Runner(int index) { return m_race.Horses->at(static_cast<size_t>(index)); }

bool CardHistory::CardShowsRace() const { return m_card && m_card->Race().Horses == m_race.Horses; }

void CardHistory::SelectRunner(int index) {
  if (CardShowsRace()) m_card->SetSelectedRunner(index);
}

void CardHistory::DrawSisuuGrid() {
  if (m_card) m_card->DrawSisuuGrid();
}

}  // namespace kv
