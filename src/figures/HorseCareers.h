#pragma once

#include <array>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <string_view>
#include <vector>

#include "figures/RunRow.h"
#include "figures/RunTable.h"

namespace kv {

// Every horse's runs as the horse index lists them, read once for the whole engine: each index
// pair (U_DATA/bbbb) by one worker, then shared by all of them, read-only. A horse's runs are the
// run codes the race card gathers for it (CardSources::HorseRuns), decoded into RunKeys, newest
// first; each run carries a copy of its row in the run table once Resolve has looked them up.
class HorseCareers {
 public:
  struct Run {
    std::array<char, 18> key{};
    int32_t date = 0;  // yyyymmdd of the key as a number, to compare with a day's

    bool held = false;  // the run table holds it (else it is completed the race card's way)
    RunRow row;         // the table's row, kept here so that a career reads as one block
  };
  struct Career {
    std::vector<Run> runs;     // newest first
    std::exception_ptr error;  // the horse's chain is broken: the race card would throw this
    bool newestFirst = true;   // the dates never rise along `runs` (a sound index's run codes)
  };

  // Reads every horse of the index pair of the registration numbers beginning `yearPart` (four
  // digits) into this object. Not to be called while another thread reads or adds.
  void AddPair(const std::filesystem::path& dataDir, std::string_view yearPart);
  // Adds another object's horses (each pair is read by one worker into an object of its own).
  void Take(HorseCareers&& other);
  // Looks every run up in `table` (after the table is complete) and makes the object ready to be
  // read; no horse can be added after. `threads`: how many threads share the look-ups.
  void Resolve(const RunTable& table, unsigned threads = 1);

  // The career of a registration number; nullptr for a number that is not ten digits or that the
  // index does not hold (no runs).
  const Career* Of(std::string_view registrationNumber) const;
  size_t HorseCount() const { return m_careers.size(); }

 private:
  // By registration number once resolved (a binary search over the numbers stays in a few cache
  // lines); in the order read before. Each pair holds other numbers, so none comes twice.
  std::vector<uint64_t> m_numbers;
  std::vector<Career> m_careers;
};

// The four-digit year parts of the horse index pairs under `dataDir`, ascending.
std::vector<std::string> HorseIndexYearParts(const std::filesystem::path& dataDir);

}  // namespace kv
