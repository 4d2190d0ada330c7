#pragma once

#include <QPointer>

#include "review/ui/HistoryCard.h"

namespace kv {

class RaceCardWindow;

// The horse history's view of the race card it was opened from. It keeps the race the history
// was opened on (its runners stay the card's own records, shared with the meeting day), so that
// the history stays on that race when the card moves to another one; the card's selection
// follows the history only while the card shows that race.
class CardHistory final : public HistoryCard {
 public:
  explicit CardHistory(RaceCardWindow& card);
  const MeetingRace& Race() const override { return m_race; }
  RaceRunner& Runner(int index) override;
  void SelectRunner(int index) override;
  void DrawSisuuGrid() override;

 private:
  bool CardShowsRace() const;
  QPointer<RaceCardWindow> m_card;
  MeetingRace m_race;
};

}  // namespace kv
