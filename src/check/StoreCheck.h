#pragma once

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace kv {

// One inconsistency of a store: the file, the line (1-based; 0 for the file as a whole) and what
// is wrong, in words.
struct StoreProblem {
  std::filesystem::path file;
  size_t line = 0;
  std::string what;
};

struct StoreCheck {
  std::vector<StoreProblem> problems;
  size_t filesChecked = 0;
  // Who wrote the store during the check ("" when nobody): its temporary files, journals and
  // mark were in flight and are not counted as problems.
  std::string writer;
};

// Reads the whole store under dataDir/"Data" and lists every inconsistency: line files (results,
// entries, local, overseas, payouts) whose lines have the wrong width, record type, file or slot;
// calendar entries whose races are not in the results files; horse-index chains that are broken or
// loop, blocks no chain reaches, duplicate entries, runs without their results line; kisyu.dat,
// odds, record.dat, Furlong.dat, Dornet.dat and position.dat layouts; temporary files, journals and
// marks that writers stopped mid-way left. Takes no lock and changes nothing; a damaged file is a
// problem, never a crash.
StoreCheck CheckStore(const std::filesystem::path& dataDir);

// What `check --repair` did, one line each.
struct StoreRepair {
  std::vector<std::string> done;
};

// Repairs what can be made again without guessing, holding the store's writer lock (throws
// KvError "the store is in use by ..." when another writer keeps it): removes temporary files,
// finishes or drops horse-index journals, and rebuilds every horse-index pair that has problems
// from the results files (SU, UL, UF), its runs filed in the order of their race dates.
StoreRepair RepairStore(const std::filesystem::path& dataDir,
                        std::chrono::milliseconds lockWait = std::chrono::seconds(30));

}  // namespace kv
