#pragma once

#include <chrono>
#include <filesystem>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/NameValueList.h"
#include "platform/FileIo.h"

namespace kv {

class CalendarImage;
class FlushBehind;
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
// The operations have the names, arguments and results of the single-record writers (ResultsFiles,
// EntriesFiles, Calendar, HorseIndex) and file each record by the same in-memory rule, in call
// order, so a flushed batch leaves exactly the bytes that calling the single writers record by
// record leaves. A store file is loaded on its first use (after the bounded wait while another
// process holds it) and kept until Flush, which writes every file that changed: line files, odds
// files and kisyu.dat replaced atomically, calendar and horse-index entries patched in place (new
// or grown files written whole). The calendar and the horse-index pairs stay held after a Flush,
// equal to what it wrote, so that a long import reads each of them once; whoever holds the batch
// holds the store for as long (no other writer may change those files meanwhile).
//
// Memory: the batch holds the touched line and odds files, kisyu.dat, the calendar, and per
// touched horse-index pair its .idx and the .dat blocks it read. PendingBytes tells the caller
// when to flush.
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

  // An odds record ("O1") that passed CheckOdds, into its odds file (name without ".dat").
  bool FileOdds(std::string_view record, const std::filesystem::path& fileName);
  // A jockey record ("KS") into kisyu.dat (ApplyJockeyRecord); refusals are reported.
  bool FileJockey(std::string_view record);
  // The jockey list as filed so far (kisyu.dat as it will be written), loaded on first use.
  const NameValueList& Jockeys();

  // How long a load or a write waits while another process holds a line file (30 s unless set).
  void SetLockWait(std::chrono::milliseconds limit);
  // Where the refusals of the operations from now on are listed (may be null).
  void SetReport(StoreReport* report) { m_report = report; }
  // The horse-index pairs stay held across flushes up to this many bytes (18 years take about
  // 26 MB); past it a flush writes them and lets them go.
  static constexpr size_t kHeldIndexBytes = 96u << 20;
  void SetHeldIndexBytes(size_t bytes) { m_heldIndexBytes = bytes; }

  // Writes every changed file and empties the batch. The line files are replaced all together or
  // not at all: when one cannot be written (KvError "Cannot create" + path, or its lock's wait ran
  // out) none is replaced, the horse index and calendar are not written either, and everything
  // stays held, so the store is as it was at the last Flush. After the line files, the horse-index
  // pairs and the calendar are written; one that fails throws the same way, with the files before
  // it written (the line files then hold runs the index lacks, which importing the same delivery
  // again adds).
  void Flush();
  // What a flush writes: everything, or the line files (odds files and kisyu.dat with them) while
  // the horse-index pairs and the calendar stay held for a later flush, unless the pairs have
  // outgrown their share of memory. The index and the calendar may lag behind the lines they
  // point at, never run ahead of them: a long import writes them once, at its end.
  enum class Scope { Everything, LineFiles };
  // Flush of batches that hold different store files, as if they were one: the line files of all
  // of them replaced together or not at all, then their horse-index pairs, then their calendars.
  static void FlushTogether(std::initializer_list<StoreBatch*> batches,
                            Scope scope = Scope::Everything);
  // An intermediate flush of a long import: hands the changed line files (odds files and
  // kisyu.dat with them) of `batches` to `behind`, which writes them together while the batches go
  // on at once as if they were written; the horse-index pairs and calendar stay held. When the
  // pairs have outgrown their share of memory it is FlushTogether of the line files instead, which
  // writes the pairs after the lines. A file filed into again is taken up from the content handed
  // over. Waits for the write handed over before
  // and throws its error. Every later flush of these batches waits for `behind` first (and throws
  // the error of a write that failed): `behind` must outlive them.
  static void HandOverTogether(std::initializer_list<StoreBatch*> batches, FlushBehind& behind);
  // Number of store files held with changes that Flush has still to write.
  size_t HeldFiles() const;
  // Bytes held for files that Flush writes and lets go (line and odds files, kisyu.dat): about
  // what they take in memory, records filed since their load included.
  size_t PendingBytes() const { return m_pendingBytes; }

 private:
  struct LineEntry;
  struct OddsEntry;
  bool WriteLine(int rule, std::string_view record, const std::filesystem::path& fileName);
  bool FileIndexedRunner(LineRule rule, std::string_view record,
                         const std::filesystem::path& pairName,
                         const std::filesystem::path& runnerFile);
  // Why a record cannot be filed in a line file, or why a file name is refused ("" when fine).
  std::string WhyNotLine(LineRule rule, std::string_view record,
                         const std::filesystem::path& fileName);
  // The held line file or horse-index pair of a name, or nullptr.
  LineEntry* HeldLine(const std::filesystem::path& fileName);
  HorseIndexPair* HeldPair(const std::filesystem::path& pairName);
  // "file name outside the store" for a file the batch does not hold (`held`) and that lies
  // outside the store; "" otherwise.
  std::string WhyNotOutside(bool held, const std::filesystem::path& file) const;
  // The held image of a file, loaded first when the batch does not hold it yet.
  void ApplyLine(LineEntry& entry, std::string_view record);
  LineEntry& LineFileFor(LineRule rule, const std::filesystem::path& fileName);
  // The entry of a file not held: the content handed to the writer behind, or the file as it is.
  std::unique_ptr<LineEntry> LoadLineFile(LineRule rule, const std::filesystem::path& fileName);
  CalendarImage& CalendarFor(const std::filesystem::path& file);
  HorseIndexPair& PairFor(const std::filesystem::path& pairName);
  // Stages the changed line files, odds files and kisyu.dat of the batch, each locked.
  void StageLineFiles(std::vector<AtomicReplaceSet::Content>& contents,
                      std::vector<std::unique_ptr<FileLock>>& locks);
  // After the staged files were committed: the batch lets them go.
  void LineFilesWritten();
  void WaitForWriterBehind();
  void ReleaseHandedOver();
  // Whether the held pairs take more than their share of memory.
  bool IndexOutgrown() const;
  // Writes the held pairs (those past their share of memory alone unless `all`).
  void SaveIndexes(bool all);
  void SaveCalendars();
  void LoadJockeys();
  bool JockeysChanged() const;

  std::filesystem::path m_dataDir;
  StoreReport* m_report;
  std::chrono::milliseconds m_lockWait = std::chrono::seconds(30);
  size_t m_heldIndexBytes = kHeldIndexBytes;
  std::map<std::filesystem::path::string_type, std::unique_ptr<LineEntry>> m_lineFiles;
  std::map<std::filesystem::path::string_type, std::unique_ptr<CalendarImage>> m_calendars;
  std::map<std::filesystem::path::string_type, std::unique_ptr<HorseIndexPair>> m_horsePairs;
  std::map<std::filesystem::path::string_type, std::unique_ptr<OddsEntry>> m_oddsFiles;
  bool m_jockeysLoaded = false;
  bool m_jockeysExisted = false;
  NameValueList m_jockeys;
  std::vector<std::string> m_jockeysWritten;  // the lines of kisyu.dat as it stands
  size_t m_pendingBytes = 0;
  // What the last HandOverTogether gave the writer behind, kept until it has written them.
  FlushBehind* m_behind = nullptr;
  std::map<std::filesystem::path::string_type, std::unique_ptr<LineEntry>> m_handedLines;
  std::map<std::filesystem::path::string_type, std::unique_ptr<OddsEntry>> m_handedOdds;
  std::vector<std::string> m_handedJockeys;
  // The last line file and pair found, with their names (keys of the maps).
  LineEntry* m_lastLine = nullptr;
  const std::filesystem::path::string_type* m_lastLineName = nullptr;
  HorseIndexPair* m_lastPair = nullptr;
  const std::filesystem::path::string_type* m_lastPairName = nullptr;
};

}  // namespace kv
