#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "base/NameValueList.h"
#include "base/ProgramContext.h"
#include "base/Progress.h"

namespace kv {

// The track variant table ("馬場差"): per meeting day and course, how fast turf and dirt were.
//
// MeetingDayKey: 7 characters, the year and the course code, meeting number and day number as one
// hexadecimal digit each ("2019" "5" "3" "8"; course 10 is "A").
// Data/Dornet.dat: 8-byte entries of 16 packed digits: the MeetingDayKey, a 0, the turf variant
// (4 digits) and the dirt variant (4 digits), per mille of record pace; 0 means no data.
// TrackVariantList: MeetingDayKey "=" the entry's 16 digits, in file order.
//
// TrackVariantTable holds no state. It reads PositionIndex (Data/position.dat while the index is
// empty) and RecordTimeList of its context and the store under context.StorePath(): the results
// files of S_DATA and calendar.dat.
class TrackVariantTable {
 public:
  explicit TrackVariantTable(const ProgramContext& context);
  ~TrackVariantTable();

  // Empties `list`, then adds one entry per whole 8-byte entry of the file at `path` (a missing
  // file gives none, trailing bytes short of an entry are ignored). Returns the count.
  size_t LoadTrackVariants(NameValueList& list, const std::filesystem::path& path) const;

  // Writes the 16 value digits of every entry of `list`, in order, as the whole new file at
  // `path`. Returns the count. Throws KvError("Cannot create" + path).
  size_t SaveTrackVariants(const NameValueList& list, const std::filesystem::path& path) const;

  // The best record ratio of one race (RaceKey, 16 characters), per mille: 0 without a position
  // line, for a jump race, without a results file or without a record for its layout.
  int RaceVariant(std::string_view raceKey) const;

  // The 16-digit entry of one day of one meeting: `date` "yyyymmdd", `slot` the calendar's three
  // hexadecimal digits of course, meeting and day. Both variants are 0 without a race file.
  std::string DayVariant(std::string_view date, std::string_view slot) const;

  // Adds to `table` every calendar day and course it lacks whose entry is not all zero, computed
  // with DayVariant, and saves the table to Data/Dornet.dat. Days without data stay absent so a
  // later build tries them again. A missing calendar adds nothing. `progress` gets the number of
  // calendar days as maximum and one step per day. Each results file is read at most once.
  void BuildTrackVariants(NameValueList& table, Progress& progress) const;

  // Recomputes days, saves the result to Data/Dornet.dat and makes it the content of `table`, so
  // that the next build, which saves `table`, keeps the rebuilt values. Scope "0": every calendar
  // day and course afresh, days without data left out. Scope one course digit ("1"-"9", "A"):
  // `table` with only that course's days already present recomputed, also when they come out 0;
  // no day is added. Throws KvError for any other scope (and for a failed save, `table` then
  // unchanged). Status text "馬場差の構築" or "馬場差の再構築" while it runs.
  void RebuildTrackVariants(NameValueList& table, std::string_view scope, Progress& progress) const;

 private:
  class Sources;

  const ProgramContext& m_context;
};

// The MeetingDayKey of a RaceKey (year, month-day, course, meeting, day, race as in positions
// 12-27 of an "RA" record): its year and its course, meeting and day numbers in hexadecimal.
std::string MeetingDayKey(std::string_view raceKey);

// The rebuild an import asks for after its record times changed: "" when no course changed, the
// one course digit when one did, "0" (all courses) when two or more did.
std::string TrackVariantRebuildScope(std::string_view changedCourses);

// The turf (track codes 10-22) or dirt (23-29) variant of a MeetingDayKey in `trackVariants`;
// 0 when the day is absent or the track code is neither.
int TrackVariantOf(const NameValueList& trackVariants, std::string_view meetingDayKey,
                   int trackCode);

}  // namespace kv
