#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "card/CardSources.h"
#include "figures/HorseCareers.h"
#include "figures/RunRow.h"

namespace kv {

// One worker's view of the horses' careers: their runs from the shared HorseCareers, with the
// rows the run table holds, and the runs it does not hold (local and overseas runs, runner lines
// out of their slot) completed the race card's way once each. Not for use by two threads.
class Careers {
 public:
  // `sources` completes the runs the table does not hold.
  Careers(const HorseCareers& careers, const CardSources& sources)
      : m_careers(careers), m_sources(sources) {}

  // The runs of the horse (registration number) dated before `shownDay` ("yyyymmdd"; "" takes
  // every run), newest first, with the flags they have in a race on `raceDay`, into `runs`
  // (emptied first): the runs SetUmaSeiseki gathers and the build step completes. Throws what
  // reading the horse's chain threw (KvError for a broken chain).
  void RunsBefore(std::string_view horseId, std::string_view shownDay,
                  std::optional<int32_t> raceDay, std::vector<FigureRun>& runs);
  // Runs completed the race card's way so far.
  size_t SlowRuns() const { return m_slow.size(); }

 private:
  const RunRow& SlowRow(std::string_view runKey);

  const HorseCareers& m_careers;
  const CardSources& m_sources;
  // Looked up by a RunKey's view, without a string of its own: a horse's local runs come back on
  // every later race of it.
  struct KeyHash {
    using is_transparent = void;
    size_t operator()(std::string_view key) const { return std::hash<std::string_view>{}(key); }
  };
  std::unordered_map<std::string, RunRow, KeyHash, std::equal_to<>> m_slow;  // by RunKey
};

}  // namespace kv
