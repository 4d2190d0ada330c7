/*
 * Checks a whole store and repairs what can be mended from the data still in it. CheckStore walks
 * the folder tree once, hands each file to the checker for its folder or name, and then compares
 * the races and runners gathered from the line files with the calendar and horse index. Each
 * problem carries a Mend value, and RepairStore acts only on files whose problems are all
 * Mend::Repair. It works from source to derived data, checking the store again in between: line
 * files and position.idx first, then the calendar and the horse index.
 */
#include "check/StoreCheck.h"

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <string_view>
#include <system_error>

#include "check/AreaChecker.h"
#include "check/CalendarCheck.h"
#include "check/CalendarRebuild.h"
#include "check/HorseIndexCheck.h"
#include "check/HorseIndexRebuild.h"
#include "check/JockeyCheck.h"
#include "check/LineFileCheck.h"
#include "check/LineFileRepair.h"
#include "check/LockFileCheck.h"
#include "check/OddsCheck.h"
#include "check/PositionIndexCheck.h"
#include "check/ReferenceFileCheck.h"
#include "check/ResultsCover.h"
#include "platform/FileIo.h"
#include "platform/FileLayer.h"
#include "platform/KvError.h"
#include "store/PatchJournal.h"
#include "store/StoreBatch.h"
#include "store/StorePaths.h"
#include "store/StoreWriter.h"

namespace kv {
namespace {

namespace fs = std::filesystem;

// Walks the store and hands every file to the checker of its area.
class Checker : public AreaChecker {
 public:
  // The base and both member checkers get the same m_check, so their findings meet in the one
  // result that Run returns. m_check has to stay declared before the members that are built with
  // it.
  explicit Checker(const fs::path& dataDir)
      : AreaChecker(m_check, dataDir),
        m_root(StoreRoot(m_dataDir)),
        m_calendar(m_check, dataDir),
        m_horseIndex(m_check, dataDir) {}

  // Good for one call per Checker, since the result is moved out at the end. The order matters:
  // m_writer must be known before the files are checked, because CheckFile skips in-flight files
  // by it, and the comparisons at the end need m_cover filled by all the line files.
  StoreCheck Run() {
    if (!IsFolder(m_root)) {
      Problem(m_root, 0, "no store folder", Mend::Setup);
      return std::move(m_check);
    }
    int error = 0;
    std::vector<fs::path> walked;
    std::vector<fs::path> others;  // FIFOs, devices, sockets: never opened, they could block
    std::vector<fs::path> files = FilesUnder(m_root, error, &walked, &others);
    std::vector<fs::path> folders;
    for (const fs::path& folder : walked) {
      // Other folders are the normal tree; only one named like a data file, such as
      // "calendar.dat", takes a file's place.
      if (IsStoreFileName(folder)) folders.push_back(folder);
    }
    if (error != 0) Problem(m_root, 0, "cannot be listed (" + ErrorText(error) + ")", Mend::Setup);
    std::sort(files.begin(), files.end());
    std::sort(folders.begin(), folders.end());
    for (const fs::path& folder : folders) {
      Problem(folder, 0, "a folder where a store file belongs", Mend::DeleteAndSetup);
    }
    std::erase_if(others, [](const fs::path& other) { return !IsStoreFileName(other); });
    std::sort(others.begin(), others.end());
    for (const fs::path& other : others) {
      Problem(other, 0,
              "not a plain file (a FIFO, a device or a socket) where a store file belongs",
              Mend::DeleteAndSetup);
    }
    LockFileCheck(m_result, m_dataDir).CheckLockFile();
    // While another program writes, its temporary files, journals and mark are in flight.
    m_writer = StoreWriterElsewhere(m_dataDir);
    if (m_writer) m_result.writer = *m_writer;
    for (const fs::path& file : files) CheckFile(file);
    m_horseIndex.CheckRunsAgainstResults();
    // An import files the results lines first and the calendar and horse index at its end: while
    // one runs they lag behind, and after one was cut the next import (its mark says so) files
    // what they lack.
    if (!m_writer) {
      const Mend lag = PathExists(ImportMarkFile(m_dataDir)) ? Mend::Import : Mend::Repair;
      m_horseIndex.CheckRunnersIndexed(m_cover, lag);
      m_calendar.CheckRacesListed(m_cover, lag);
    }
    return std::move(m_check);
  }

 private:
  static bool IsStoreFileName(const fs::path& path) {
    return path.extension() == ".dat" || path.extension() == ".idx";
  }

  // Tests run from the most special file to the most general. Temporaries, journals and the import
  // mark are settled by name before any folder rule, so that none of them is handed to a checker
  // of store data.
  void CheckFile(const fs::path& file) {
    const std::string name = file.filename().string();
    const fs::path relative = file.lexically_relative(m_root);
    const std::string top = relative.begin()->string();
    const bool inFlight =
        IsTemporaryName(name) || file.extension() == ".jnl" || file == ImportMarkFile(m_dataDir);
    // With another writer at work these files are expected and may vanish at any moment; without
    // one they are leftovers and are reported below.
    if (inFlight && m_writer) return;
    if (IsTemporaryName(name)) {
      Problem(file, 0, "temporary file left by a writer that was stopped", Mend::Repair);
      return;
    }
    if (file.extension() == ".jnl") {
      Problem(file, 0,
              JournalWouldApply(file) ? "unfinished horse-index write"
                                      : "a damaged horse-index journal (it does not read whole or "
                                        "its patches do not fit its pair); it is dropped unapplied",
              Mend::Repair);
      return;
    }
    if (file == ImportMarkFile(m_dataDir)) {
      const auto mark = ReadImportMark(m_dataDir);
      // An empty FromTime is not damage: it skips this branch and is reported as an ordinary
      // unfinished import.
      if (mark && !mark->fromTime.empty() && !IsUsableMarkTime(mark->fromTime, MarkTimeNow())) {
        Problem(file, 0,
                "the mark of an import that never ended is damaged (FromTime \"" + mark->fromTime +
                    "\"); the next import keeps the stored FromTime",
                Mend::Import);
        return;
      }
      Problem(file, 0,
              "an import that started " + (mark ? mark->started : std::string()) +
                  " never ended; the next import puts FromTime back to " +
                  (mark ? mark->fromTime : std::string()),
              Mend::Import);
      return;
    }
    // True when the relative path has a single part: "calendar.dat" lies directly in the root,
    // "U_DATA/2003/UR2003.idx" does not.
    if (relative.begin() == std::prev(relative.end())) {
      CheckTopFile(file, name);
      return;
    }
    if (top == "U_DATA") {
      if (file.extension() == ".idx" || file.extension() == ".dat") {
        // Either half leads to the same pair path without extension, so a pair that has lost one
        // half is still checked through the other.
        m_horseIndex.CheckPair(file.parent_path() / file.stem());
      }
      return;
    }
    if (top == "O_DATA" && name.size() > 2 && name.compare(0, 2, "TA") == 0) {
      OddsCheck(m_result, m_dataDir).CheckOdds(file);
      return;
    }
    LineFileCheck(m_result, m_dataDir, m_cover).CheckIfLineFile(file, top, name);
  }

  // Names not listed here pass without a problem, so a new top-level store file needs its own
  // branch.
  void CheckTopFile(const fs::path& file, const std::string& name) {
    if (name == "calendar.dat") {
      m_calendar.CheckCalendar(file);
    } else if (name == "kisyu.dat") {
      JockeyCheck(m_result, m_dataDir).CheckJockeys(file);
    } else if (name == "record.dat") {
      ReferenceFileCheck(m_result, m_dataDir).CheckPacked(file, 6, true, Mend::DeleteAndSetup);
    } else if (name == "Furlong.dat") {
      ReferenceFileCheck(m_result, m_dataDir).CheckPacked(file, 7, true, Mend::DeleteAndSetup);
    } else if (name == "Dornet.dat") {
      ReferenceFileCheck(m_result, m_dataDir).CheckPacked(file, 8, false, Mend::DeleteAndVariants);
    } else if (name == "position.dat") {
      ReferenceFileCheck(m_result, m_dataDir).CheckPositions(file);
    } else if (name == "position.idx") {
      PositionIndexCheck(m_result, m_dataDir).CheckPositionIndex(file);
    }
  }

  StoreCheck m_check;
  fs::path m_root;
  std::optional<std::string> m_writer;  // who writes the store meanwhile
  ResultsCover m_cover;
  CalendarCheck m_calendar;
  HorseIndexCheck m_horseIndex;
};

// The files whose every problem check --repair mends.
std::set<fs::path> RepairableFiles(const StoreCheck& check) {
  std::map<fs::path, bool> all;
  for (const StoreProblem& problem : check.problems) {
    // A file starts as repairable and one problem with another mend rules it out for good: Repair,
    // Setup, Repair gives true, false, false. The order of the problems therefore does not matter.
    auto [it, added] = all.emplace(problem.file, true);
    it->second = it->second && problem.mend == Mend::Repair;
  }
  std::set<fs::path> files;
  for (const auto& [file, repairable] : all) {
    if (repairable) files.insert(file);
  }
  return files;
}

// Whether every results file (S_DATA, T_DATA, F_DATA) is there and sound, but for what a repair of
// its lines mends.
bool ResultsSound(const fs::path& root, const StoreCheck& check) {
  // Problems marked Mend::Repair do not count, nor do those outside the three results folders, so
  // a bad odds file does not hold up the rebuilds.
  return std::none_of(check.problems.begin(), check.problems.end(), [&](const StoreProblem& p) {
    const fs::path relative = p.file.lexically_relative(root);
    if (p.mend == Mend::Repair || relative.empty()) return false;
    const std::string top = relative.begin()->string();
    return top == "S_DATA" || top == "T_DATA" || top == "F_DATA";
  });
}

bool IsProblemAt(const StoreCheck& check, const fs::path& file) {
  return std::any_of(check.problems.begin(), check.problems.end(),
                     [&](const StoreProblem& problem) { return problem.file == file; });
}

// The line files of the store whose problems are all lines out of slot or order and a last line
// without CR LF: put in order.
void RepairLineFiles(const fs::path& root, const StoreCheck& check, StoreRepair& repair) {
  for (const fs::path& file : RepairableFiles(check)) {
    const fs::path relative = file.lexically_relative(root);
    // The test for an empty path has to come first, as begin() of an empty path has nothing to
    // read. The horse index and the calendar are left out because they are rebuilt from the
    // results, not put in order line by line.
    if (relative.empty() || relative.begin()->string() == "U_DATA" || file.extension() != ".dat" ||
        file.filename() == "calendar.dat") {
      continue;
    }
    // False means the file was left unwritten, so nothing is recorded as done.
    if (RepairLineFile(file)) {
      repair.done.push_back("put the lines of " + file.string() + " in their places");
    }
  }
}

// The horse-index pairs whose problems are all ones a rebuild from the results mends; a pair
// with a run the results have lost is left alone, or the rebuild would drop the run.
std::set<std::string> RepairableYears(const StoreCheck& check) {
  const std::set<fs::path> repairable = RepairableFiles(check);
  std::set<fs::path> pairs;
  for (const StoreProblem& problem : check.problems) {
    const fs::path& file = problem.file;
    if (file.extension() != ".idx" && file.extension() != ".dat") continue;
    // The year folder lies between: for U_DATA/2003/UR2003.idx the parent's parent is U_DATA.
    if (file.parent_path().parent_path().filename() != "U_DATA") continue;
    pairs.insert(file.parent_path() / file.stem());
  }
  std::set<std::string> years;
  for (const fs::path& pair : pairs) {
    fs::path idx = pair;
    idx += ".idx";
    fs::path dat = pair;
    dat += ".dat";
    // A half passes when it has no problem at all or only repairable ones. Both halves must pass,
    // since the rebuild replaces the two together: a repairable .idx beside a .dat marked
    // DeleteAndSetup keeps the year out.
    const bool idxMends = !IsProblemAt(check, idx) || repairable.count(idx) != 0;
    const bool datMends = !IsProblemAt(check, dat) || repairable.count(dat) != 0;
    // Drops the two-letter prefix, so "UR2003" gives "2003".
    if (idxMends && datMends) years.insert(pair.filename().string().substr(2));
  }
  return years;
}

void RebuildHorseIndexes(const fs::path& dataDir, const std::set<std::string>& years,
                         StoreRepair& repair) {
  if (years.empty()) return;
  const fs::path root = StoreRoot(dataDir);
  // Gathered once for all the years; the loop below picks each year's share.
  const std::vector<std::string> runners = RunnersOf(root, years);
  for (const std::string& year : years) {
    const fs::path folder = root / "U_DATA" / year;
    fs::path rebuilt = folder;
    rebuilt += ".rebuilt";
    // Clears what an earlier rebuild may have left under this name, so that its runs do not mix
    // with the new ones.
    RemoveTree(rebuilt);
    if (int error = 0; !MakeFolders(rebuilt, &error)) {
      throw KvError("Cannot create Directory " + rebuilt.string() + " (" + ErrorText(error) + ")");
    }
    StoreBatch batch(dataDir);
    size_t filed = 0;
    for (const std::string& record : runners) {
      // The four characters at offset 30 are matched with the year that names the folder and the
      // pair.
      if (record.compare(30, 4, year) != 0) continue;
      if (batch.AddHorseRun(record, rebuilt / ("UR" + year))) ++filed;
    }
    // Has to come before the swap, so that the runs are written while the folder still has its
    // ".rebuilt" name. Until the swap the old folder stays in place, and an exception up to here
    // leaves it as it was.
    batch.Flush();
    SwapInRebuilt(folder, rebuilt);
    repair.done.push_back("rebuilt the horse index " + (folder / ("UR" + year)).string() +
                          " from the results (" + std::to_string(filed) + " runs)");
  }
}

}  // namespace

StoreCheck CheckStore(const fs::path& dataDir) { return Checker(dataDir).Run(); }

std::string MendText(const StoreProblem& problem) {
  switch (problem.mend) {
    case Mend::Repair:
      return "kelvane-cli check --repair mends it";
    case Mend::Import:
      return "the next kelvane-cli import mends it";
    case Mend::Setup:
      return "run kelvane-cli import --setup to file it again";
    case Mend::DeleteAndSetup:
      return "delete " + problem.file.string() + " and run kelvane-cli import --setup";
    case Mend::DeleteAndVariants:
      return "delete " + problem.file.string() + " and run kelvane-cli variants build";
    case Mend::Positions:
      return "register the position data again: kelvane-cli positions replace FILE";
  }
  // Reached only by a value outside the cases above; a new Mend needs its own case, or its problem
  // is shown without advice.
  return "";
}

StoreRepair RepairStore(const fs::path& dataDir, std::chrono::milliseconds lockWait) {
  StoreRepair repair;
  // A damaged lock file keeps every writer out, this one too.
  if (auto done = RepairLockFile(dataDir)) repair.done.push_back(std::move(*done));
  // Held until the function returns, so the checks and the rebuilds below all run under one writer
  // lock. Its cleanup has already been done by the time the lists are read.
  const StoreWriter writer(dataDir, "check --repair", lockWait);
  const fs::path root = StoreRoot(dataDir);
  const StoreCleanup& cleanup = writer.Cleanup();
  for (const fs::path& file : cleanup.removedTemporaries) {
    repair.done.push_back("removed " + file.string());
  }
  for (const fs::path& file : cleanup.replayedJournals) {
    repair.done.push_back("finished the horse-index write of " + file.string());
  }
  for (const fs::path& file : cleanup.droppedJournals) {
    repair.done.push_back("removed the damaged journal " + file.string());
  }
  FinishCutRebuilds(root, repair);

  // The line files first: the calendar and the horse index are made from their lines.
  const StoreCheck first = CheckStore(dataDir);
  RepairLineFiles(root, first, repair);
  const fs::path positionIndex = root / "position.idx";
  // Left alone when even one of its problems needs another mend.
  if (RepairableFiles(first).count(positionIndex) != 0) {
    try {
      RebuildPositionIndex(positionIndex);
      repair.done.push_back("made " + positionIndex.string() + " again from position.dat");
    } catch (const KvError&) {
      // A damaged position.dat keeps no index; readers walk it and report it.
      RemoveFile(positionIndex);
      repair.done.push_back("removed " + positionIndex.string() + " of a damaged position.dat");
    }
  }
  // Checked afresh because the steps above have changed files: what is rebuilt next is chosen by
  // the store as it stands now, not by the first findings.
  const StoreCheck check = CheckStore(dataDir);
  // The calendar and the horse index are made from the results lines: not from damaged ones.
  if (!ResultsSound(root, check)) return repair;
  if (RepairableFiles(check).count(CalendarFile(dataDir)) != 0) {
    const size_t days = RebuildCalendar(dataDir);
    repair.done.push_back("made " + CalendarFile(dataDir).string() + " again from the results (" +
                          std::to_string(days) + " days)");
  }
  RebuildHorseIndexes(dataDir, RepairableYears(check), repair);
  return repair;
}

}  // namespace kv
