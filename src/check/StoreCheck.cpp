#include "check/StoreCheck.h"

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <string_view>
#include <system_error>

#include "platform/FileIo.h"
#include "platform/KvError.h"
#include "platform/WriterLock.h"
#include "position/PositionFile.h"
#include "store/Calendar.h"
#include "store/JvRecord.h"
#include "store/LineFile.h"
#include "store/PatchJournal.h"
#include "store/PayoutFile.h"
#include "store/ResultsFiles.h"
#include "store/StoreBatch.h"
#include "store/StoreEncoding.h"
#include "store/StorePaths.h"
#include "store/StoreWriter.h"

namespace kv {
namespace {

namespace fs = std::filesystem;

constexpr size_t kBlockBytes = 256;
constexpr size_t kIndexEntryBytes = 5;
constexpr size_t kRunsPerBlock = 41;
constexpr size_t kRunBytes = 6;
constexpr size_t kFirstRun = 7;
constexpr size_t kCalendarBlock = 1024;
constexpr size_t kCalendarEntry = 8;
constexpr size_t kOddsLine = 224;
constexpr size_t kJockeyLine = 30;

uint8_t Byte(std::string_view bytes, size_t at) { return static_cast<uint8_t>(bytes[at]); }

// The kinds of line file, by the first two letters of their names.
struct LineKind {
  std::string_view prefix;
  std::string_view folder;
  std::string_view recordType;
  size_t width;        // bytes of a stored line
  StoreFile file;      // for the name a line belongs to
  size_t linesPerDay;  // slotted files: lines per day (0: not slotted)
};

constexpr LineKind kLineKinds[] = {
    {"SR", "S_DATA", "RA", 1270, StoreFile::ResultRaces, 12},
    {"SU", "S_DATA", "SE", 553, StoreFile::ResultRunners, 216},
    {"DE", "R_DATA", "RA", 890, StoreFile::EntryRaces, 0},
    {"DU", "R_DATA", "SE", 160, StoreFile::EntryRunners, 0},
    {"SL", "T_DATA", "RA", 1270, StoreFile::LocalRaces, 0},
    {"UL", "T_DATA", "SE", 553, StoreFile::LocalRunners, 0},
    {"SF", "F_DATA", "RA", 1270, StoreFile::OverseasRaces, 0},
    {"UF", "F_DATA", "SE", 553, StoreFile::OverseasRunners, 0},
    // Our own payout files: slotted as SR, named by PayoutFileName.
    {"HR", "H_DATA", "HR", 717, StoreFile::ResultRaces, 12},
};

class Checker {
 public:
  explicit Checker(fs::path dataDir)
      : m_dataDir(std::move(dataDir)), m_root(StoreRoot(m_dataDir)) {}

  StoreCheck Run() {
    std::error_code error;
    if (!fs::is_directory(m_root, error)) {
      Problem(m_root, 0, "no store folder");
      return std::move(m_result);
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
    CheckRunsAgainstResults();
    return std::move(m_result);
  }

  // Pairs (U_DATA/bbbb/URbbbb without extension) with problems of their own.
  const std::set<fs::path>& DamagedPairs() const { return m_damagedPairs; }

 private:
  void Problem(const fs::path& file, size_t line, std::string what) {
    m_result.problems.push_back(StoreProblem{file, line, std::move(what)});
  }

  std::optional<std::string> Read(const fs::path& file) {
    try {
      ++m_result.filesChecked;
      return ReadFileBytes(file);
    } catch (const KvError& e) {
      Problem(file, 0, e.what());
      return std::nullopt;
    }
  }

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
      if (file.extension() == ".idx") CheckPair(file.parent_path() / file.stem());
      return;
    }
    if (top == "O_DATA" && name.size() > 2 && name.compare(0, 2, "TA") == 0) {
      CheckOdds(file);
      return;
    }
    for (const LineKind& kind : kLineKinds) {
      if (top == kind.folder && name.compare(0, 2, kind.prefix) == 0 &&
          file.extension() == ".dat") {
        CheckLineFile(file, kind);
        return;
      }
    }
  }

  void CheckTopFile(const fs::path& file, const std::string& name) {
    if (name == "calendar.dat") {
      CheckCalendar(file);
    } else if (name == "kisyu.dat") {
      CheckJockeys(file);
    } else if (name == "record.dat") {
      CheckPacked(file, 6, true);
    } else if (name == "Furlong.dat") {
      CheckPacked(file, 7, true);
    } else if (name == "Dornet.dat") {
      CheckPacked(file, 8, false);
    } else if (name == "position.dat") {
      if (auto bytes = Read(file)) {
        try {
          PositionFile::CountRecords(*bytes, file);
        } catch (const KvError& e) {
          Problem(file, 0, e.what());
        }
      }
    }
  }

  // Lines ending in CR LF, the last one too; a lone CR or LF is a problem (it splits a record).
  std::vector<std::string_view> Lines(const fs::path& file, std::string_view bytes) {
    std::vector<std::string_view> lines;
    size_t at = 0;
    while (at < bytes.size()) {
      size_t end = bytes.find("\r\n", at);
      std::string_view line =
          bytes.substr(at, end == std::string_view::npos ? bytes.npos : end - at);
      if (end == std::string_view::npos) {
        Problem(file, lines.size() + 1, "the last line does not end in CR LF");
      }
      if (line.find_first_of("\r\n") != std::string_view::npos) {
        Problem(file, lines.size() + 1, "a lone CR or LF inside the line");
      }
      lines.push_back(line);
      if (end == std::string_view::npos) break;
      at = end + 2;
    }
    return lines;
  }

  void CheckLineFile(const fs::path& file, const LineKind& kind) {
    auto bytes = Read(file);
    if (!bytes) return;
    const std::vector<std::string_view> lines = Lines(file, *bytes);
    const fs::path bare = file.parent_path() / file.stem();
    if (kind.linesPerDay != 0 && lines.size() % kind.linesPerDay != 0) {
      Problem(file, 0,
              std::to_string(lines.size()) + " lines, not whole days of " +
                  std::to_string(kind.linesPerDay));
    }
    if (kind.prefix == "DE" && lines.size() != 36) {
      Problem(file, 0, std::to_string(lines.size()) + " lines, not 36");
    }
    std::string previousKey;
    std::set<std::string> keys;
    for (size_t i = 0; i < lines.size(); ++i) {
      const std::string_view line = lines[i];
      if (line.empty()) continue;
      if (line.size() != kind.width) {
        Problem(file, i + 1,
                std::to_string(line.size()) + " bytes, not " + std::to_string(kind.width));
        continue;
      }
      if (line.substr(0, 2) != kind.recordType) {
        Problem(file, i + 1,
                "record type \"" + std::string(line.substr(0, 2)) + "\", not " +
                    std::string(kind.recordType));
        continue;
      }
      std::string record(line);
      record += "\r\n";
      std::string whyNot;
      const auto belongs = kind.prefix == "HR"
                               ? PayoutFileName(m_dataDir, record, &whyNot)
                               : StoreFileName(m_dataDir, kind.file, record, &whyNot);
      if (!belongs) {
        Problem(file, i + 1, "a record no file takes (" + whyNot + ")");
        continue;
      }
      if (*belongs != bare) {
        Problem(file, i + 1, "belongs in " + belongs->filename().string() + ".dat");
      }
      CheckSlot(file, kind, line, i);
      const std::string key = std::string(line.substr(11, kind.recordType == "SE" ? 30 : 16));
      if (!keys.insert(key).second) Problem(file, i + 1, "a second line of the same key");
      if ((kind.prefix == "UL" || kind.prefix == "UF") && key < previousKey) {
        Problem(file, i + 1, "out of order (the file is kept sorted by runner)");
      }
      previousKey = key;
    }
  }

  void CheckSlot(const fs::path& file, const LineKind& kind, std::string_view line, size_t i) {
    const int day = FieldInt(line, 24, 2);
    const int race = FieldInt(line, 26, 2);
    size_t expected = i;
    if (kind.prefix == "SR" || kind.prefix == "HR") {
      expected = static_cast<size_t>((day - 1) * 12 + (race - 1));
    } else if (kind.prefix == "SU") {
      const int horse = FieldInt(line, 29, 2);
      expected = static_cast<size_t>((day - 1) * 216 + (race - 1) * 18 + (horse - 1));
    } else if (kind.prefix == "DE") {
      expected = i / 12 * 12 + static_cast<size_t>(race - 1);
    }
    if (expected != i) {
      Problem(file, i + 1,
              "in the slot of line " + std::to_string(i + 1) + ", its own is line " +
                  std::to_string(expected + 1));
    }
  }

  void CheckOdds(const fs::path& file) {
    auto bytes = Read(file);
    if (!bytes) return;
    const auto lines = Lines(file, *bytes);
    if (lines.size() % 12 != 0)
      Problem(file, 0, std::to_string(lines.size()) + " lines, not whole days of 12");
    for (size_t i = 0; i < lines.size(); ++i) {
      if (lines[i].size() != kOddsLine) {
        Problem(file, i + 1, std::to_string(lines[i].size()) + " characters, not 224");
      }
    }
  }

  void CheckJockeys(const fs::path& file) {
    auto bytes = Read(file);
    if (!bytes) return;
    const auto lines = Lines(file, *bytes);
    std::set<std::string_view> codes;
    for (size_t i = 0; i < lines.size(); ++i) {
      const std::string_view line = lines[i];
      if (line.size() != kJockeyLine || !AllDigits(line.substr(0, 5)) || line[5] != '=' ||
          !AllDigits(line.substr(6))) {
        Problem(file, i + 1, "not a jockey line (5 digits, \"=\", 24 digits)");
      } else if (!codes.insert(line.substr(0, 5)).second) {
        Problem(file, i + 1, "a second line of jockey " + std::string(line.substr(0, 5)));
      }
    }
  }

  // Fixed-size entries of packed digits (decimal nibbles only when `decimal`).
  void CheckPacked(const fs::path& file, size_t entry, bool decimal) {
    auto bytes = Read(file);
    if (!bytes) return;
    if (bytes->size() % entry != 0) {
      Problem(
          file, 0,
          std::to_string(bytes->size()) + " bytes, not whole entries of " + std::to_string(entry));
    }
    if (!decimal) return;
    for (size_t at = 0; at + entry <= bytes->size(); at += entry) {
      for (size_t b = at; b < at + entry; ++b) {
        if ((Byte(*bytes, b) >> 4) > 9 || (Byte(*bytes, b) & 0xF) > 9) {
          Problem(file, at / entry + 1,
                  "entry " + std::to_string(at / entry + 1) + " holds a digit that is not decimal");
          break;
        }
      }
    }
  }

  void CheckCalendar(const fs::path& file) {
    auto bytes = Read(file);
    if (!bytes) return;
    if (bytes->size() % kCalendarBlock != 0) {
      Problem(file, 0, std::to_string(bytes->size()) + " bytes, not whole year blocks of 1024");
    }
    for (size_t block = 0; (block + 1) * kCalendarBlock <= bytes->size(); ++block) {
      const int year = 2008 + static_cast<int>(block);
      bool freeSeen = false;
      std::set<std::string> dates;
      for (size_t e = 0; e < kCalendarBlock / kCalendarEntry; ++e) {
        const size_t at = block * kCalendarBlock + e * kCalendarEntry;
        const std::string_view entry = std::string_view(*bytes).substr(at, kCalendarEntry);
        const std::string line = CalendarEntryLine(entry);
        const size_t number = block * 128 + e + 1;
        if (line.empty()) {
          freeSeen = true;
          continue;
        }
        if (freeSeen) Problem(file, 0, "entry " + std::to_string(number) + " follows a free entry");
        if (line.size() != 19 || line.substr(0, 4) != std::to_string(year)) {
          Problem(file, 0,
                  "entry " + std::to_string(number) + " is not a day of " + std::to_string(year));
          continue;
        }
        if (!dates.insert(line.substr(0, 8)).second) {
          Problem(file, 0,
                  "entry " + std::to_string(number) + ": a second entry of " + line.substr(0, 8));
        }
        CheckCalendarDay(file, number, line);
      }
    }
  }

  // Every course slot of the day must have its races in the results file of its meeting.
  void CheckCalendarDay(const fs::path& file, size_t number, const std::string& line) {
    const std::string date = line.substr(0, 8);
    for (size_t slot = 0; slot < 3; ++slot) {
      const std::string code = line.substr(10 + slot * 3, 3);
      if (code == "000") continue;
      const int course = std::stoi(code.substr(0, 1), nullptr, 16);
      const int meeting = std::stoi(code.substr(1, 1), nullptr, 16);
      const int day = std::stoi(code.substr(2, 1), nullptr, 16);
      const auto races =
          MeetingFileName(m_dataDir, StoreFile::ResultRaces, date.substr(0, 4), course, meeting);
      bool found = false;
      if (races && day >= 1) {
        auto bytes = ReadFileBytesIfReadable(WithDat(*races));
        std::vector<std::string_view> lines;
        if (bytes) lines = SplitLineViews(*bytes);
        for (size_t r = 0; r < 12; ++r) {
          const size_t at = static_cast<size_t>(day - 1) * 12 + r;
          if (at < lines.size() && lines[at].size() >= 19 && lines[at].substr(11, 8) == date) {
            found = true;
          }
        }
      }
      if (!found) {
        Problem(file, 0,
                "entry " + std::to_string(number) + " (" + line + "): no race of " + code + " on " +
                    date + " in the results files");
      }
    }
  }

  void CheckPair(const fs::path& pair) {
    fs::path idxFile = pair;
    idxFile += ".idx";
    fs::path datFile = pair;
    datFile += ".dat";
    std::error_code error;
    // A pair whose write a killed writer left in its journal is what the journal makes it; the
    // journal is reported on its own.
    if (fs::exists(PairJournalFile(pair), error)) return;
    auto idx = Read(idxFile);
    auto dat = Read(datFile);
    if (!idx) return;
    if (!dat) dat = std::string();
    const size_t damagedBefore = m_result.problems.size();
    if (idx->size() % kIndexEntryBytes != 0) {
      Problem(idxFile, 0, std::to_string(idx->size()) + " bytes, not whole entries of 5");
    }
    if (dat->size() % kBlockBytes != 0) {
      Problem(datFile, 0, std::to_string(dat->size()) + " bytes, not whole blocks of 256");
    }
    const size_t blocks = dat->size() / kBlockBytes;
    std::vector<bool> reached(blocks, false);
    std::set<std::string> owners;
    const std::string yearPart = pair.filename().string().substr(2);
    for (size_t at = 0; at + kIndexEntryBytes <= idx->size(); at += kIndexEntryBytes) {
      const std::string_view entry = std::string_view(*idx).substr(at, kIndexEntryBytes);
      const std::string digits = UnpackDecimal(entry.substr(0, 3));
      const size_t first = Byte(entry, 3) * 256u + Byte(entry, 4);
      const size_t number = at / kIndexEntryBytes + 1;
      if (!owners.insert(std::string(entry.substr(0, 3))).second) {
        Problem(idxFile, 0,
                "entry " + std::to_string(number) + ": a second entry of horse " + digits);
        continue;
      }
      CheckChain(datFile, *dat, first, entry.substr(0, 3), digits, yearPart, reached);
    }
    size_t unreachable = 0;
    for (size_t b = 0; b < blocks; ++b) unreachable += reached[b] ? 0 : 1;
    if (unreachable != 0) {
      Problem(datFile, 0, std::to_string(unreachable) + " blocks that no chain reaches");
    }
    if (m_result.problems.size() != damagedBefore) m_damagedPairs.insert(pair);
  }

  void CheckChain(const fs::path& datFile, std::string_view dat, size_t first,
                  std::string_view owner, const std::string& digits, const std::string& yearPart,
                  std::vector<bool>& reached) {
    const size_t blocks = dat.size() / kBlockBytes;
    const std::string horse = "horse " + digits;
    size_t number = first;
    int runs = -1;
    size_t steps = 0;
    std::vector<std::string> codes;
    while (true) {
      if (number >= blocks) {
        Problem(datFile, 0,
                horse + ": the chain points past the end (block " + std::to_string(number) + ")");
        return;
      }
      if (++steps > blocks || reached[number]) {
        Problem(datFile, 0,
                horse + ": the chain runs in a loop or into a block of another chain (block " +
                    std::to_string(number) + ")");
        return;
      }
      const std::string_view block = dat.substr(number * kBlockBytes, kBlockBytes);
      if (block.substr(0, 3) != owner) {
        Problem(datFile, 0,
                horse + ": block " + std::to_string(number) + " belongs to another horse");
        return;
      }
      reached[number] = true;
      if (runs < 0) runs = Byte(block, 3);
      if (Byte(block, 3) != runs || Byte(block, 4) != (steps & 0xFF)) {
        Problem(datFile, 0,
                horse + ": block " + std::to_string(number) +
                    " disagrees on the run count or its place in the chain");
      }
      const size_t next = Byte(block, 5) * 256u + Byte(block, 6);
      const bool last = next == 0;
      size_t used = static_cast<size_t>(runs) % kRunsPerBlock;
      if (!last || used == 0) used = kRunsPerBlock;
      for (size_t e = 0; e < used; ++e) {
        const std::string_view run = block.substr(kFirstRun + e * kRunBytes, kRunBytes);
        if (run != std::string_view("\0\0\0\0\0\0", 6)) codes.push_back(BytesToHex(run));
      }
      if (last) break;
      number = next;
    }
    if (runs <= 0 || steps != (static_cast<size_t>(runs) + kRunsPerBlock - 1) / kRunsPerBlock ||
        codes.size() != static_cast<size_t>(runs)) {
      Problem(datFile, 0,
              horse + ": " + std::to_string(codes.size()) + " runs in " + std::to_string(steps) +
                  " blocks for a run count of " + std::to_string(runs));
    }
    for (const std::string& code : codes) {
      const std::string runKey = ResultsFiles::DecodeRunCode(code);
      if (runKey.size() != 18) continue;
      m_runs.push_back(IndexedRun{datFile, yearPart + digits, runKey});
    }
  }

  // Every run of a JRA course in the index must have its runner line in the results.
  void CheckRunsAgainstResults() {
    std::map<fs::path::string_type, std::vector<const IndexedRun*>> byFile;
    for (const IndexedRun& run : m_runs) {
      const int course = FieldInt(run.runKey, 9, 2, -1);
      if (course < 1 || course > 10) continue;
      const int meeting = FieldInt(run.runKey, 11, 2);
      const auto runners = MeetingFileName(m_dataDir, StoreFile::ResultRunners,
                                           run.runKey.substr(0, 4), course, meeting);
      if (runners) byFile[runners->native()].push_back(&run);
    }
    for (const auto& [name, runs] : byFile) {
      auto bytes = ReadFileBytesIfReadable(WithDat(fs::path(name)));
      std::vector<std::string_view> lines;
      if (bytes) lines = SplitLineViews(*bytes);
      for (const IndexedRun* run : runs) {
        const int day = FieldInt(run->runKey, 13, 2);
        const int race = FieldInt(run->runKey, 15, 2);
        const int horse = FieldInt(run->runKey, 17, 2);
        const size_t at = static_cast<size_t>((day - 1) * 216 + (race - 1) * 18 + (horse - 1));
        const bool there = day >= 1 && race >= 1 && horse >= 1 && at < lines.size() &&
                           lines[at].size() >= 40 && lines[at].substr(30, 10) == run->registration;
        if (!there) {
          Problem(run->pairFile, 0,
                  "horse " + run->registration + ": run " + run->runKey + " has no line in " +
                      fs::path(name).filename().string() + ".dat");
          m_damagedPairs.insert(run->pairFile.parent_path() / run->pairFile.stem());
        }
      }
    }
  }

  struct IndexedRun {
    fs::path pairFile;
    std::string registration;
    std::string runKey;
  };

  fs::path m_dataDir;
  fs::path m_root;
  std::optional<std::string> m_writer;  // who writes the store meanwhile
  StoreCheck m_result;
  std::set<fs::path> m_damagedPairs;
  std::vector<IndexedRun> m_runs;
};

// The runner records of the results, local and overseas files whose horses belong to `years`
// (registration digits 1-4), in the order of their races.
std::vector<std::string> RunnersOf(const fs::path& root, const std::set<std::string>& years) {
  std::vector<std::string> records;
  std::error_code error;
  for (std::string_view folder : {"S_DATA", "T_DATA", "F_DATA"}) {
    for (auto it = fs::recursive_directory_iterator(root / folder, error);
         !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
      const std::string name = it->path().filename().string();
      if (!it->is_regular_file(error) || it->path().extension() != ".dat" || name.size() < 2 ||
          (name.compare(0, 2, "SU") != 0 && name.compare(0, 2, "UL") != 0 &&
           name.compare(0, 2, "UF") != 0)) {
        continue;
      }
      auto bytes = ReadFileBytes(it->path());
      if (!bytes) continue;
      for (std::string_view line : SplitLineViews(*bytes)) {
        if (line.size() != 553 || line.substr(0, 2) != "SE") continue;
        const std::string_view registration = line.substr(30, 10);
        if (registration == "0000000000" ||
            years.count(std::string(registration.substr(0, 4))) == 0)
          continue;
        records.push_back(std::string(line) + "\r\n");
      }
    }
    error.clear();
  }
  // By race key and horse number: the order in which the deliveries brought them.
  std::stable_sort(records.begin(), records.end(), [](const std::string& a, const std::string& b) {
    return a.compare(11, 19, b, 11, 19) < 0;
  });
  return records;
}

// The pair folder U_DATA/bbbb rebuilt beside it and then put in its place. A rebuild cut between
// the two renames is finished here the next time.
void SwapInRebuilt(const fs::path& folder, const fs::path& rebuilt) {
  fs::path old = folder;
  old += ".old";
  std::error_code error;
  fs::remove_all(old, error);
  if (fs::exists(folder, error) && !RenameFile(folder, old)) {
    throw KvError("Cannot create " + folder.string());
  }
  if (!RenameFile(rebuilt, folder)) throw KvError("Cannot create " + folder.string());
  fs::remove_all(old, error);
}

void FinishCutRebuilds(const fs::path& root, StoreRepair& repair) {
  std::error_code error;
  for (auto it = fs::directory_iterator(root / "U_DATA", error);
       !error && it != fs::directory_iterator(); it.increment(error)) {
    const fs::path path = it->path();
    if (path.extension() != ".rebuilt") continue;
    fs::path folder = path;
    folder.replace_extension();
    if (fs::exists(folder)) {
      fs::remove_all(path, error);
    } else {
      SwapInRebuilt(folder, path);
      repair.done.push_back("finished the rebuild of " + folder.string());
    }
  }
}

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
