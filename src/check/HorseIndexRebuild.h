#pragma once

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "check/StoreCheck.h"

namespace kv {

// What `check --repair` rebuilds a horse index from, and how the rebuilt pair folder takes the
// place of the old one.

// The runner records of the results, local and overseas files whose horses belong to `years`
// (registration digits 1-4), in the order of their races.
std::vector<std::string> RunnersOf(const std::filesystem::path& root,
                                   const std::set<std::string>& years);

// The pair folder U_DATA/bbbb rebuilt beside it and then put in its place. A rebuild cut between
// the two renames is finished here the next time.
void SwapInRebuilt(const std::filesystem::path& folder, const std::filesystem::path& rebuilt);

// Finishes or drops the rebuilt pair folders (U_DATA/bbbb.rebuilt) a cut repair left.
void FinishCutRebuilds(const std::filesystem::path& root, StoreRepair& repair);

}  // namespace kv
