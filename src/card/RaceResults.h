#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "card/CardSources.h"

namespace kv {

// The card race's own result, when the store already holds it. A race head is the first 32 bytes
// of a race record line: record type, data kind, creation date, year (12), month-day (16), course
// (20), meeting (22), day (24) and race number (26).

// The final positions of the race by horse number (horse number n at element n - 1, 0 where there
// is none) from its meeting's SU file; returns the number of runners with final results ("SE7"
// lines). 0 when the file or the race's lines are missing, as for a race still to come.
int GetTyakuArray(std::string_view raceHead, std::array<int32_t, 18>& finishes,
                  const CardSources& sources);

// The going of the race (1 good ... 4 heavy) from its final race record ("RA7") in the SR file:
// the turf going for track codes 10-22, the dirt going for 23-26 and 29; 0 for other tracks and
// when the file or line is missing.
int GetBabaJoutai(std::string_view raceHead, const CardSources& sources);

// The race head of a race record line: its first 32 bytes (all of a shorter line).
std::string SetdataRace(std::string_view raceLine);

// "yyyymmdd" -> "yyyy/mm/dd"; any text that is not eight characters long is returned unchanged.
std::string SlashDate(std::string_view date);

}  // namespace kv
