#include "import/RecordRouting.h"

#include <array>
#include <filesystem>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/FileIo.h"
#include "platform/FileLayer.h"
#include "platform/KvError.h"
#include "reftimes/RecordTimes.h"
#include "reftimes/ReferenceLists.h"
#include "store/JockeyFile.h"
#include "store/JvRecord.h"
#include "store/OddsStore.h"
#include "store/PayoutFile.h"
#include "store/StoreBatch.h"
#include "store/StorePaths.h"
#include "store/StoreReport.h"

namespace kv {

namespace fs = std::filesystem;

namespace {

constexpr size_t kRaceLength = 1272;
constexpr size_t kRunnerLength = 555;
constexpr size_t kRecordTimeLength = 501;
constexpr size_t kPayoutLength = 719;
constexpr std::string_view kNoRegistration = "0000000000";

}  // namespace

// The store file names of an import, each worked out once. A delivered file's records name a few
// files over and over (one meeting, one day), and the files of a setup name the same years, so
// the name of a record is looked up by the bytes it is built from (year, month-day, course and
// meeting at 12-23; the year part of a registration number) and made, with its folder, only the
// first time. A folder that cannot be made stops the routing (and is tried again by the next).
class RoutingNames::Names {
 public:
  explicit Names(fs::path dataDir) : m_dataDir(std::move(dataDir)) {}

  const fs::path& DataDir() const { return m_dataDir; }
  void SetReport(StoreReport* report) { m_report = report; }

  // The name of `record`'s file of `kind`, or nullptr (reported under `writer`).
  const fs::path* File(StoreFile kind, std::string_view record, std::string_view writer) {
    // Records of one race follow each other: the last name of the kind is looked at first.
    const std::string_view bytes = Field(record, 12, 12);
    LastFile& last = m_lastFile[static_cast<size_t>(kind)];
    if (last.entry == nullptr || bytes != last.bytes) {
      std::string key(1, static_cast<char>('A' + static_cast<int>(kind)));
      key += bytes;
      last.entry = Look(
          key, [&](std::string* whyNot) { return StoreFileName(m_dataDir, kind, record, whyNot); });
      last.bytes = bytes;
    }
    return Hand(*last.entry, record, writer);
  }
  // The payout file of a payout record, or nullptr (reported under WritePayout).
  const fs::path* Payouts(std::string_view record) {
    std::string key = "P" + std::string(Field(record, 12, 12));
    Entry* entry =
        Look(key, [&](std::string* whyNot) { return PayoutFileName(m_dataDir, record, whyNot); });
    return Hand(*entry, record, "WritePayout");
  }
  // The horse-index pair of a runner, or nullptr (reported as refused by AddHorseRun).
  const fs::path* Pair(std::string_view record) {
    const std::string_view number = RegistrationNumber(record);
    auto make = [&](std::string* whyNot) { return HorseIndexName(m_dataDir, number, whyNot); };
    // The pair depends on the first four digits, kept by their value; a number that is not all
    // digits gets its reason from HorseIndexName each time.
    if (number.size() != 10 || !AllDigits(number)) {
      return Hand(*Look("?" + std::string(number), make), record, "AddHorseRun");
    }
    Entry*& entry = m_pairs[static_cast<size_t>(FieldInt(number, 1, 4))];
    if (entry == nullptr) entry = Look("U" + std::string(number.substr(0, 4)), make);
    return Hand(*entry, record, "AddHorseRun");
  }
  const fs::path& Calendar() {
    if (m_calendar.empty()) m_calendar = CalendarFile(m_dataDir);
    return m_calendar;
  }
  // Makes the folder of a name that File or Pair gave, once. A folder that was not there before
  // stays only when the record it was made for is filed (Filed).
  void MakeFolderOf(const fs::path* name) {
    for (const fs::path* made : m_recentlyMade) {
      if (made == name) return;
    }
    Entry& entry = m_byName.at(name);
    if (!entry.folderMade) {
      const fs::path folder = name->parent_path();
      if (m_madeFolders.count(folder.native()) == 0) {
        const bool existed = IsFolder(folder);
        if (int error = 0; !MakeFolders(folder, &error)) {
          throw KvError("Cannot create" + folder.string() + " (" + ErrorText(error) + ")");
        }
        m_madeFolders.insert(folder.native());
        if (!existed) m_newFolders.push_back(NewFolder{folder, &entry});
      }
      entry.folderMade = true;
    }
    m_recentlyMade[m_nextRecent] = name;
    m_nextRecent = (m_nextRecent + 1) % m_recentlyMade.size();
  }
  // Whether the writers took the record whose folders were just made: a refused record (a far
  // year, a day that is not one) leaves no empty folder behind.
  void Filed(bool filed) {
    if (m_newFolders.empty()) return;
    if (!filed) {
      for (const NewFolder& made : m_newFolders) {
        Files().Remove(made.folder);  // only when empty: another record may have filled it
        if (PathExists(made.folder)) continue;
        m_madeFolders.erase(made.folder.native());
        made.entry->folderMade = false;
      }
      m_recentlyMade.fill(nullptr);
    }
    m_newFolders.clear();
  }

 private:
  struct Entry {
    std::optional<fs::path> name;
    std::string whyNot;
    bool folderMade = false;
  };
  struct NewFolder {
    fs::path folder;
    Entry* entry;
  };
  struct LastFile {
    std::string bytes;  // record bytes 12-23 of the last record named
    Entry* entry = nullptr;
  };

  template <class Make>
  Entry* Look(const std::string& key, Make make) {
    auto found = m_entries.find(key);
    if (found == m_entries.end()) {
      Entry entry;
      entry.name = make(&entry.whyNot);
      found = m_entries.emplace(key, std::move(entry)).first;
      if (found->second.name) m_byName.emplace(&*found->second.name, found->second);
    }
    return &found->second;
  }
  const fs::path* Hand(const Entry& entry, std::string_view record, std::string_view writer) {
    if (entry.name) return &*entry.name;
    ReportSkipped(m_report, writer, record, entry.whyNot);
    return nullptr;
  }

  fs::path m_dataDir;
  StoreReport* m_report = nullptr;
  fs::path m_calendar;
  std::unordered_map<std::string, Entry> m_entries;  // nodes stay put: names are handed out
  std::unordered_map<const fs::path*, Entry&> m_byName;
  std::unordered_set<std::string> m_madeFolders;
  std::array<LastFile, static_cast<size_t>(StoreFile::Odds) + 1> m_lastFile;  // by kind
  std::vector<Entry*> m_pairs = std::vector<Entry*>(10000);  // by the first four digits
  std::array<const fs::path*, 4> m_recentlyMade{};
  std::vector<NewFolder> m_newFolders;  // made for the record being filed
  size_t m_nextRecent = 0;
};

RoutingNames::RoutingNames(const fs::path& dataDir) : m_names(std::make_unique<Names>(dataDir)) {}
RoutingNames::~RoutingNames() = default;

namespace {

using StoreNames = RoutingNames::Names;

// The names a routing works with: the import's, or the routing's own when it has none. The names
// of another store than the context's are not used.
class NamesFor {
 public:
  explicit NamesFor(const RoutingTarget& target) {
    if (target.names != nullptr && target.names->Get().DataDir() == target.context.DataDir) {
      m_names = &target.names->Get();
    } else {
      m_own.emplace(target.context.DataDir);
      m_names = &*m_own;
    }
    m_names->SetReport(target.report);
  }
  StoreNames& operator*() { return *m_names; }

 private:
  std::optional<StoreNames> m_own;
  StoreNames* m_names = nullptr;
};

// The frame every routing shares: the record count as the progress maximum, each whole record of
// the file's type handed to `route`, one step per record. Records of another type and a trailing
// partial record cannot be filed and are reported.
template <class Route>
void ForEachRecord(std::string_view content, size_t length, std::string_view type,
                   const RoutingTarget& target, Route route) {
  const size_t count = content.size() / length;
  target.progress.SetMax(static_cast<int>(count));
  for (size_t i = 0; i < count; ++i) {
    std::string_view record = content.substr(i * length, length);
    if (record.substr(0, 2) != type) {
      ReportSkipped(target.report, "RouteDeliveredFile", record,
                    "record type differs from the file's " + std::string(type));
    } else {
      route(record);
    }
    target.progress.Step();
  }
  if (content.size() % length != 0) {
    ReportSkipped(target.report, "RouteDeliveredFile", content.substr(count * length),
                  "a partial record at the end of the file");
  }
}

// Runs the routing of one file on the caller's batch, or on one of its own whose records are
// written when the file is done, and also before an error goes on to the caller.
template <class Body>
void WithBatch(const RoutingTarget& target, Body body) {
  if (target.batch != nullptr) {
    body(*target.batch);
    return;
  }
  StoreBatch batch(target.context.DataDir, target.report);
  try {
    body(batch);
  } catch (...) {
    try {
      batch.Flush();
    } catch (...) {
      // The routing error is the one the user must see; the flush failure has the same cause.
    }
    throw;
  }
  batch.Flush();
}

void RouteRace(std::string_view record, StoreBatch& batch, StoreNames& names) {
  const std::string_view kind = DataKind(record);
  if (kind == "7") {
    const fs::path* name = names.File(StoreFile::ResultRaces, record, "WriteResultRace");
    if (name == nullptr) return;
    names.MakeFolderOf(name);
    names.Filed(batch.FileResultRace(record, names.Calendar(), *name));
  } else if (kind == "1" || kind == "2") {
    const fs::path* name = names.File(StoreFile::EntryRaces, record, "WriteEntryRace");
    if (name == nullptr) return;
    names.MakeFolderOf(name);
    names.Filed(batch.WriteEntryRace(record, *name));
  } else if (kind == "A" || kind == "B") {
    const StoreFile file = kind == "A" ? StoreFile::LocalRaces : StoreFile::OverseasRaces;
    const fs::path* name = names.File(file, record, "WriteOtherRace");
    if (name == nullptr) return;
    names.MakeFolderOf(name);
    names.Filed(batch.WriteOtherRace(record, *name));
  }
}

// A runner filed in the horse index and in a results file: both names are made (and both folders)
// before either writer runs, so a record that cannot name one of them goes to neither.
void RouteIndexedRunner(std::string_view record, StoreFile kind, StoreBatch& batch,
                        StoreNames& names) {
  const fs::path* pair = names.Pair(record);
  if (pair == nullptr) return;
  const bool results = kind == StoreFile::ResultRunners;
  const fs::path* name =
      names.File(kind, record, results ? "WriteResultRunner" : "WriteOtherRunner");
  if (name == nullptr) return;
  names.MakeFolderOf(pair);
  names.MakeFolderOf(name);
  names.Filed(results ? batch.FileResultRunner(record, *pair, *name)
                      : batch.FileOtherRunner(record, *pair, *name));
}

void RouteRunner(std::string_view record, StoreBatch& batch, StoreNames& names) {
  const std::string_view kind = DataKind(record);
  if (kind == "7") {
    RouteIndexedRunner(record, StoreFile::ResultRunners, batch, names);
  } else if (kind == "1" || kind == "2") {
    const fs::path* name = names.File(StoreFile::EntryRunners, record, "WriteEntryRunner");
    if (name == nullptr) return;
    names.MakeFolderOf(name);
    names.Filed(batch.WriteEntryRunner(record, *name));
  } else if (kind == "A" || kind == "B") {
    // Local and overseas runners without a registration number are not horses of ours.
    if (RegistrationNumber(record) == kNoRegistration) return;
    RouteIndexedRunner(record, kind == "A" ? StoreFile::LocalRunners : StoreFile::OverseasRunners,
                       batch, names);
  }
}

void RoutePayout(std::string_view record, StoreBatch& batch, StoreNames& names) {
  const std::string_view kind = DataKind(record);
  if (kind != "2" && kind != "7") return;  // flash payouts are the race card's, not the store's
  const fs::path* name = names.Payouts(record);
  if (name == nullptr) return;
  names.MakeFolderOf(name);
  names.Filed(batch.WritePayout(record, *name));
}

}  // namespace

bool RouteRaces(std::string_view content, const RoutingTarget& target) {
  NamesFor names(target);
  WithBatch(target, [&](StoreBatch& batch) {
    ForEachRecord(content, kRaceLength, "RA", target,
                  [&](std::string_view record) { RouteRace(record, batch, *names); });
  });
  return true;
}

bool RouteRunners(std::string_view content, const RoutingTarget& target) {
  NamesFor names(target);
  WithBatch(target, [&](StoreBatch& batch) {
    ForEachRecord(content, kRunnerLength, "SE", target,
                  [&](std::string_view record) { RouteRunner(record, batch, *names); });
  });
  return true;
}

bool RouteRecordTimes(std::string_view content, const RoutingTarget& target,
                      std::string& changedCourses) {
  const RecordTimes recTime(target.context);
  const fs::path file = RecordTimeFile(target.context);
  ForEachRecord(content, kRecordTimeLength, "RC", target, [&](std::string_view record) {
    const std::string_view kind = DataKind(record);
    if (kind == "1" || kind == "2") {
      changedCourses = recTime.MergeRecordTime(record, file, changedCourses, target.report);
    }
  });
  return true;
}

bool RouteJockeys(std::string_view content, const RoutingTarget& target) {
  WithBatch(target, [&](StoreBatch& batch) {
    ForEachRecord(content, kJockeyRecordLength, "KS", target,
                  [&](std::string_view record) { batch.FileJockey(record); });
    // A setup delivers a jockey file a week: the list in memory is copied only when it changed.
    if (target.context.JockeyList.Lines() != batch.Jockeys().Lines()) {
      target.context.JockeyList = batch.Jockeys();
    }
  });
  return true;
}

bool RoutePayouts(std::string_view content, const RoutingTarget& target) {
  NamesFor names(target);
  WithBatch(target, [&](StoreBatch& batch) {
    ForEachRecord(content, kPayoutLength, "HR", target,
                  [&](std::string_view record) { RoutePayout(record, batch, *names); });
  });
  return true;
}

RoutedAs RouteDeliveredFile(std::string_view content, const RoutingTarget& target,
                            std::string& changedCourses) {
  const std::string_view type = content.substr(0, 2);
  if (type == "RA") {
    RouteRaces(content, target);
    return RoutedAs::Races;
  }
  if (type == "SE") {
    RouteRunners(content, target);
    return RoutedAs::Runners;
  }
  if (type == "RC") {
    RouteRecordTimes(content, target, changedCourses);
    return RoutedAs::RecordTimes;
  }
  if (type == "KS") {
    RouteJockeys(content, target);
    return RoutedAs::Jockeys;
  }
  if (type == "O1") {
    StoreOdds(target.context.DataDir, content, target.progress, target.report, target.batch);
    return RoutedAs::Odds;
  }
  if (type == "HR") {
    RoutePayouts(content, target);
    return RoutedAs::Payouts;
  }
  return RoutedAs::Skipped;
}

std::string LastPayoutRecord(std::string_view content) {
  RecordBuffer buffer(RecordKind::HR);
  bool copied = false;
  for (size_t at = 0; at + kPayoutLength <= content.size(); at += kPayoutLength) {
    copied = buffer.Copy(content.substr(at, kPayoutLength)) || copied;
  }
  return copied ? std::string(buffer.Bytes()) : std::string();
}

}  // namespace kv
