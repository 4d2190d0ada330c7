#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "base/ProgramContext.h"
#include "base/Progress.h"

namespace kv {

class StoreBatch;
class StoreReport;

// The routing of one delivered file into the store. JV-Link delivers records file by file, all
// records of a file of one record type; the import collects one file's content (the records
// concatenated, each exactly as long as its type prescribes, CR LF included) and hands it here.
// Which store file a record goes to follows from its record type and its data kind (position 3):
//
//   "RA" 7      S_DATA/yyyy    calendar.dat, SR yyyy c k       final results
//   "RA" 1, 2   R_DATA/yyyy    DE yyyy MMDD                    entries
//   "RA" A      T_DATA/yyyy    SL yyyy cc                      local-government races
//   "RA" B      F_DATA/yyyy    SF yyyy                         overseas races
//   "SE" 7      U_DATA/bbbb, S_DATA/yyyy   horse index, SU yyyy c k
//   "SE" 1, 2   R_DATA/yyyy    DU yyyy MMDD
//   "SE" A      U_DATA/bbbb, T_DATA/yyyy   horse index, UL yyyy cc   (registered runners only)
//   "SE" B      U_DATA/bbbb, F_DATA/yyyy   horse index, UF yyyy      (registered runners only)
//   "RC" 1, 2   record.dat (MergeRecordTime)
//   "KS" any    kisyu.dat and JockeyList
//   "O1"        O_DATA/yyyy/TA yyyy c k (StoreOdds)
//   "HR" 2, 7   H_DATA/yyyy    HR yyyy c k                     payouts (our own file kind)
//
// Records of any other data kind are passed over ("RA" kind 3, preliminary results, changes
// nothing). Folders are made, with their missing parents, before the writer that needs them; one
// that cannot be made stops the routing with KvError("Cannot create" + folder path), and the
// records routed before it stay stored. Each store file is read once and written once per
// delivered file (StoreBatch). A record whose fields cannot name a store file, or that a writer
// refuses, changes nothing and is listed in the report; the routing goes on with the next one.

// What a routing works on: the store and JockeyList of `context`, the status-bar progress (record
// count as maximum, one step per record) and the report of refused records (may be null).
//
// `batch`, when set, receives the race and runner records instead of a batch of the routing's own
// that is written when the file is done: an import may then write each store file once for
// several delivered files (the bytes are the same, see StoreBatch). Whoever sets it flushes it,
// also when a routing throws, so that what was routed stays stored.
//
// `names`, when set, keeps the store file names worked out and the folders made from one routing
// to the next (an import's delivered files name the same files and folders over and over); a
// routing without it works them out for its file alone.
class RoutingNames {
 public:
  explicit RoutingNames(const std::filesystem::path& dataDir);
  ~RoutingNames();
  RoutingNames(const RoutingNames&) = delete;
  RoutingNames& operator=(const RoutingNames&) = delete;

  class Names;
  Names& Get() { return *m_names; }

 private:
  std::unique_ptr<Names> m_names;
};

struct RoutingTarget {
  ProgramContext& context;
  Progress& progress;
  StoreReport* report = nullptr;
  StoreBatch* batch = nullptr;
  RoutingNames* names = nullptr;
};

// One operation per routing, each taking a whole delivered file; true when it was worked through.
bool RouteRaces(std::string_view content, const RoutingTarget& target);
bool RouteRunners(std::string_view content, const RoutingTarget& target);
// Adds to `changedCourses` the course digit ("1"-"9", "A") of every course whose record time the
// file changed.
bool RouteRecordTimes(std::string_view content, const RoutingTarget& target,
                      std::string& changedCourses);
// Loads Data/kisyu.dat (not the in-memory JockeyList), files every "KS" record, makes the result
// JockeyList and writes it back as Data/kisyu.dat.
bool RouteJockeys(std::string_view content, const RoutingTarget& target);
// Files the final payouts ("HR" of data kind 2 or 7) of a delivered file into the payout files.
bool RoutePayouts(std::string_view content, const RoutingTarget& target);

enum class RoutedAs { Races, Runners, RecordTimes, Jockeys, Odds, Payouts, Skipped };

// Chooses the routing by the content's first two characters ("RA", "SE", "RC", "KS", "O1", "HR");
// any other file is skipped untouched.
RoutedAs RouteDeliveredFile(std::string_view content, const RoutingTarget& target,
                            std::string& changedCourses);

// The last whole 719-byte "HR" payout record of a delivered file's content, as the payout flash
// reads it; "" when the content holds no whole record.
std::string LastPayoutRecord(std::string_view content);

}  // namespace kv
