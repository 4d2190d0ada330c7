/*
 * Answers a text query from the search index and formats the hits for display. FindInIndex folds
 * the query once, collects the matching positions of each requested kind, and lets Rank order and
 * cut them with a comparison for that kind. The hits are positions in the index's lists, so they
 * hold only for the index that was searched.
 */
#include "search/Search.h"

#include <algorithm>
#include <numeric>

#include "base/CodeTables.h"
#include "search/SearchText.h"
#include "store/JvRecord.h"

namespace kv {
namespace {

// A match before ranking: its position in the index list and whether a key equals the whole query.
struct Hit {
  size_t At;
  bool Exact;
};

// Keeps the best `limit` hits: exact ones first, then `newer` (a strict order).
template <class Newer>
SearchHits Rank(std::vector<Hit> hits, size_t limit, Newer newer) {
  SearchHits result;
  result.Total = hits.size();
  auto better = [&](const Hit& a, const Hit& b) {
    if (a.Exact != b.Exact) return a.Exact;
    return newer(a.At, b.At);
  };
  // The cap keeps the middle iterator of partial_sort inside the list when there are fewer hits
  // than the limit.
  const size_t kept = std::min(limit, hits.size());
  std::partial_sort(hits.begin(), hits.begin() + static_cast<std::ptrdiff_t>(kept), hits.end(),
                    better);
  for (size_t i = 0; i < kept; ++i) {
    result.At.push_back(hits[i].At);
    result.Exact.push_back(hits[i].Exact);
  }
  return result;
}

std::vector<Hit> Matches(const std::vector<std::u32string>& keys, const std::u32string& query) {
  std::vector<Hit> hits;
  for (size_t i = 0; i < keys.size(); ++i) {
    if (FoldedContains(keys[i], query)) hits.push_back({i, keys[i] == query});
  }
  return hits;
}

std::vector<Hit> RaceMatches(const std::vector<std::vector<std::u32string>>& keys,
                             const std::u32string& query) {
  std::vector<Hit> hits;
  for (size_t i = 0; i < keys.size(); ++i) {
    bool found = false;
    bool exact = false;
    for (const std::u32string& key : keys[i]) {
      // The loop goes on after a match, because a later short name may be the exact one.
      found = found || FoldedContains(key, query);
      exact = exact || key == query;
    }
    if (found) hits.push_back({i, exact});
  }
  return hits;
}

}  // namespace

SearchResult FindInIndex(const SearchIndex& index, std::string_view query,
                         const SearchOptions& options) {
  SearchResult result;
  const std::u32string folded = FoldForSearch(query);
  if (folded.empty()) return result;
  if (options.Horses) {
    const auto& horses = index.Horses;
    result.Horses = Rank(Matches(index.HorseKeys, folded), options.Limit, [&](size_t a, size_t b) {
      // Only the day of the run key is compared, so horses that last ran on the same day are
      // ordered by name, not by course and race number.
      const std::string_view dayA = std::string_view(horses[a].LastRunKey).substr(0, 8);
      const std::string_view dayB = std::string_view(horses[b].LastRunKey).substr(0, 8);
      if (dayA != dayB) return dayA > dayB;
      if (horses[a].Name != horses[b].Name) return horses[a].Name < horses[b].Name;
      // Registration numbers are unique after the merge, so no two horses tie and the unstable
      // partial sort gives a repeatable order.
      return horses[a].RegNo < horses[b].RegNo;
    });
  }
  if (options.Races) {
    const auto& races = index.Races;
    result.Races =
        Rank(RaceMatches(index.RaceKeys, folded), options.Limit, [&](size_t a, size_t b) {
          const std::string_view dayA = std::string_view(races[a].RaceKey).substr(0, 8);
          const std::string_view dayB = std::string_view(races[b].RaceKey).substr(0, 8);
          if (dayA != dayB) return dayA > dayB;
          if (races[a].Name != races[b].Name) return races[a].Name < races[b].Name;
          return races[a].RaceKey < races[b].RaceKey;
        });
  }
  if (options.Jockeys) {
    const auto& jockeys = index.Jockeys;
    result.Jockeys =
        Rank(Matches(index.JockeyKeys, folded), options.Limit, [&](size_t a, size_t b) {
          if (jockeys[a].LastRide != jockeys[b].LastRide) {
            return jockeys[a].LastRide > jockeys[b].LastRide;
          }
          if (jockeys[a].Name != jockeys[b].Name) return jockeys[a].Name < jockeys[b].Name;
          return jockeys[a].Code < jockeys[b].Code;
        });
  }
  return result;
}

std::string DateText(std::string_view yyyymmdd) {
  // Too short to hold a date, so it is shown unchanged.
  if (yyyymmdd.size() < 8) return std::string(yyyymmdd);
  std::string text(yyyymmdd.substr(0, 4));
  text += '/';
  text += yyyymmdd.substr(4, 2);
  text += '/';
  text += yyyymmdd.substr(6, 2);
  return text;
}

std::string RacePlaceText(std::string_view raceKey) {
  // "2025122806050811" gives 2025/12/28, the name of course 06 and "11R"; the digits between
  // course and race number are not shown.
  if (raceKey.size() < 16) return std::string(raceKey);
  return DateText(raceKey) + " " + CourseName(raceKey.substr(8, 2)) + " " +
         std::to_string(FieldInt(raceKey, 15, 2)) + "R";
}

std::string RaceGradeText(const RaceEntry& race) { return GradeLabel(race.Grade); }

}  // namespace kv
