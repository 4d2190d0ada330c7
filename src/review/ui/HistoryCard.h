#pragma once

#include "base/Records.h"

namespace kv {

// What the horse history needs of the race card it was opened from. The flags the history
// changes land in the card's own runner records, so "適用" only has to ask the card to run its
// one build step again.
class HistoryCard {
 public:
  virtual ~HistoryCard() = default;
  // The card's current race; its runners are the card's own.
  virtual const MeetingRace& Race() const = 0;
  virtual RaceRunner& Runner(int index) = 0;
  // The history shows this runner: the card's selection follows.
  virtual void SelectRunner(int index) = 0;
  // Recomputes and redraws the card's indexes from the runs' flags (DrawSisuuGrid).
  virtual void DrawSisuuGrid() = 0;
};

}  // namespace kv
