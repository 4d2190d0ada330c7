#pragma once

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace kv::sample {

// The sample folder on disk: source/ with the delivered files and the real-time folders,
// Position.dat (streamed race by race) and LastPos.dat. Files are written as they are finished,
// so memory does not grow with the number of years.
class SampleOutput {
 public:
  // Prepares `folder`: a missing or empty folder is used as it is; a folder that holds an earlier
  // sample (its "sample.txt") has that sample removed. Any other non-empty folder is refused with
  // KvError, so that a mistyped path never loses someone's files.
  explicit SampleOutput(const std::filesystem::path& folder);

  // A delivered file: source/<type><kind>_<scope>_<timestamp>.jvd; `scope` is the race day or the
  // first day of the week (yyyymmdd), `timestamp` yyyymmddhhnnss.
  void Deliver(const std::string& type, char kind, const std::string& scope,
               const std::string& timestamp, const std::string& records);
  // A real-time file: source/realtime/<dataSpec>/<key>/<type><kind>_<timestamp>.jvd.
  void DeliverRealtime(const std::string& dataSpec, const std::string& key, const std::string& type,
                       char kind, const std::string& timestamp, const std::string& records);
  // Appends one race to Position.dat; the races of the week being written also go to LastPos.dat
  // when that week turns out to be the last.
  void AddPosition(const std::string& record);
  void StartWeek();
  // Writes LastPos.dat and sample.txt (what was generated, for people and for the next run).
  void Finish(const std::string& description);

  long long BytesWritten() const { return m_bytes; }
  int FilesWritten() const { return m_files; }
  const std::filesystem::path& Folder() const { return m_folder; }

 private:
  void WriteFile(const std::filesystem::path& file, const std::string& bytes);

  std::filesystem::path m_folder;
  std::ofstream m_positions;
  std::string m_weekPositions;
  long long m_bytes = 0;
  int m_files = 0;
};

// Delivery times: one second apart from a time of the delivery day (10:00 by default), so that
// every file has its own timestamp and a reader that takes files oldest first takes them in the
// order they were written.
class DeliveryClock {
 public:
  explicit DeliveryClock(std::chrono::sys_days day, int hour = 10, int minute = 0);
  std::string Next();

 private:
  std::chrono::sys_days m_day;
  int m_second;
};

}  // namespace kv::sample
