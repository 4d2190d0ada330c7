#include "store/StoreBatch.h"

#include <stdexcept>

#include "platform/FileIo.h"
#include "store/CalendarUnit.h"
#include "store/LineFile.h"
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

bool StoreBatch::WriteLine(int ruleNumber, std::string_view record,
                           const std::filesystem::path& fileName) {
  auto rule = static_cast<LineRule>(ruleNumber);
  std::string whyNot = CheckLineRecord(rule, record);
  auto held = m_lineFiles.find(fileName.native());
  if (whyNot.empty() && held == m_lineFiles.end() && !IsInsideStore(m_dataDir, fileName)) {
    whyNot = "file name outside the store";
  }
  if (!whyNot.empty()) {
    ReportSkipped(m_report, WriterName(rule), record, whyNot);
    return false;
  }
  if (held == m_lineFiles.end()) held = m_lineFiles.emplace(fileName.native(), nullptr).first;
  auto& slot = held->second;
  if (!slot) {
    std::filesystem::path file = WithDat(fileName);
    bool existed = false;
    std::string bytes = LoadBytesForRewrite(file, existed);
    slot = std::make_unique<LineEntry>(
        LineEntry{file, LineFileImage(rule, std::move(bytes)), !existed});
  } else if (slot->image.Rule() != rule) {
    throw std::logic_error("one store file filed under two rules: " + fileName.string());
  }
  if (slot->image.Apply(record)) slot->dirty = true;
  return true;
}

bool StoreBatch::AddHorseRun(std::string_view record, const std::filesystem::path& pairName) {
  std::string whyNot;
  auto held = m_horsePairs.find(pairName.native());
  if (held == m_horsePairs.end()) {
    if (IsInsideStore(m_dataDir, pairName)) {
      held =
          m_horsePairs.emplace(pairName.native(), std::make_unique<HorseIndexPair>(pairName)).first;
    } else {
      whyNot = "file name outside the store";
    }
  }
  if (held != m_horsePairs.end()) held->second->AddRun(record, whyNot);
  if (whyNot.empty()) return true;
  ReportSkipped(m_report, "AddHorseRun", record, whyNot);
  return false;
}

bool StoreBatch::AddCalendarRace(std::string_view record, const std::filesystem::path& file) {
  std::string whyNot;
  auto held = m_calendars.find(file.native());
  if (held == m_calendars.end()) {
    if (IsInsideStore(m_dataDir, file)) {
      held = m_calendars.emplace(file.native(), std::make_unique<CalendarImage>(file)).first;
    } else {
      whyNot = "file name outside the store";
    }
  }
  if (held != m_calendars.end()) held->second->Apply(record, whyNot);
  if (whyNot.empty()) return true;
  ReportSkipped(m_report, "AddCalendarRace", record, whyNot);
  return false;
}

void StoreBatch::Flush() {
  // Runner and race lines first, then the index that points at them, then the calendar, whose
  // existence tells the program that results have been imported.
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

// Every changed line file is replaced atomically, all of them with one wait for the disk. Each
// file is locked (after the bounded wait for other processes) from its write until the renames.
// When one cannot be written, the files before it are still replaced, as one by one they were.
void StoreBatch::FlushLineFiles() {
  AtomicReplaceSet replace;
  std::vector<std::unique_ptr<FileLock>> locks;
  auto next = m_lineFiles.begin();
  try {
    for (; next != m_lineFiles.end(); ++next) {
      const LineEntry& entry = *next->second;
      if (!entry.dirty) continue;
      WaitUntilUnlocked(entry.file);
      locks.push_back(std::make_unique<FileLock>(entry.file));
      replace.Stage(entry.file, entry.image.Pieces());
    }
  } catch (...) {
    replace.Commit();
    m_lineFiles.erase(m_lineFiles.begin(), next);
    throw;
  }
  replace.Commit();
  m_lineFiles.clear();
}

size_t StoreBatch::HeldFiles() const {
  return m_lineFiles.size() + m_calendars.size() + m_horsePairs.size();
}

}  // namespace kv
