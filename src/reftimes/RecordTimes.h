#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

#include "base/NameValueList.h"
#include "base/ProgramContext.h"

namespace kv {

class StoreReport;

// Record times and standard three-furlong times per course layout.
//
// CourseKey: 8 digits, course code (2, "01"-"10"), distance in metres (4), track code (2).
// Data/record.dat: 6-byte entries, the key and the record time as 8 + 4 packed digits (minutes,
// seconds, tenths: 1077 is 1:07.7), kept in ascending key order by every insertion.
// Data/Furlong.dat: 7-byte entries, the key and 6 packed digits: the standard early and late three
// furlongs in tenths of a second (347354 is 34.7 s and 35.4 s); "000000" means no standard.
// RecordTimeList and FurlongStdList hold the entries as key "=" value in file order.
//
// RecordTimes holds no state of its own; it writes FurlongStdList of the context it was made for
// whenever it rewrites the standard file, so that list always mirrors Furlong.dat.
class RecordTimes {
 public:
  explicit RecordTimes(ProgramContext& context) : m_context(context) {}

  // Replaces `list` with the entries of the record file at `path`, in file order; a missing file
  // is created empty first. Trailing bytes short of a whole entry are ignored. Returns the count.
  size_t LoadRecordTimes(NameValueList& list, const std::filesystem::path& path) const;

  // Merges one "RC" record into the record file at `path` and returns the changed-courses text:
  // `changedCourses` plus the record's course digit ("1"-"9", "A" for course 10) when the record
  // gave its layout a first or a faster time. A new layout is inserted at its sorted place (the
  // file is rewritten in key order); a faster time overwrites only the two time bytes of the
  // stored entry; an equal or slower time changes nothing. Records of courses outside 1-10, or
  // whose distance, track code or time is not digits, or whose time is zero, are ignored.
  // Those with bad fields (not courses outside 1-10, which are other tracks' records) are reported
  // to `report` when given.
  std::string MergeRecordTime(std::string_view rcRecord, const std::filesystem::path& path,
                              std::string_view changedCourses, StoreReport* report = nullptr) const;

  // Replaces `list` with the entries of the standard file at `path`, as LoadRecordTimes does.
  size_t LoadFurlongStd(NameValueList& list, const std::filesystem::path& path) const;

  // Writes `list` in its order as the whole standard file at `path` and makes FurlongStdList a
  // copy of it (`list` may be FurlongStdList itself). Returns the count. Throws
  // KvError("Cannot create" + path).
  size_t SaveFurlongStd(const std::filesystem::path& path, const NameValueList& list) const;

  // Gives every key of `recordList` an entry in the standard table: FurlongStdList, then each
  // missing key with "000000" in record-list order, written as the whole file at `path` and
  // made the new FurlongStdList.
  void AddFurlongKeys(const std::filesystem::path& path, const NameValueList& recordList) const;

 private:
  ProgramContext& m_context;
};

// The record time of `courseKey` in tenths of a second: the first entry's value digits as
// (first digit) * 600 + (last three digits). No entry, or a value that is not four digits, gives 0.
int RecordTenths(const NameValueList& recordTimes, std::string_view courseKey);

// The standard early and late three furlongs of a layout, in tenths of a second.
struct FurlongStandard {
  int early = 0;
  int late = 0;
};
// The first entry of `courseKey`; no entry, or a value that is not six digits, gives 0 and 0.
FurlongStandard StandardTimes(const NameValueList& furlongStd, std::string_view courseKey);

// The CourseKey of a course code, distance and track code, each zero-padded ("05", 2400, 11 ->
// "05240011").
std::string MakeCourseKey(int course, int distance, int trackCode);

}  // namespace kv
