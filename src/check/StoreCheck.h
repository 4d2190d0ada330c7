#pragma once

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace kv {

// What mends a problem of the store: `check --repair` where it can make the file again from what
// the store holds, otherwise the command that files the data again. A problem whose file should
// hold data the store lacks is never mended by dropping what points at that data.
enum class Mend {
  Repair,             // kelvane-cli check --repair
  Import,             // the next kelvane-cli import
  Setup,              // kelvane-cli import --setup files the missing data again
  DeleteAndSetup,     // delete the file (or folder), then kelvane-cli import --setup
  DeleteAndVariants,  // delete the file, then kelvane-cli variants build
  Positions,          // register the position data again (kelvane-cli positions replace FILE)
};

// One inconsistency of a store: the file, the line (1-based; 0 for the file as a whole), what is
// wrong, in words, and what mends it.
struct StoreProblem {
  std::filesystem::path file;
  size_t line = 0;
  std::string what;
  Mend mend = Mend::Repair;
};

// The command that mends a problem, as the user reads it ("delete <file> and run kelvane-cli
// import --setup").
std::string MendText(const StoreProblem& problem);

struct StoreCheck {
  std::vector<StoreProblem> problems;
  size_t filesChecked = 0;
  // Who wrote the store during the check ("" when nobody): its temporary files, journals and
  // mark were in flight and are not counted as problems.
  std::string writer;
};

// Reads the whole store under dataDir/"Data" and lists every inconsistency: line files (results,
// entries, local, overseas, payouts) whose lines have the wrong width, record type, file, slot or
// order, or whose payouts hold amounts that are not digits; a results race file without its runner
// or payout file, an empty payout file, a folder where a store file belongs; calendar entries
// whose races are not in the results files, and results races the calendar does not list;
// horse-index chains that are broken or loop, blocks no chain reaches, duplicate entries, run
// codes no runner gives, a run-list file without its index, runs without their results line, and
// results runners the index does not list; kisyu.dat, odds, record.dat, Furlong.dat, Dornet.dat
// and position.dat layouts; temporary files, journals and marks that writers stopped mid-way left.
// Takes no lock and changes nothing; a damaged file is a problem, never a crash.
StoreCheck CheckStore(const std::filesystem::path& dataDir);

// What `check --repair` did, one line each.
struct StoreRepair {
  std::vector<std::string> done;
};

// Repairs what can be made again from the results files without guessing, holding the store's
// writer lock (throws KvError "the store is in use by ..." when another writer keeps it): removes
// temporary files, finishes or drops horse-index journals; puts the lines of a line file back in
// their slots or order and ends its last line; makes calendar.dat again from the results races;
// rebuilds a horse-index pair from the results runners (SU, UL, UF), its runs filed in the order
// of their race dates. A file is rewritten only when every problem it has is one of these
// (Mend::Repair); a file that lacks data, or whose rebuild would drop what it points at, is left
// as it is for the command its problems name.
StoreRepair RepairStore(const std::filesystem::path& dataDir,
                        std::chrono::milliseconds lockWait = std::chrono::seconds(30));

}  // namespace kv
