#include "store/StoreBatch.h"

#include <algorithm>
#include <optional>
#include <stdexcept>

#include "platform/FileIo.h"
#include "platform/FileLayer.h"
#include "platform/MappedFile.h"
#include "platform/ParallelFor.h"
#include "store/Calendar.h"
#include "store/FlushBehind.h"
#include "store/HorseIndex.h"
#include "store/JockeyFile.h"
#include "store/LineFile.h"
#include "store/LineFileImage.h"
#include "store/OddsStore.h"
#include "store/PatchJournal.h"
#include "store/StorePaths.h"
#include "store/StoreReport.h"

namespace kv {

namespace {

// What a held line costs besides its bytes (string and vector bookkeeping), for PendingBytes.
constexpr size_t kLineOverhead = 48;
// Threads that write the horse-index pairs of a flush.
constexpr size_t kPairWriters = 4;

// The entry held under `name`, or nullptr. A delivered file's records go to a few store files
// over and over: the one found last (`last`, under `lastName`) is looked at first.
template <class Entry>
Entry* FindHeld(std::map<std::filesystem::path::string_type, std::unique_ptr<Entry>>& held,
                const std::filesystem::path::string_type& name,
                const std::filesystem::path::string_type*& lastName, Entry*& last) {
  if (last != nullptr && *lastName == name) return last;
  auto found = held.find(name);
  if (found == held.end()) return nullptr;
  lastName = &found->first;
  last = found->second.get();
  return last;
}

}  // namespace

struct StoreBatch::LineEntry {
  std::filesystem::path file;  // with ".dat"
  LineFileImage image;
  bool dirty = false;  // a new file, or one whose lines changed since its load
  // A file is replaced only when its bytes differ: records filed again (a re-import, a correction
  // and the record it corrected) may leave them as they were.
  bool NeedsWrite() const { return dirty && (!existed || !image.SameAsLoaded()); }
  bool existed = false;
  size_t loadedBytes = 0;
};

struct StoreBatch::OddsEntry {
  std::filesystem::path file;  // with ".dat"
  std::vector<std::string> lines;
  std::string loaded;  // the bytes as loaded
  bool existed = false;
  bool dirty = false;
  bool NeedsWrite() const { return dirty && (!existed || JoinLines(lines) != loaded); }
};

StoreBatch::StoreBatch(std::filesystem::path dataDir, StoreReport* report)
    : m_dataDir(std::move(dataDir)), m_report(report) {}

void StoreBatch::SetLockWait(std::chrono::milliseconds limit) { m_lockWait = limit; }

StoreBatch::~StoreBatch() {
  // The writer behind may still be writing from the files handed to it.
  if (m_behind == nullptr) return;
  try {
    m_behind->Wait();
  } catch (...) {
    // Its error went to whoever flushed; a batch dropped writes nothing more.
  }
}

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
  ApplyLine(entry, record);
  return true;
}

void StoreBatch::ApplyLine(LineEntry& entry, std::string_view record) {
  // A record that leaves the lines as they were keeps nothing more in memory.
  if (!entry.image.Apply(record)) return;
  entry.dirty = true;
  m_pendingBytes += record.size() + kLineOverhead;
}

bool StoreBatch::FileOdds(std::string_view record, const std::filesystem::path& fileName) {
  std::string whyNot = CheckOdds(record);
  if (whyNot.empty()) whyNot = WhyNotOutside(m_oddsFiles.count(fileName.native()) != 0, fileName);
  if (!whyNot.empty()) {
    ReportSkipped(m_report, "StoreOdds", record, whyNot);
    return false;
  }
  auto held = m_oddsFiles.find(fileName.native());
  if (held == m_oddsFiles.end()) {
    auto entry = std::make_unique<OddsEntry>();
    entry->file = WithDat(fileName);
    bool existed = true;
    // A file handed to the writer behind is taken up again from the content it is writing.
    auto handed = m_handedOdds.find(fileName.native());
    std::string bytes = handed != m_handedOdds.end()
                            ? JoinLines(handed->second->lines)
                            : LoadBytesForRewrite(entry->file, existed, m_lockWait);
    entry->lines = SplitLines(bytes);
    entry->existed = existed;
    entry->dirty = !existed;
    m_pendingBytes += 2 * bytes.size() + entry->lines.size() * kLineOverhead;
    entry->loaded = std::move(bytes);
    held = m_oddsFiles.emplace(fileName.native(), std::move(entry)).first;
  }
  OddsEntry& odds = *held->second;
  const size_t linesBefore = odds.lines.size();
  if (ApplyOdds(odds.lines, record)) odds.dirty = true;
  m_pendingBytes += (odds.lines.size() - linesBefore) * (OddsFillerLine().size() + kLineOverhead);
  return true;
}

void StoreBatch::LoadJockeys() {
  if (m_jockeysLoaded) return;
  const std::filesystem::path file = JockeyFile(m_dataDir);
  bool existed = false;
  std::string bytes = LoadBytesForRewrite(file, existed, m_lockWait);
  m_jockeysWritten = SplitLines(bytes);
  m_jockeys = NameValueList(m_jockeysWritten);
  m_jockeysExisted = existed;
  m_jockeysLoaded = true;
}

bool StoreBatch::FileJockey(std::string_view record) {
  LoadJockeys();
  return ApplyJockeyRecord(m_jockeys, record, m_report);
}

const NameValueList& StoreBatch::Jockeys() {
  LoadJockeys();
  return m_jockeys;
}

bool StoreBatch::AddHorseRun(std::string_view record, const std::filesystem::path& pairName) {
  std::string whyNot = WhyNotOutside(HeldPair(pairName) != nullptr, pairName);
  if (whyNot.empty()) PairFor(pairName).AddRun(record, whyNot);
  if (whyNot.empty()) return true;
  ReportSkipped(m_report, "AddHorseRun", record, whyNot);
  return false;
}

bool StoreBatch::AddCalendarRace(std::string_view record, const std::filesystem::path& file) {
  std::string whyNot = WhyNotOutside(m_calendars.count(file.native()) != 0, file);
  if (whyNot.empty()) CalendarFor(file).Apply(record, whyNot);
  if (whyNot.empty()) return true;
  ReportSkipped(m_report, "AddCalendarRace", record, whyNot);
  return false;
}

bool StoreBatch::FileResultRace(std::string_view record, const std::filesystem::path& calendarFile,
                                const std::filesystem::path& raceFile) {
  std::string_view writer = "AddCalendarRace";
  std::string whyNot = CheckCalendarRace(record);
  if (whyNot.empty()) {
    whyNot = WhyNotOutside(m_calendars.count(calendarFile.native()) != 0, calendarFile);
  }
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
      ApplyLine(races, record);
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
  std::string whyNot;
  const std::string runBytes = HorseRunBytes(record, whyNot);
  if (whyNot.empty()) whyNot = WhyNotOutside(HeldPair(pairName) != nullptr, pairName);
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
    pair.AddCheckedRun(record, runBytes, whyNot);
    if (whyNot.empty()) {
      ApplyLine(runners, record);
      return true;
    }
  }
  ReportSkipped(m_report, writer, record, whyNot);
  return false;
}

std::string StoreBatch::WhyNotLine(LineRule rule, std::string_view record,
                                   const std::filesystem::path& fileName) {
  std::string whyNot = CheckLineRecord(rule, record);
  if (whyNot.empty()) whyNot = WhyNotOutside(HeldLine(fileName) != nullptr, fileName);
  return whyNot;
}

StoreBatch::LineEntry* StoreBatch::HeldLine(const std::filesystem::path& fileName) {
  return FindHeld(m_lineFiles, fileName.native(), m_lastLineName, m_lastLine);
}

HorseIndexPair* StoreBatch::HeldPair(const std::filesystem::path& pairName) {
  return FindHeld(m_horsePairs, pairName.native(), m_lastPairName, m_lastPair);
}

// A file the batch holds was inside the store when it was taken up.
std::string StoreBatch::WhyNotOutside(bool held, const std::filesystem::path& file) const {
  if (held || IsInsideStore(m_dataDir, file)) return "";
  return "file name outside the store";
}

// Each file is loaded before it enters the batch: a load that fails (a lock whose wait ran out, a
// file that cannot be read) leaves nothing half there for Flush.
StoreBatch::LineEntry& StoreBatch::LineFileFor(LineRule rule,
                                               const std::filesystem::path& fileName) {
  if (LineEntry* held = HeldLine(fileName)) {
    if (held->image.Rule() != rule) {
      throw std::logic_error("one store file filed under two rules: " + fileName.string());
    }
    return *held;
  }
  std::unique_ptr<LineEntry> entry = LoadLineFile(rule, fileName);
  m_pendingBytes += entry->loadedBytes + entry->image.LineCount() * kLineOverhead;
  return *m_lineFiles.emplace(fileName.native(), std::move(entry)).first->second;
}

std::unique_ptr<StoreBatch::LineEntry> StoreBatch::LoadLineFile(
    LineRule rule, const std::filesystem::path& fileName) {
  std::filesystem::path file = WithDat(fileName);
  if (auto handed = m_handedLines.find(fileName.native()); handed != m_handedLines.end()) {
    // Handed to the writer behind: taken up again from the content it is writing, as a load
    // after the write would find it.
    std::string bytes = handed->second->image.Bytes();
    const size_t loaded = bytes.size();
    return std::make_unique<LineEntry>(
        LineEntry{file, LineFileImage(rule, std::move(bytes)), false, true, loaded});
  }
  // Mapped where it can be (a re-import loads most of the store, and compares more than it
  // changes); a file that cannot be mapped goes through the read that tells why, or finds it
  // missing.
  WaitUntilUnlocked(file, m_lockWait);
  std::optional<MappedFile> mapped = MappedFile::Open(file);
  if (mapped && !mapped->Bytes().empty()) {
    const size_t loaded = mapped->Bytes().size();
    return std::make_unique<LineEntry>(
        LineEntry{file, LineFileImage(rule, std::move(*mapped)), false, true, loaded});
  }
  bool existed = false;
  std::string bytes = LoadBytesForRewrite(file, existed, m_lockWait);
  const size_t loaded = bytes.size();
  return std::make_unique<LineEntry>(
      LineEntry{file, LineFileImage(rule, std::move(bytes)), !existed, existed, loaded});
}

CalendarImage& StoreBatch::CalendarFor(const std::filesystem::path& file) {
  auto held = m_calendars.find(file.native());
  if (held != m_calendars.end()) return *held->second;
  auto image = std::make_unique<CalendarImage>(file);
  return *m_calendars.emplace(file.native(), std::move(image)).first->second;
}

HorseIndexPair& StoreBatch::PairFor(const std::filesystem::path& pairName) {
  if (HorseIndexPair* held = HeldPair(pairName)) return *held;
  // A writer killed while patching the pair left its journal: finish that first.
  const std::filesystem::path journal = PairJournalFile(pairName);
  if (PathExists(journal)) ReplayJournal(journal);
  auto pair = std::make_unique<HorseIndexPair>(pairName);
  return *m_horsePairs.emplace(pairName.native(), std::move(pair)).first->second;
}

void StoreBatch::Flush() { FlushTogether({this}); }

void StoreBatch::FlushTogether(std::initializer_list<StoreBatch*> batches, Scope scope) {
  // Runner and race lines first, all of them or none; then the index that points at them, then
  // the calendar, whose existence tells the program that results have been imported. When the line
  // files cannot be written the index and calendar changes wait with them, so the store stays as
  // it was at the last flush (and a later Flush may still write everything).
  //
  // Every changed line file is written to a temporary file first, all of them with one wait for
  // the disk, and only then renamed over the old ones. Each file is locked (after the bounded wait
  // for other processes) from its write until the renames. When one cannot be written, no file is
  // replaced: the temporary files go and the files stay held for another Flush.
  for (StoreBatch* batch : batches) batch->WaitForWriterBehind();
  {
    std::vector<AtomicReplaceSet::Content> contents;
    std::vector<std::unique_ptr<FileLock>> locks;
    for (StoreBatch* batch : batches) batch->StageLineFiles(contents, locks);
    AtomicReplaceSet replace;
    replace.StageAll(contents);
    replace.Commit();
  }
  for (StoreBatch* batch : batches) batch->LineFilesWritten();
  const bool everything = scope == Scope::Everything;
  for (StoreBatch* batch : batches) batch->SaveIndexes(everything);
  if (!everything) return;
  for (StoreBatch* batch : batches) batch->SaveCalendars();
}

void StoreBatch::HandOverTogether(std::initializer_list<StoreBatch*> batches, FlushBehind& behind) {
  // Pairs past their share of memory are written and let go, after the lines they point at.
  if (std::any_of(batches.begin(), batches.end(),
                  [](const StoreBatch* batch) { return batch->IndexOutgrown(); })) {
    FlushTogether(batches, Scope::LineFiles);
    return;
  }
  // The write before is done: what it was handed can go.
  behind.Wait();
  std::vector<AtomicReplaceSet::Content> contents;
  std::vector<std::unique_ptr<FileLock>> locks;
  for (StoreBatch* batch : batches) {
    batch->m_behind = &behind;
    batch->ReleaseHandedOver();
    batch->StageLineFiles(contents, locks);
  }
  // The entries move to the batches' handed-over files: the pieces point into them, not into
  // the maps.
  for (StoreBatch* batch : batches) {
    for (auto& [name, entry] : batch->m_lineFiles) {
      if (entry->NeedsWrite()) batch->m_handedLines.emplace(name, std::move(entry));
    }
    for (auto& [name, odds] : batch->m_oddsFiles) {
      if (odds->NeedsWrite()) batch->m_handedOdds.emplace(name, std::move(odds));
    }
    batch->LineFilesWritten();
  }
  behind.Start(std::move(contents), std::move(locks));
}

void StoreBatch::WaitForWriterBehind() {
  if (m_behind != nullptr) m_behind->Wait();
  ReleaseHandedOver();
}

void StoreBatch::ReleaseHandedOver() {
  m_handedLines.clear();
  m_handedOdds.clear();
  m_handedJockeys.clear();
}

bool StoreBatch::IndexOutgrown() const {
  size_t indexBytes = 0;
  for (const auto& [name, pair] : m_horsePairs) indexBytes += pair->HeldBytes();
  return indexBytes > m_heldIndexBytes;
}

void StoreBatch::SaveIndexes(bool all) {
  const bool outgrown = IndexOutgrown();
  if (!all && !outgrown) return;
  // Each pair is its own two files and journal: they are written side by side.
  std::vector<HorseIndexPair*> pairs;
  pairs.reserve(m_horsePairs.size());
  for (auto& [name, pair] : m_horsePairs) pairs.push_back(pair.get());
  ParallelFor(pairs.size(), Files().Parallel() ? kPairWriters : 1,
              [&](size_t i) { pairs[i]->Save(); });
  // Once written, a pair is what its files hold: it stays for the next flush unless the pairs
  // have grown past their share of memory.
  if (outgrown) {
    m_horsePairs.clear();
    m_lastPair = nullptr;
  }
}

void StoreBatch::SaveCalendars() {
  for (auto& [name, calendar] : m_calendars) calendar->Save();
}

void StoreBatch::StageLineFiles(std::vector<AtomicReplaceSet::Content>& contents,
                                std::vector<std::unique_ptr<FileLock>>& locks) {
  auto stage = [&](const std::filesystem::path& file) -> std::vector<std::string_view>& {
    WaitUntilUnlocked(file, m_lockWait);
    locks.push_back(std::make_unique<FileLock>(file));
    return contents.emplace_back(AtomicReplaceSet::Content{file, {}}).pieces;
  };
  auto stageLines = [&](const std::filesystem::path& file, const std::vector<std::string>& lines) {
    std::vector<std::string_view>& pieces = stage(file);
    pieces.reserve(2 * lines.size());
    for (const std::string& line : lines) {
      pieces.emplace_back(line);
      pieces.emplace_back("\r\n");
    }
  };
  for (const auto& [name, entry] : m_lineFiles) {
    if (entry->NeedsWrite()) stage(entry->file) = entry->image.Pieces();
  }
  for (const auto& [name, odds] : m_oddsFiles) {
    if (odds->NeedsWrite()) stageLines(odds->file, odds->lines);
  }
  if (JockeysChanged()) {
    // A copy: the list goes on changing while a writer behind writes it.
    m_handedJockeys = m_jockeys.Lines();
    stageLines(JockeyFile(m_dataDir), m_handedJockeys);
  }
}

void StoreBatch::LineFilesWritten() {
  if (JockeysChanged()) {
    m_jockeysWritten = m_jockeys.Lines();
    m_jockeysExisted = true;
  }
  m_lineFiles.clear();
  m_lastLine = nullptr;
  m_oddsFiles.clear();
  m_pendingBytes = 0;
}

// A kisyu.dat that a jockey file was filed into is written when missing, as every writer creates
// the file it was opened for, and otherwise only when a line changed.
bool StoreBatch::JockeysChanged() const {
  return m_jockeysLoaded && (!m_jockeysExisted || m_jockeys.Lines() != m_jockeysWritten);
}

size_t StoreBatch::HeldFiles() const {
  size_t held = JockeysChanged() ? 1 : 0;
  for (const auto& [name, entry] : m_lineFiles) held += entry->NeedsWrite() ? 1 : 0;
  for (const auto& [name, odds] : m_oddsFiles) held += odds->NeedsWrite() ? 1 : 0;
  for (const auto& [name, pair] : m_horsePairs) held += pair->Pending() ? 1 : 0;
  for (const auto& [name, calendar] : m_calendars) held += calendar->Pending() ? 1 : 0;
  return held;
}

}  // namespace kv
