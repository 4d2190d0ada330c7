#include "store/StoreBatch.h"

#include <stdexcept>

#include "platform/FileIo.h"
#include "store/CalendarUnit.h"
#include "store/LineFile.h"
#include "store/PatchJournal.h"
#include "store/StoreLines.h"
#include "store/StorePaths.h"
#include "store/StoreReport.h"
#include "store/UmaUnit.h"

namespace kv {

struct StoreBatch::LineEntry {
  std::filesystem::path file;  // with ".dat"
  LineFileImage image;
  bool dirty = false;
};

StoreBatch::StoreBatch(std::filesystem::path dataDir, StoreReport* report)
    : m_dataDir(std::move(dataDir)), m_report(report) {}

void StoreBatch::SetLockWait(std::chrono::milliseconds limit) { m_lockWait = limit; }

StoreBatch::~StoreBatch() = default;

bool StoreBatch::WriteResultRace(std::string_view record, const std::filesystem::path& fileName) {
  return WriteLine(static_cast<int>(LineRule::ResultRace), record, fileName);
}
bool StoreBatch::WriteResultRunner(std::string_view record, const std::filesystem::path& fileName) {
  return WriteLine(static_cast<int>(LineRule::ResultRunner), record, fileName);
}
bool StoreBatch::WriteOtherRace(std::string_view record, const std::filesystem::path& fileName) {
  return WriteLine(static_cast<int>(LineRule::OtherRace), record, fileName);
}
bool StoreBatch::WriteOtherRunner(std::string_view record, const std::filesystem::path& fileName) {
  return WriteLine(static_cast<int>(LineRule::OtherRunner), record, fileName);
}
bool StoreBatch::WriteEntryRace(std::string_view record, const std::filesystem::path& fileName) {
  return WriteLine(static_cast<int>(LineRule::EntryRace), record, fileName);
}
bool StoreBatch::WriteEntryRunner(std::string_view record, const std::filesystem::path& fileName) {
  return WriteLine(static_cast<int>(LineRule::EntryRunner), record, fileName);
}

bool StoreBatch::WritePayout(std::string_view record, const std::filesystem::path& fileName) {
  return WriteLine(static_cast<int>(LineRule::Payout), record, fileName);
}

bool StoreBatch::WriteLine(int ruleNumber, std::string_view record,
                           const std::filesystem::path& fileName) {
  auto rule = static_cast<LineRule>(ruleNumber);
  std::string whyNot = WhyNotLine(rule, record, fileName);
  if (!whyNot.empty()) {
    ReportSkipped(m_report, WriterName(rule), record, whyNot);
    return false;
  }
  LineEntry& entry = LineFileFor(rule, fileName);
  if (entry.image.Apply(record)) entry.dirty = true;
  return true;
}

bool StoreBatch::AddHorseRun(std::string_view record, const std::filesystem::path& pairName) {
  std::string whyNot = WhyNotOutside(m_horsePairs, pairName);
  if (whyNot.empty()) PairFor(pairName).AddRun(record, whyNot);
  if (whyNot.empty()) return true;
  ReportSkipped(m_report, "AddHorseRun", record, whyNot);
  return false;
}

bool StoreBatch::AddCalendarRace(std::string_view record, const std::filesystem::path& file) {
  std::string whyNot = WhyNotOutside(m_calendars, file);
  if (whyNot.empty()) CalendarFor(file).Apply(record, whyNot);
  if (whyNot.empty()) return true;
  ReportSkipped(m_report, "AddCalendarRace", record, whyNot);
  return false;
}

bool StoreBatch::FileResultRace(std::string_view record, const std::filesystem::path& calendarFile,
                                const std::filesystem::path& raceFile) {
  std::string_view writer = "AddCalendarRace";
  std::string whyNot = CheckCalendarRace(record);
  if (whyNot.empty()) whyNot = WhyNotOutside(m_calendars, calendarFile);
  if (whyNot.empty()) {
    writer = WriterName(LineRule::ResultRace);
    whyNot = WhyNotLine(LineRule::ResultRace, record, raceFile);
  }
  if (whyNot.empty()) {
    // Both files are loaded before either changes: a load that fails leaves the record nowhere.
    CalendarImage& calendar = CalendarFor(calendarFile);
    LineEntry& races = LineFileFor(LineRule::ResultRace, raceFile);
    writer = "AddCalendarRace";
    calendar.Apply(record, whyNot);  // may refuse a day whose year has no free entry
    if (whyNot.empty()) {
      if (races.image.Apply(record)) races.dirty = true;
      return true;
    }
  }
  ReportSkipped(m_report, writer, record, whyNot);
  return false;
}

bool StoreBatch::FileResultRunner(std::string_view record, const std::filesystem::path& pairName,
                                  const std::filesystem::path& runnerFile) {
  return FileIndexedRunner(LineRule::ResultRunner, record, pairName, runnerFile);
}

bool StoreBatch::FileOtherRunner(std::string_view record, const std::filesystem::path& pairName,
                                 const std::filesystem::path& runnerFile) {
  return FileIndexedRunner(LineRule::OtherRunner, record, pairName, runnerFile);
}

bool StoreBatch::FileIndexedRunner(LineRule rule, std::string_view record,
                                   const std::filesystem::path& pairName,
                                   const std::filesystem::path& runnerFile) {
  std::string_view writer = "AddHorseRun";
  std::string whyNot = CheckHorseRun(record);
  if (whyNot.empty()) whyNot = WhyNotOutside(m_horsePairs, pairName);
  if (whyNot.empty()) {
    writer = WriterName(rule);
    whyNot = WhyNotLine(rule, record, runnerFile);
  }
  if (whyNot.empty()) {
    HorseIndexPair& pair = PairFor(pairName);
    LineEntry& runners = LineFileFor(rule, runnerFile);
    writer = "AddHorseRun";
    // The index refuses only by what it holds (a foreign block, 255 runs, no block number left),
    // and then changes nothing; a broken chain throws before anything changed.
    pair.AddRun(record, whyNot);
    if (whyNot.empty()) {
      if (runners.image.Apply(record)) runners.dirty = true;
      return true;
    }
  }
  ReportSkipped(m_report, writer, record, whyNot);
  return false;
}

std::string StoreBatch::WhyNotLine(LineRule rule, std::string_view record,
                                   const std::filesystem::path& fileName) const {
  std::string whyNot = CheckLineRecord(rule, record);
  if (whyNot.empty()) whyNot = WhyNotOutside(m_lineFiles, fileName);
  return whyNot;
}

template <class Held>
std::string StoreBatch::WhyNotOutside(const Held& held, const std::filesystem::path& file) const {
  if (held.count(file.native()) != 0 || IsInsideStore(m_dataDir, file)) return "";
  return "file name outside the store";
}

// Each file is loaded before it enters the batch: a load that fails (a lock whose wait ran out, a
// file that cannot be read) leaves nothing half there for Flush.
StoreBatch::LineEntry& StoreBatch::LineFileFor(LineRule rule,
                                               const std::filesystem::path& fileName) {
  auto held = m_lineFiles.find(fileName.native());
  if (held != m_lineFiles.end()) {
    if (held->second->image.Rule() != rule) {
      throw std::logic_error("one store file filed under two rules: " + fileName.string());
    }
    return *held->second;
  }
  std::filesystem::path file = WithDat(fileName);
  bool existed = false;
  std::string bytes = LoadBytesForRewrite(file, existed, m_lockWait);
  auto entry =
      std::make_unique<LineEntry>(LineEntry{file, LineFileImage(rule, std::move(bytes)), !existed});
  return *m_lineFiles.emplace(fileName.native(), std::move(entry)).first->second;
}

CalendarImage& StoreBatch::CalendarFor(const std::filesystem::path& file) {
  auto held = m_calendars.find(file.native());
  if (held != m_calendars.end()) return *held->second;
  auto image = std::make_unique<CalendarImage>(file);
  return *m_calendars.emplace(file.native(), std::move(image)).first->second;
}

HorseIndexPair& StoreBatch::PairFor(const std::filesystem::path& pairName) {
  auto held = m_horsePairs.find(pairName.native());
  if (held != m_horsePairs.end()) return *held->second;
  // A writer killed while patching the pair left its journal: finish that first.
  const std::filesystem::path journal = PairJournalFile(pairName);
  std::error_code error;
  if (std::filesystem::exists(journal, error)) ReplayJournal(journal);
  auto pair = std::make_unique<HorseIndexPair>(pairName);
  return *m_horsePairs.emplace(pairName.native(), std::move(pair)).first->second;
}

void StoreBatch::Flush() {
  // Runner and race lines first, all of them or none; then the index that points at them, then
  // the calendar, whose existence tells the program that results have been imported. When the line
  // files cannot be written the index and calendar changes wait with them, so the store stays as
  // it was at the last flush (and a later Flush may still write everything).
  FlushLineFiles();
  while (!m_horsePairs.empty()) {
    m_horsePairs.begin()->second->Save();
    m_horsePairs.erase(m_horsePairs.begin());
  }
  while (!m_calendars.empty()) {
    m_calendars.begin()->second->Save();
    m_calendars.erase(m_calendars.begin());
  }
}

// Every changed line file is written to a temporary file first, all of them with one wait for the
// disk, and only then renamed over the old ones. Each file is locked (after the bounded wait for
// other processes) from its write until the renames. When one cannot be written, no file is
// replaced: the temporary files go and the files stay held for another Flush.
void StoreBatch::FlushLineFiles() {
  AtomicReplaceSet replace;
  std::vector<std::unique_ptr<FileLock>> locks;
  for (const auto& [name, entry] : m_lineFiles) {
    if (!entry->dirty) continue;
    WaitUntilUnlocked(entry->file, m_lockWait);
    locks.push_back(std::make_unique<FileLock>(entry->file));
    replace.Stage(entry->file, entry->image.Pieces());
  }
  replace.Commit();
  m_lineFiles.clear();
}

size_t StoreBatch::HeldFiles() const {
  return m_lineFiles.size() + m_calendars.size() + m_horsePairs.size();
}

}  // namespace kv
