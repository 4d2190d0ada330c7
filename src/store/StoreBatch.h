#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace kv {

class CalendarImage;
class HorseIndexPair;
class LineFileImage;
class StoreReport;

// Files the records of one delivered file with one read and one write per touched store file.
//
// Usage by the import, per delivered file:
//
//   StoreBatch batch(context.DataDir, &report);
//   for each record of the file:            // routing picks the operation and the name
//     batch.AddCalendarRace(record, CalendarFile(dataDir));
//     batch.WriteResultRace(record, srName);  // srName = *StoreFileName(..., ResultRaces, record)
//   batch.Flush();
//
// The operations have the names, arguments and results of the single-record writers (TkvSei,
// TkvDeuma, TkvCal, TkvUma) and file each record by the same in-memory rule, in call order, so a
// flushed batch leaves exactly the bytes that calling the single writers record by record leaves.
// A store file is loaded on its first use (after the bounded wait while another process holds
// it) and kept until Flush, which writes every file that changed: line files replaced atomically,
// calendar and horse-index entries patched in place (new or grown files written whole).
//
// Memory: the batch holds the touched line files, the calendar, and per touched horse-index pair
// its .idx and the .dat blocks it read; flush after each delivered file to keep it at that size.
//
// Errors: an operation that throws (KvError: a locked file whose wait ran out, a broken horse
// chain) has changed nothing in memory; what was filed before it is still in the batch, and Flush
// writes it (the import's rule: records routed before an error stay stored). The destructor does
// not write: a batch dropped without Flush leaves the store as it was.
class StoreBatch {
 public:
  explicit StoreBatch(std::filesystem::path dataDir, StoreReport* report = nullptr);
  ~StoreBatch();
  StoreBatch(const StoreBatch&) = delete;
  StoreBatch& operator=(const StoreBatch&) = delete;

  // Results (file names without ".dat").
  bool WriteResultRace(std::string_view record, const std::filesystem::path& fileName);
  bool WriteResultRunner(std::string_view record, const std::filesystem::path& fileName);
  bool WriteOtherRace(std::string_view record, const std::filesystem::path& fileName);
  bool WriteOtherRunner(std::string_view record, const std::filesystem::path& fileName);
  // Entries (file names without ".dat").
  bool WriteEntryRace(std::string_view record, const std::filesystem::path& fileName);
  bool WriteEntryRunner(std::string_view record, const std::filesystem::path& fileName);
  // Horse index (pair name without extension) and calendar (full file name).
  bool AddHorseRun(std::string_view record, const std::filesystem::path& pairName);
  bool AddCalendarRace(std::string_view record, const std::filesystem::path& file);

  // Writes every changed file and empties the batch. Throws KvError("Cannot create" + path) when a
  // file cannot be written (a missing folder); files written before it stay written.
  void Flush();
  // Number of store files held (line files, calendars, horse-index pairs).
  size_t HeldFiles() const;

 private:
  struct LineEntry;
  bool WriteLine(int rule, std::string_view record, const std::filesystem::path& fileName);
  void FlushLineFiles();

  std::filesystem::path m_dataDir;
  StoreReport* m_report;
  std::map<std::filesystem::path::string_type, std::unique_ptr<LineEntry>> m_lineFiles;
  std::map<std::filesystem::path::string_type, std::unique_ptr<CalendarImage>> m_calendars;
  std::map<std::filesystem::path::string_type, std::unique_ptr<HorseIndexPair>> m_horsePairs;
};

}  // namespace kv
