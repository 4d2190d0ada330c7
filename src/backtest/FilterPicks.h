#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "figures/FiguredDay.h"

namespace kv {

// The runners the user filters of one category pick in the races of a figured day, as the filter
// results window lists them for the race card of that race: the same race key, the first
// Registered runners, the same matcher over the same figures. `category` is 0, 1 or 2 (A, B, C);
// `filterLines` are the filter file's lines as stored. Keyed by RaceKey; each list is the picked
// horse numbers in ascending order, empty for a race with no pick.
std::map<std::string, std::vector<int>> FilterPicksOf(const FiguredDay& day, int category,
                                                      const std::vector<std::string>& filterLines);

// The lines of the filter file a backtest follows: `file`, or Data/Filter.txt of the store when
// it is empty. Throws KvError when the file is not there, since a backtest of no filters would
// only report races it never bet on.
std::vector<std::string> BacktestFilterLines(const std::filesystem::path& dataDir,
                                             const std::filesystem::path& file);

}  // namespace kv
