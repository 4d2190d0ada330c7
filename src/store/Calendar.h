#pragma once

#include <filesystem>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace kv {

class StoreReport;

// Calendar: Data/calendar.dat, the binary index of JRA race days with final results: one block of
// 1024 bytes per year from 2008, 128 entries of 8 bytes each (docs/store-format.md).
//
// Readers give meeting-day lines of 19 characters: date "yyyymmdd", weekday code, number of
// courses, three course slots of three hexadecimal digits (course, meeting, day; "000" free).
class Calendar {
 public:
  explicit Calendar(std::filesystem::path dataDir, StoreReport* report = nullptr);

  // Every used entry of every block, block by block in entry order, into `days` (emptied first).
  // Throws KvError("Cannot open " + file) when the file is missing: callers that may run before
  // the first import check for it.
  void ReadCalendar(std::vector<std::string>& days, const std::filesystem::path& file) const;
  // The used entries of one year's block; nothing for a year before 2008 or past the file's end.
  // Throws like ReadCalendar for a missing file.
  void ReadCalendarYear(std::vector<std::string>& days, const std::filesystem::path& file,
                        int year) const;
  // Records the course of a final-results race record ("RA") on its day; creates the file when
  // missing. Days up to 19 July 2008 are not recorded. Returns false (reported, nothing written)
  // for a refused record, including a day that finds its year's 128 entries all used.
  bool AddCalendarRace(std::string_view record, const std::filesystem::path& file);

 private:
  std::filesystem::path m_dataDir;
  StoreReport* m_report;
};

// The calendar held in memory for a job: the whole file (it stays small), the entries changed and
// whether it grew. Save patches the changed entries in place, or rewrites the file atomically when
// it is new or grew.
class CalendarImage {
 public:
  explicit CalendarImage(std::filesystem::path file);
  // Files one race record. Returns true when the calendar changed; "" in `whyNot` unless the record
  // was refused (then nothing changed).
  bool Apply(std::string_view record, std::string& whyNot);
  void Save();
  // Whether Save has changes to write.
  bool Pending() const {
    return m_created || !m_dirtyEntries.empty() || m_bytes.size() != m_loadedSize;
  }
  const std::string& Bytes() const { return m_bytes; }

 private:
  std::filesystem::path m_file;
  std::string m_bytes;
  size_t m_loadedSize = 0;
  bool m_existed = false;
  bool m_created = false;           // a missing file is created even when no day is recorded
  std::set<size_t> m_dirtyEntries;  // byte offsets of changed entries within the loaded size
};

// Why a race record cannot be recorded in the calendar ("" when it can): too short, a race date
// that is not a date or lies past the last day serial of five hexadecimal digits, a course that is
// not a JRA course, a meeting or day that does not fit one hexadecimal digit, a weekday that is
// not a digit. What the file holds (a full year block) is not looked at.
std::string CheckCalendarRace(std::string_view record);

// The meeting-day line of one 8-byte entry; "" for a free entry.
std::string CalendarEntryLine(std::string_view entry);

}  // namespace kv
