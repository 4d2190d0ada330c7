#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "backtest/RaceFigures.h"
#include "base/ProgramContext.h"
#include "base/Progress.h"
#include "card/CardReadCache.h"

namespace kv {

// The batch's figures of whole years, kept as derived files Data/Cache/Figures yyyy.txt so that a
// backtest computes each race day's figures once and not at every run (a day costs the batch
// about 90 ms; a year of cached figures reads in a few). The files are rebuildable at any time
// and may be deleted; nothing else reads them. Layout in docs/store-format.md.
//
// A file is used only while its fingerprint matches: the figures of a year depend on the results,
// local and overseas files of that year and every earlier one (the runners' past runs), on the
// record and standard times, and on the track variants and position lines of those years. The
// fingerprint covers the names, sizes and modification times of those result files and the
// contents of those list entries, so an import or a rebuild that touches any of them makes the
// next use compute the year again. (The horse index only lists runs that stand in those result
// files, so it needs no entry of its own.)
class FigureCache {
 public:
  // `context` holds DataDir and the reference lists (LoadReferenceLists); it is used as the
  // batch's program context, so its CurrentMeetingDay is overwritten.
  explicit FigureCache(ProgramContext& context);

  // The results races of `year` in date order, from the cache file or computed day by day and
  // then written to it. `progress` gets one step per meeting day; `cancelled` is asked between
  // days and a cancelled computation writes nothing and returns nullopt. Throws KvError from the
  // batch; a cache file that cannot be written is left out (the figures are still returned).
  std::optional<std::vector<RaceFigures>> Year(int year, Progress& progress,
                                               const std::function<bool()>& cancelled = {});

  // The meeting-day lines of `year` with final results (ascending), from the calendar.
  std::vector<std::string> DaysOf(int year) const;
  // The fingerprint a cache file of `year` must carry (16 hexadecimal digits).
  std::string Fingerprint(int year);
  std::filesystem::path FileOf(int year) const;
  // Years computed (not read from a file) by this object.
  int ComputedYears() const { return m_computed; }

 private:
  uint64_t YearPart(int year);
  // The oldest year folder of the results, local and overseas files (9999 when there is none).
  int FirstYear();

  ProgramContext& m_context;
  CardReadCache m_readCache{CardReadCache::kBatchResidentBytes};
  std::map<int, uint64_t> m_yearParts;
  std::map<int, uint64_t> m_listParts;  // track variants and positions per year
  bool m_listsHashed = false;
  uint64_t m_referenceHash = 0;
  int m_computed = 0;
  int m_firstYear = 0;
};

}  // namespace kv
