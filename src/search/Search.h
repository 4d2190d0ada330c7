#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "search/SearchIndex.h"

namespace kv {

// Which kinds a search looks at, and how many hits of each kind it keeps.
struct SearchOptions {
  bool Horses = true;
  bool Races = true;
  bool Jockeys = true;
  size_t Limit = 100;
};

// The hits of one kind: positions in the index's list of that kind, best first, at most Limit;
// Total counts every hit.
struct SearchHits {
  std::vector<size_t> At;
  std::vector<bool> Exact;  // per hit: the folded name equals the folded query
  size_t Total = 0;
};

struct SearchResult {
  SearchHits Horses;
  SearchHits Races;
  SearchHits Jockeys;
};

// Finds `query` (UTF-8) in the names of the index, compared folded (FoldForSearch) by substring.
// Within a kind an exact match (the whole folded name, or for a race one of its short names)
// comes first, then the newest: a horse by its newest run, a race by its date, a jockey by the
// newest ride; ties by name, then by key. A query that folds to nothing finds nothing.
SearchResult FindInIndex(const SearchIndex& index, std::string_view query,
                         const SearchOptions& options = {});

// Texts for showing a hit (UTF-8).
// "2025/12/28 中山 11R" for a RaceKey or RunKey (its first 16 characters).
std::string RacePlaceText(std::string_view raceKey);
// "yyyy/mm/dd" of the first eight characters.
std::string DateText(std::string_view yyyymmdd);
// The grade label of a race ("ＧⅠ", empty for none).
std::string RaceGradeText(const RaceEntry& race);

}  // namespace kv
