#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "card/CardSources.h"
#include "figures/MappedLines.h"
#include "figures/RunRow.h"

namespace kv {

// The completed runs of one JRA meeting, by their slot in the meeting's runner file (SU): the
// runs the figures engine completes once, race by race, instead of once per later race of each
// runner. A run is here only when its runner line stands at its own slot (the slot its RunKey
// names, in the file its RunKey names); any other run is completed the race card's way.
class MeetingRuns {
 public:
  // The row of the run `runKey` (18 characters) at SU slot `slot`; nullptr when that slot holds
  // no run of this key.
  // The caller has found the slot from the key's year, course, meeting, day, race and horse
  // number (all digits); what is left to compare is the month and day.
  const RunRow* Find(std::string_view runKey, size_t slot) const {
    if (slot >= m_slots.size() || m_slots[slot] == kNone) return nullptr;
    const Slot& held = m_runs[m_slots[slot]];
    if (std::string_view(held.monthDay.data(), 4) != runKey.substr(4, 4)) return nullptr;
    return &held.row;
  }
  size_t RunCount() const { return m_runs.size(); }

 private:
  friend MeetingRuns CompleteMeetingRuns(std::string_view, int, int, const MappedLines*,
                                         const MappedLines&, const CardSources&);
  static constexpr uint32_t kNone = UINT32_MAX;
  struct Slot {
    std::array<char, 4> monthDay{};
    RunRow row;
  };
  std::vector<uint32_t> m_slots;  // SU slot -> index in m_runs, kNone when it holds no run here
  std::vector<Slot> m_runs;
};

// Completes every run of the meeting of year "yyyy", course 1-10 and meeting number whose lines
// are `races` (SR, nullptr when the file is missing) and `runners` (SU), exactly as the race card
// gathers (SetUmaSeiseki) and completes (SeisekiStruct, Level) each of them: the race line, the
// position line and the speeds of the race's finishers are read once per race. `sources` gives
// the position lines and the reference lists of the program.
MeetingRuns CompleteMeetingRuns(std::string_view year, int course, int meeting,
                                const MappedLines* races, const MappedLines& runners,
                                const CardSources& sources);

}  // namespace kv
