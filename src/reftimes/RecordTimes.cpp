/*
 * Converts two files of fixed-size packed decimal entries, record times and three-furlong
 * standards, to NameValueList lines and back. Loading unpacks an entry and puts "=" after its key;
 * saving drops the "=" and packs two digits to a byte. Since entries have one size per file, a
 * list index also gives the file offset, which MergeRecordTime relies on to patch a time in place.
 * The free functions at the end look times up in lists already loaded.
 */
#include "reftimes/RecordTimes.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "platform/FileIo.h"
#include "platform/KvError.h"
#include "position/PackedDigits.h"
#include "store/JvRecord.h"
#include "store/StoreEncoding.h"
#include "store/StoreReport.h"

namespace kv {
namespace {

constexpr size_t kRecordEntrySize = 6;
constexpr size_t kFurlongEntrySize = 7;
constexpr size_t kKeyDigits = 8;

// Positions of the "RC" record.
constexpr size_t kRcCourse = 21;
constexpr size_t kRcDistance = 96;
constexpr size_t kRcTrack = 100;
constexpr size_t kRcTime = 103;

size_t LoadEntries(NameValueList& list, const std::filesystem::path& path, size_t entrySize) {
  std::optional<std::string> read = ReadFileBytes(path);
  if (!read) WriteFileAtomically(path, "");
  const std::string bytes = read.value_or("");
  std::vector<std::string> entries;
  entries.reserve(bytes.size() / entrySize);
  // Only whole entries are taken: 14 bytes at entry size 6 give two entries, and the last 2 bytes
  // are left out.
  for (size_t offset = 0; offset + entrySize <= bytes.size(); offset += entrySize) {
    std::string entry = UnpackDecimal(std::string_view(bytes).substr(offset, entrySize));
    // Twelve digits "052400111430" become "05240011=1430".
    entry.insert(kKeyDigits, 1, '=');
    entries.push_back(std::move(entry));
  }
  list.Assign(std::move(entries));
  return list.Count();
}

// The entry's digits without "=", cut or padded with 0 to one whole entry so that a malformed
// entry can never shift the entries after it.
void AppendEntry(std::string& bytes, std::string_view entry, size_t entrySize) {
  std::string digits;
  digits.reserve(2 * entrySize);
  for (char c : entry) {
    if (c != '=') digits.push_back(c);
  }
  // Zeros go on the right: "05240011=143" with entry size 6 is stored as "052400111430".
  digits.resize(2 * entrySize, '0');
  AppendPackedDigits(bytes, digits);
}

std::string PackEntries(const NameValueList& list, size_t entrySize) {
  std::string bytes;
  bytes.reserve(list.Count() * entrySize);
  for (const auto& entry : list.Lines()) AppendEntry(bytes, entry, entrySize);
  return bytes;
}

void PatchBytes(const std::filesystem::path& path, size_t offset, std::string_view bytes) {
  PatchFileInPlace(path, {FilePatch{offset, bytes}});
}

}  // namespace

size_t RecordTimes::LoadRecordTimes(NameValueList& list, const std::filesystem::path& path) const {
  return LoadEntries(list, path, kRecordEntrySize);
}

size_t RecordTimes::LoadFurlongStd(NameValueList& list, const std::filesystem::path& path) const {
  return LoadEntries(list, path, kFurlongEntrySize);
}

std::string RecordTimes::MergeRecordTime(std::string_view rcRecord,
                                         const std::filesystem::path& path,
                                         std::string_view changedCourses,
                                         StoreReport* report) const {
  std::string changed(changedCourses);
  auto refuse = [&](const char* why) {
    ReportSkipped(report, "MergeRecordTime", rcRecord, why);
    return changed;
  };
  // Positions count from 1, so the four time digits take 103 to 106 and the record must be at
  // least 106 characters long.
  if (rcRecord.size() < kRcTime + 3) return refuse("too short to hold the time");
  const auto course = FieldDigits(rcRecord, kRcCourse, 2);
  if (!course) return refuse("course code is not two digits");
  if (*course < 1 || *course > 10) return changed;  // another track's record
  const auto time = FieldDigits(rcRecord, kRcTime, 4);
  if (!FieldDigits(rcRecord, kRcDistance, 4)) return refuse("distance is not four digits");
  if (!FieldDigits(rcRecord, kRcTrack, 2)) return refuse("track code is not two digits");
  if (!time) return refuse("record time is not four digits");
  // A record of zero would stand for ever and zero every ratio against this layout.
  if (*time == 0) return refuse("record time is zero");

  NameValueList times;
  // Read afresh from the file rather than taken from the context, because the index found below
  // must match the entry's place on disk. The context's RecordTimeList is not updated here.
  LoadRecordTimes(times, path);
  const std::string key = std::string(Field(rcRecord, kRcCourse, 2)) +
                          std::string(Field(rcRecord, kRcDistance, 4)) +
                          std::string(Field(rcRecord, kRcTrack, 2));
  const auto index = times.IndexOfName(key);
  if (!index) {
    std::vector<std::string> entries = times.Lines();
    entries.push_back(key + "=" + std::string(Field(rcRecord, kRcTime, 4)));
    // Whole lines are sorted, which is key order because the keys have equal width.
    std::sort(entries.begin(), entries.end());
    WriteFileAtomically(path, PackEntries(NameValueList(std::move(entries)), kRecordEntrySize));
  } else {
    // A stored time that is not four digits (a damaged entry) counts as slower than any time.
    const auto stored = FieldDigits(NameValueList::ValueOf(times[*index]), 1, 4);
    // The raw digits are compared without conversion to tenths; at equal width they order as the
    // times do: 1077 (1:07.7) is below 1080 (1:08.0).
    if (stored && NameValueList::ValueOf(times[*index]).size() == 4 && *time >= *stored) {
      return changed;
    }
    // The key fills the first 4 bytes of an entry. For index 2 the offset is 6 * 2 + 4 = 16, so
    // bytes 16 and 17 are replaced.
    PatchBytes(path, kRecordEntrySize * *index + 4, PackDigits(Field(rcRecord, kRcTime, 4)));
  }
  // Each course is listed once: "15" stays "15" after another faster time at course 5.
  const std::string digit = SmallHex(*course);
  if (changed.find(digit) == std::string::npos) changed += digit;
  return changed;
}

size_t RecordTimes::SaveFurlongStd(const std::filesystem::path& path,
                                   const NameValueList& list) const {
  WriteFileAtomically(path, PackEntries(list, kFurlongEntrySize));
  // Comes after the write, so a write that throws leaves the list as it was.
  if (&list != &m_context.FurlongStdList) m_context.FurlongStdList = list;
  return list.Count();
}

void RecordTimes::AddFurlongKeys(const std::filesystem::path& path,
                                 const NameValueList& recordList) const {
  // Works on a copy that replaces the context's list only once the file is written, so a failed
  // write does not put the two out of step. The copy, not the file at `path`, is the base: entries
  // found only on disk would be lost.
  NameValueList standards = m_context.FurlongStdList;
  for (const auto& entry : recordList.Lines()) {
    const std::string_view key = NameValueList::NameOf(entry);
    // Contains looks at the growing copy, so a key that occurs twice in `recordList` is added
    // once.
    if (!standards.Contains(key)) standards.Add(std::string(key) + "=000000");
  }
  WriteFileAtomically(path, PackEntries(standards, kFurlongEntrySize));
  m_context.FurlongStdList = std::move(standards);
}

int RecordTenths(const NameValueList& recordTimes, std::string_view courseKey) {
  const auto index = recordTimes.IndexOfName(courseKey);
  if (!index) return 0;
  const std::string_view value = NameValueList::ValueOf(recordTimes[*index]);
  if (value.size() != 4) return 0;
  const auto minutes = FieldDigits(value, 1, 1);
  const auto rest = FieldDigits(value, 2, 3);
  // "1430" is 1 * 600 + 430 = 1030 tenths, which is 1:43.0.
  return minutes && rest ? *minutes * 600 + *rest : 0;
}

FurlongStandard StandardTimes(const NameValueList& furlongStd, std::string_view courseKey) {
  const auto index = furlongStd.IndexOfName(courseKey);
  if (!index) return {};
  const std::string_view value = NameValueList::ValueOf(furlongStd[*index]);
  const auto early = FieldDigits(value, 1, 3);
  const auto late = FieldDigits(value, 4, 3);
  // The length test also turns away a longer value whose first six digits would parse. A stored
  // "000000" gives the same result as a missing entry, so callers cannot tell them apart.
  if (value.size() != 6 || !early || !late) return {};
  return {*early, *late};
}

std::string MakeCourseKey(int course, int distance, int trackCode) {
  char key[32];
  // The widths are minimums and cut nothing: a distance of 12000 would make a nine-digit key,
  // which breaks the eight-digit form the files rely on.
  std::snprintf(key, sizeof key, "%02d%04d%02d", course, distance, trackCode);
  return key;
}

}  // namespace kv
