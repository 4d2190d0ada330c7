#include "check/StoreCheck.h"

#include <algorithm>
#include <optional>
#include <set>
#include <string_view>
#include <system_error>

#include "check/AreaChecker.h"
#include "check/CalendarCheck.h"
#include "check/HorseIndexCheck.h"
#include "check/HorseIndexRebuild.h"
#include "check/JockeyCheck.h"
#include "check/LineFileCheck.h"
#include "check/OddsCheck.h"
#include "check/ReferenceFileCheck.h"
#include "platform/FileIo.h"
#include "platform/KvError.h"
#include "store/StoreBatch.h"
#include "store/StorePaths.h"
#include "store/StoreWriter.h"

namespace kv {
namespace {

namespace fs = std::filesystem;

// Walks the store and hands every file to the checker of its area.
class Checker : public AreaChecker {
 public:
  explicit Checker(const fs::path& dataDir)
      : AreaChecker(m_check, dataDir),
        m_root(StoreRoot(m_dataDir)),
        m_horseIndex(m_check, dataDir) {}

  StoreCheck Run() {
    std::error_code error;
    if (!fs::is_directory(m_root, error)) {
      Problem(m_root, 0, "no store folder");
      return std::move(m_check);
    }
    std::vector<fs::path> files;
    for (auto it = fs::recursive_directory_iterator(m_root, error);
         !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
      if (it->is_regular_file(error)) files.push_back(it->path());
    }
    if (error) Problem(m_root, 0, "cannot be listed (" + error.message() + ")");
    std::sort(files.begin(), files.end());
    // While another program writes, its temporary files, journals and mark are in flight.
    m_writer = StoreWriterElsewhere(m_dataDir);
    if (m_writer) m_result.writer = *m_writer;
    for (const fs::path& file : files) CheckFile(file);
    m_horseIndex.CheckRunsAgainstResults();
    return std::move(m_check);
  }

  // Pairs (U_DATA/bbbb/URbbbb without extension) with problems of their own.
  const std::set<fs::path>& DamagedPairs() const { return m_horseIndex.DamagedPairs(); }

 private:
  void CheckFile(const fs::path& file) {
    const std::string name = file.filename().string();
    const fs::path relative = file.lexically_relative(m_root);
    const std::string top = relative.begin()->string();
    const bool inFlight =
        IsTemporaryName(name) || file.extension() == ".jnl" || file == ImportMarkFile(m_dataDir);
    if (inFlight && m_writer) return;
    if (IsTemporaryName(name)) {
      Problem(file, 0,
              "temporary file left by a writer that was stopped (check --repair removes it)");
      return;
    }
    if (file.extension() == ".jnl") {
      Problem(file, 0,
              "unfinished horse-index write (check --repair or the next import finishes it)");
      return;
    }
    if (file == ImportMarkFile(m_dataDir)) {
      const auto mark = ReadImportMark(m_dataDir);
      Problem(file, 0,
              "an import that started " + (mark ? mark->started : std::string()) +
                  " never ended; the next import puts FromTime back to " +
                  (mark ? mark->fromTime : std::string()));
      return;
    }
    if (relative.begin() == std::prev(relative.end())) {
      CheckTopFile(file, name);
      return;
    }
    if (top == "U_DATA") {
      if (file.extension() == ".idx") m_horseIndex.CheckPair(file.parent_path() / file.stem());
      return;
    }
    if (top == "O_DATA" && name.size() > 2 && name.compare(0, 2, "TA") == 0) {
      OddsCheck(m_result, m_dataDir).CheckOdds(file);
      return;
    }
    LineFileCheck(m_result, m_dataDir).CheckIfLineFile(file, top, name);
  }

  void CheckTopFile(const fs::path& file, const std::string& name) {
    if (name == "calendar.dat") {
      CalendarCheck(m_result, m_dataDir).CheckCalendar(file);
    } else if (name == "kisyu.dat") {
      JockeyCheck(m_result, m_dataDir).CheckJockeys(file);
    } else if (name == "record.dat") {
      ReferenceFileCheck(m_result, m_dataDir).CheckPacked(file, 6, true);
    } else if (name == "Furlong.dat") {
      ReferenceFileCheck(m_result, m_dataDir).CheckPacked(file, 7, true);
    } else if (name == "Dornet.dat") {
      ReferenceFileCheck(m_result, m_dataDir).CheckPacked(file, 8, false);
    } else if (name == "position.dat") {
      ReferenceFileCheck(m_result, m_dataDir).CheckPositions(file);
    }
  }

  StoreCheck m_check;
  fs::path m_root;
  std::optional<std::string> m_writer;  // who writes the store meanwhile
  HorseIndexCheck m_horseIndex;
};

}  // namespace

StoreCheck CheckStore(const fs::path& dataDir) { return Checker(dataDir).Run(); }

StoreRepair RepairStore(const fs::path& dataDir, std::chrono::milliseconds lockWait) {
  StoreRepair repair;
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

  Checker checker(dataDir);
  checker.Run();
  std::set<std::string> years;
  for (const fs::path& pair : checker.DamagedPairs())
    years.insert(pair.filename().string().substr(2));
  if (years.empty()) return repair;
  const std::vector<std::string> runners = RunnersOf(root, years);
  std::error_code error;
  for (const std::string& year : years) {
    const fs::path folder = root / "U_DATA" / year;
    fs::path rebuilt = folder;
    rebuilt += ".rebuilt";
    fs::remove_all(rebuilt, error);
    if (!MakeFolders(rebuilt)) throw KvError("Cannot create Directory " + rebuilt.string());
    StoreBatch batch(dataDir);
    size_t filed = 0;
    for (const std::string& record : runners) {
      if (record.compare(30, 4, year) != 0) continue;
      if (batch.AddHorseRun(record, rebuilt / ("UR" + year))) ++filed;
    }
    batch.Flush();
    SwapInRebuilt(folder, rebuilt);
    repair.done.push_back("rebuilt the horse index " + (folder / ("UR" + year)).string() +
                          " from the results (" + std::to_string(filed) + " runs)");
  }
  return repair;
}

}  // namespace kv
