#pragma once

#include <string>
#include <vector>

#include "base/ProgramContext.h"

namespace kv {

// The start-up loads of the program-wide lists that the import keeps filled, in their order:
//   1. Data/kisyu.dat into JockeyList, when it exists;
//   2. the reference times (record.dat, Furlong.dat or the default standard table);
//   3. Data/Dornet.dat into TrackVariantList, when it exists;
//   4. Data/position.dat checked, when it exists (CheckPositionData). PositionIndex is not loaded:
//      race cards and developments look their few races up in the file through position.idx, so
//      that a start does not hold 18 years of position lines it may never show.
// A missing file skips its step. Every step runs even when an earlier one failed (a damaged
// position file must not cost the jockey list); the messages of the failed steps are returned in
// step order, empty when all went well.
std::vector<std::string> LoadStartupLists(ProgramContext& context);

// LoadStartupLists for callers that stop on a failure: throws KvError with the messages of the
// failed steps, one per line, after every step has run.
void RunStartupLoads(ProgramContext& context);

}  // namespace kv
