#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "card/CardSources.h"
#include "figures/RunRow.h"
#include "figures/RunTable.h"

namespace kv {

// The careers of the horses one worker meets: each horse's runs from the horse index, read once,
// and each run's row, found once (in the run table, or completed the race card's way when its
// runner line is not where the table looks). Not for use by two threads.
class Careers {
 public:
  // `sources` reads the horse index and completes the runs the table does not hold.
  Careers(const RunTable& table, const CardSources& sources) : m_table(table), m_sources(sources) {}

  // The runs of the horse (registration number) dated before `shownDay` ("yyyymmdd"; "" takes
  // every run), newest first, with the flags they have in a race on `raceDay`, into `runs`
  // (emptied first): the runs SetUmaSeiseki gathers and the build step completes. Throws KvError
  // when the horse index is broken.
  void RunsBefore(std::string_view horseId, std::string_view shownDay,
                  std::optional<int32_t> raceDay, std::vector<FigureRun>& runs);
  // Forgets the horses met so far (their careers go on in the store: a new year meets them anew).
  void Clear() {
    m_horses.clear();
    m_otherHorses.clear();
  }
  // Runs completed the race card's way so far.
  size_t SlowRuns() const { return m_slow.size(); }

 private:
  struct CareerRun {
    std::array<char, 18> key{};
    const RunRow* row = nullptr;  // found on first use
  };
  using Career = std::vector<CareerRun>;  // newest first
  Career& CareerOf(std::string_view horseId);
  const RunRow& RowOfRun(CareerRun& run);

  const RunTable& m_table;
  const CardSources& m_sources;
  std::unordered_map<uint64_t, Career> m_horses;          // registration numbers of 10 digits
  std::unordered_map<std::string, Career> m_otherHorses;  // anything else a runner line holds
  std::unordered_map<std::string, RunRow> m_slow;         // by RunKey
};

}  // namespace kv
