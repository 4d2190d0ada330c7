/*
 * Writes the sample folder piece by piece: the constructor clears and claims the folder, each
 * delivered file is written whole, and race positions stream into one file that stays open until
 * Finish. The current week's positions are also held in memory, so StartWeek has to come before
 * that week's first race. Finish comes last and writes the marker that lets a later run replace
 * the sample. DeliveryClock gives rising timestamps for the file names.
 */
#include "sample/SampleOutput.h"

#include <system_error>

#include "platform/FileIo.h"
#include "platform/KvError.h"
#include "sample/RecordBuffer.h"
#include "sample/SampleCalendar.h"

namespace kv::sample {
namespace {

namespace fs = std::filesystem;

constexpr const char* kMarker = "sample.txt";

KvError CannotCreate(const fs::path& path) { return KvError("Cannot create " + path.string()); }

void PrepareFolder(const fs::path& folder) {
  std::error_code ec;
  if (fs::exists(folder, ec)) {
    if (!fs::is_directory(folder, ec)) throw CannotCreate(folder);
    if (!fs::is_empty(folder, ec)) {
      if (!fs::exists(folder / kMarker, ec)) {
        throw KvError(folder.string() + " is not empty and holds no earlier sample");
      }
      fs::remove_all(folder / "source", ec);
      // The marker goes last, so a clean-up that stops halfway still leaves a folder the next run
      // accepts.
      for (const char* name : {"Position.dat", "LastPos.dat", kMarker})
        fs::remove(folder / name, ec);
    }
  }
  if (!MakeFolders(folder / "source")) throw CannotCreate(folder / "source");
}

}  // namespace

SampleOutput::SampleOutput(const fs::path& folder) : m_folder(folder) {
  // Has to run before Position.dat is opened, since it deletes an earlier one and creates the
  // folder.
  PrepareFolder(folder);
  m_positions.open(folder / "Position.dat", std::ios::binary | std::ios::trunc);
  if (!m_positions) throw CannotCreate(folder / "Position.dat");
  ++m_files;
}

void SampleOutput::WriteFile(const fs::path& file, const std::string& bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Closing flushes the buffer, so a full disk shows up in the test below; left to the destructor,
  // the failure would go unnoticed.
  out.close();
  if (!out) throw CannotCreate(file);
  m_bytes += static_cast<long long>(bytes.size());
  ++m_files;
}

void SampleOutput::Deliver(const std::string& type, char kind, const std::string& scope,
                           const std::string& timestamp, const std::string& records) {
  if (records.empty()) return;
  WriteFile(m_folder / "source" / (type + kind + "_" + scope + "_" + timestamp + ".jvd"), records);
}

void SampleOutput::DeliverRealtime(const std::string& dataSpec, const std::string& key,
                                   const std::string& type, char kind, const std::string& timestamp,
                                   const std::string& records) {
  if (records.empty()) return;
  const fs::path folder = m_folder / "source" / "realtime" / dataSpec / key;
  if (!MakeFolders(folder)) throw CannotCreate(folder);
  WriteFile(folder / (type + kind + "_" + timestamp + ".jvd"), records);
}

void SampleOutput::AddPosition(const std::string& record) {
  m_positions.write(record.data(), static_cast<std::streamsize>(record.size()));
  if (!m_positions) throw CannotCreate(m_folder / "Position.dat");
  m_bytes += static_cast<long long>(record.size());
  m_weekPositions += record;
}

void SampleOutput::StartWeek() { m_weekPositions.clear(); }

void SampleOutput::Finish(const std::string& description) {
  m_positions.close();
  if (!m_positions) throw CannotCreate(m_folder / "Position.dat");
  // Holds the races added since the last StartWeek, and is written even when there are none.
  WriteFile(m_folder / "LastPos.dat", m_weekPositions);
  WriteFile(m_folder / kMarker, description);
}

DeliveryClock::DeliveryClock(std::chrono::sys_days day, int hour, int minute)
    : m_day(day), m_second(hour * 3600 + minute * 60) {}

std::string DeliveryClock::Next() {
  const int second = m_second++;
  // A count of 36061 gives 10, 01 and 01, the time 100101. The day stays fixed, so the count has
  // to remain under 86400.
  return DateDigits(m_day) + Digits(second / 3600, 2) + Digits(second / 60 % 60, 2) +
         Digits(second % 60, 2);
}

}  // namespace kv::sample
