#include "import/RecordRouting.h"

#include <filesystem>
#include <optional>
#include <unordered_set>

#include "platform/FileIo.h"
#include "platform/KvError.h"
#include "reftimes/RecTimeUnit.h"
#include "reftimes/ReferenceLists.h"
#include "store/JockeyFile.h"
#include "store/JvRecord.h"
#include "store/OddsStore.h"
#include "store/PayoutFile.h"
#include "store/StoreBatch.h"
#include "store/StorePaths.h"
#include "store/StoreReport.h"

namespace kv {
namespace {

namespace fs = std::filesystem;

constexpr size_t kRaceLength = 1272;
constexpr size_t kRunnerLength = 555;
constexpr size_t kRecordTimeLength = 501;
constexpr size_t kPayoutLength = 719;
constexpr std::string_view kNoRegistration = "0000000000";
constexpr const char* kSeparators = fs::path::preferred_separator == '/' ? "/" : "/\\";

// Makes the folder of each store file once per delivered file; a folder that cannot be made stops
// the routing. Folders are told apart by their text: every record names one, and comparing paths
// part by part would cost more than the filing.
class FolderMaker {
 public:
  void MakeFolderOf(const fs::path& file) {
    const std::string name = file.string();
    const size_t slash = name.find_last_of(kSeparators);
    std::string folder = slash == std::string::npos ? std::string() : name.substr(0, slash);
    if (m_made.count(folder) != 0) return;
    if (!MakeFolders(folder)) throw KvError("Cannot create" + folder);
    m_made.insert(std::move(folder));
  }

 private:
  std::unordered_set<std::string> m_made;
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

std::optional<fs::path> NameOrReport(const RoutingTarget& target, StoreFile kind,
                                     std::string_view record, std::string_view writer) {
  std::string whyNot;
  auto name = StoreFileName(target.context.DataDir, kind, record, &whyNot);
  if (!name) ReportSkipped(target.report, writer, record, whyNot);
  return name;
}

void RouteRace(std::string_view record, const RoutingTarget& target, StoreBatch& batch,
               FolderMaker& folders) {
  const std::string_view kind = DataKind(record);
  if (kind == "7") {
    auto name = NameOrReport(target, StoreFile::ResultRaces, record, "WriteResultRace");
    if (!name) return;
    folders.MakeFolderOf(*name);
    batch.FileResultRace(record, CalendarFile(target.context.DataDir), *name);
  } else if (kind == "1" || kind == "2") {
    auto name = NameOrReport(target, StoreFile::EntryRaces, record, "WriteEntryRace");
    if (!name) return;
    folders.MakeFolderOf(*name);
    batch.WriteEntryRace(record, *name);
  } else if (kind == "A" || kind == "B") {
    const StoreFile file = kind == "A" ? StoreFile::LocalRaces : StoreFile::OverseasRaces;
    auto name = NameOrReport(target, file, record, "WriteOtherRace");
    if (!name) return;
    folders.MakeFolderOf(*name);
    batch.WriteOtherRace(record, *name);
  }
}

// A runner filed in the horse index and in a results file: both names are made (and both folders)
// before either writer runs, so a record that cannot name one of them goes to neither.
void RouteIndexedRunner(std::string_view record, StoreFile kind, const RoutingTarget& target,
                        StoreBatch& batch, FolderMaker& folders) {
  std::string whyNot;
  auto pair = HorseIndexName(target.context.DataDir, RegistrationNumber(record), &whyNot);
  if (!pair) {
    ReportSkipped(target.report, "AddHorseRun", record, whyNot);
    return;
  }
  const bool results = kind == StoreFile::ResultRunners;
  auto name =
      NameOrReport(target, kind, record, results ? "WriteResultRunner" : "WriteOtherRunner");
  if (!name) return;
  folders.MakeFolderOf(*pair);
  folders.MakeFolderOf(*name);
  if (results) {
    batch.FileResultRunner(record, *pair, *name);
  } else {
    batch.FileOtherRunner(record, *pair, *name);
  }
}

void RouteRunner(std::string_view record, const RoutingTarget& target, StoreBatch& batch,
                 FolderMaker& folders) {
  const std::string_view kind = DataKind(record);
  if (kind == "7") {
    RouteIndexedRunner(record, StoreFile::ResultRunners, target, batch, folders);
  } else if (kind == "1" || kind == "2") {
    auto name = NameOrReport(target, StoreFile::EntryRunners, record, "WriteEntryRunner");
    if (!name) return;
    folders.MakeFolderOf(*name);
    batch.WriteEntryRunner(record, *name);
  } else if (kind == "A" || kind == "B") {
    // Local and overseas runners without a registration number are not horses of ours.
    if (RegistrationNumber(record) == kNoRegistration) return;
    RouteIndexedRunner(record, kind == "A" ? StoreFile::LocalRunners : StoreFile::OverseasRunners,
                       target, batch, folders);
  }
}

void RoutePayout(std::string_view record, const RoutingTarget& target, StoreBatch& batch,
                 FolderMaker& folders) {
  const std::string_view kind = DataKind(record);
  if (kind != "2" && kind != "7") return;  // flash payouts are the race card's, not the store's
  std::string whyNot;
  auto name = PayoutFileName(target.context.DataDir, record, &whyNot);
  if (!name) {
    ReportSkipped(target.report, "WritePayout", record, whyNot);
    return;
  }
  folders.MakeFolderOf(*name);
  batch.WritePayout(record, *name);
}

}  // namespace

bool RouteRaces(std::string_view content, const RoutingTarget& target) {
  FolderMaker folders;
  WithBatch(target, [&](StoreBatch& batch) {
    ForEachRecord(content, kRaceLength, "RA", target,
                  [&](std::string_view record) { RouteRace(record, target, batch, folders); });
  });
  return true;
}

bool RouteRunners(std::string_view content, const RoutingTarget& target) {
  FolderMaker folders;
  WithBatch(target, [&](StoreBatch& batch) {
    ForEachRecord(content, kRunnerLength, "SE", target,
                  [&](std::string_view record) { RouteRunner(record, target, batch, folders); });
  });
  return true;
}

bool RouteRecordTimes(std::string_view content, const RoutingTarget& target,
                      std::string& changedCourses) {
  const TkvRecTime recTime(target.context);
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
  const fs::path& dataDir = target.context.DataDir;
  NameValueList list = ReadJockeyList(dataDir);
  const bool existed = ReadFileBytes(JockeyFile(dataDir)).has_value();
  const std::vector<std::string> before = list.Lines();
  ForEachRecord(content, kJockeyRecordLength, "KS", target,
                [&](std::string_view record) { ApplyJockeyRecord(list, record, target.report); });
  target.context.JockeyList = std::move(list);
  // An unchanged list leaves the file as it is, as every store writer does.
  if (!existed || target.context.JockeyList.Lines() != before) {
    WriteJockeyList(dataDir, target.context.JockeyList);
  }
  return true;
}

bool RoutePayouts(std::string_view content, const RoutingTarget& target) {
  FolderMaker folders;
  WithBatch(target, [&](StoreBatch& batch) {
    ForEachRecord(content, kPayoutLength, "HR", target,
                  [&](std::string_view record) { RoutePayout(record, target, batch, folders); });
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
    StoreOdds(target.context.DataDir, content, target.progress, target.report);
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
