#pragma once

#include <chrono>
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
enum class LineRule;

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
// Errors: an operation that throws (KvError: a locked file whose wait ran out, a file that is there
// but cannot be read, a broken horse chain) has changed nothing in memory; what was filed before it
// is still in the batch, and Flush writes it (the import's rule: records routed before an error
// stay stored). The destructor does not write: a batch dropped without Flush leaves the store as it
// was.
//
// A record that the routing sends to two writers (a final-results race to the calendar and its SR
// file, a runner to the horse index and its results file) goes through one File... operation: every
// field either writer needs is checked and both files are loaded before either changes, so the
// record is filed in both places or in neither and a refusal is reported once.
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
  // Payouts, our own file kind (PayoutFile.h; file name without ".dat").
  bool WritePayout(std::string_view record, const std::filesystem::path& fileName);
  // Horse index (pair name without extension) and calendar (full file name).
  bool AddHorseRun(std::string_view record, const std::filesystem::path& pairName);
  bool AddCalendarRace(std::string_view record, const std::filesystem::path& file);

  // A final-results race ("RA" 7): AddCalendarRace and WriteResultRace, both or neither.
  bool FileResultRace(std::string_view record, const std::filesystem::path& calendarFile,
                      const std::filesystem::path& raceFile);
  // A final-results runner ("SE" 7): AddHorseRun and WriteResultRunner, both or neither.
  bool FileResultRunner(std::string_view record, const std::filesystem::path& pairName,
                        const std::filesystem::path& runnerFile);
  // A local or overseas runner ("SE" A, B): AddHorseRun and WriteOtherRunner, both or neither.
  bool FileOtherRunner(std::string_view record, const std::filesystem::path& pairName,
                       const std::filesystem::path& runnerFile);

  // How long a load or a write waits while another process holds a line file (30 s unless set).
  void SetLockWait(std::chrono::milliseconds limit);

  // Writes every changed file and empties the batch. The line files are replaced all together or
  // not at all: when one cannot be written (KvError "Cannot create" + path, or its lock's wait ran
  // out) none is replaced, the horse index and calendar are not written either, and everything
  // stays held, so the store is as it was at the last Flush. After the line files, the horse-index
  // pairs and the calendar are written; one that fails throws the same way, with the files before
  // it written (the line files then hold runs the index lacks, which importing the same delivery
  // again adds).
  void Flush();
  // Number of store files held (line files, calendars, horse-index pairs).
  size_t HeldFiles() const;

 private:
  struct LineEntry;
  bool WriteLine(int rule, std::string_view record, const std::filesystem::path& fileName);
  bool FileIndexedRunner(LineRule rule, std::string_view record,
                         const std::filesystem::path& pairName,
                         const std::filesystem::path& runnerFile);
  // Why a record cannot be filed in a line file, or why a file name is refused ("" when fine).
  std::string WhyNotLine(LineRule rule, std::string_view record,
                         const std::filesystem::path& fileName) const;
  template <class Held>
  std::string WhyNotOutside(const Held& held, const std::filesystem::path& file) const;
  // The held image of a file, loaded first when the batch does not hold it yet.
  LineEntry& LineFileFor(LineRule rule, const std::filesystem::path& fileName);
  CalendarImage& CalendarFor(const std::filesystem::path& file);
  HorseIndexPair& PairFor(const std::filesystem::path& pairName);
  void FlushLineFiles();

  std::filesystem::path m_dataDir;
  StoreReport* m_report;
  std::chrono::milliseconds m_lockWait = std::chrono::seconds(30);
  std::map<std::filesystem::path::string_type, std::unique_ptr<LineEntry>> m_lineFiles;
  std::map<std::filesystem::path::string_type, std::unique_ptr<CalendarImage>> m_calendars;
  std::map<std::filesystem::path::string_type, std::unique_ptr<HorseIndexPair>> m_horsePairs;
};

}  // namespace kv
