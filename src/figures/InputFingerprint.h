#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "base/ProgramContext.h"

namespace kv {

// What the figures of a year of race days are computed from, as a fingerprint: the runners' past
// runs stand in the results, local and overseas files of that year and every earlier one, and
// their completion reads the record and standard times, the track variants and the position
// file's records of those years. The fingerprint covers the names, sizes and modification times of
// those files, the contents of those list entries and the year's meeting days (the horse index
// lists only runs that stand in the results files, so it needs no entry of its own). A change of
// any of them gives another fingerprint; a change in a later year does not.
class InputFingerprints {
 public:
  // `context`: DataDir and the reference lists as loaded (LoadCardReferenceLists); the position
  // records are read from the position file.
  explicit InputFingerprints(const ProgramContext& context);

  // 16 hexadecimal digits.
  std::string Of(int year);
  // The meeting-day lines of `year` with final results (ascending), from the calendar.
  std::vector<std::string> ResultsDays(int year) const;
  // The oldest year folder of the results, local and overseas files (9999 when there is none).
  int FirstYear();

 private:
  uint64_t YearPart(int year);

  const ProgramContext& m_context;
  std::map<int, uint64_t> m_yearParts;
  std::map<int, uint64_t> m_listParts;  // track variants and positions per year
  bool m_listsHashed = false;
  uint64_t m_referenceHash = 0;
  int m_firstYear = 0;
};

// A 64-bit FNV-1a hash of pieces of bytes, each piece closed so that "ab","c" and "a","bc" differ.
class PieceHash {
 public:
  void Add(std::string_view bytes);
  void Add(uint64_t value);
  uint64_t Value() const { return m_hash; }
  std::string Hex() const;  // 16 hexadecimal digits

 private:
  uint64_t m_hash = 1469598103934665603ull;
};

// Adds the names, sizes and modification times of the files of `folder` (not its sub-folders), in
// name order; a missing folder adds its name only.
void AddFolderListing(PieceHash& hash, const std::filesystem::path& folder);

}  // namespace kv
