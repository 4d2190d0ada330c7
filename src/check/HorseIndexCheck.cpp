/*
 * Walks each index pair from its .idx entries through the block chains of its .dat, and collects
 * the runs found on the way. m_indexed holds them as numbers for quick lookup, m_runs as keys that
 * can be searched in the results. The two comparisons with the results work on these collections,
 * so they come after the last pair has been checked.
 */
#include "check/HorseIndexCheck.h"

#include <map>
#include <string>
#include <system_error>

#include "platform/FileIo.h"
#include "platform/FileLayer.h"
#include "store/HorseIndex.h"
#include "store/JvRecord.h"
#include "store/LineFile.h"
#include "store/PatchJournal.h"
#include "store/ResultsFiles.h"
#include "store/StoreEncoding.h"
#include "store/StorePaths.h"

namespace kv {

namespace fs = std::filesystem;
namespace {

using namespace horse_index_layout;

bool IsDecimal(char c) { return c >= '0' && c <= '9'; }

// Whether a run code is one that MakeRunCode gives for some runner record: the course's second
// character is a digit, and so is its first unless the flag marks a letter course.
bool IsRunCode(std::string_view code) {
  // The flag is the top bit of the sixth hexadecimal digit: 8 to F mark a letter course, 0 to 7 do
  // not. For a letter course the seventh digit may be anything, but the eighth must still be
  // decimal.
  const bool letter = (HexDigitValue(code[5]) & 8) != 0;
  return IsDecimal(code[7]) && (letter || IsDecimal(code[6]));
}

// An index made from the first blocks of the chains of a run-list file (sequence number 1), for a
// pair whose .idx is gone: the runs the .dat holds are checked as if it were there.
std::string IndexFromFirstBlocks(std::string_view dat) {
  // Each entry is the owner's 3 bytes and the block number in two bytes, high byte first: block
  // 300 becomes 01 2C. Blocks above 0xFFFF have no such number, so the loop stops there.
  std::string idx;
  for (size_t b = 0; (b + 1) * kBlockBytes <= dat.size() && b <= 0xFFFF; ++b) {
    const std::string_view block = dat.substr(b * kBlockBytes, kBlockBytes);
    if (Byte(block, 4) != 1) continue;
    idx.append(block.substr(0, 3));
    idx.push_back(static_cast<char>(b >> 8));
    idx.push_back(static_cast<char>(b & 0xFF));
  }
  return idx;
}

}  // namespace

// Text that is no hexadecimal number counts as 0. Both sides of the comparison go through here, so
// the same horse and code always give the same id.
HorseIndexCheck::RunId HorseIndexCheck::IdOf(std::string_view registration, std::string_view code) {
  return RunId{static_cast<uint64_t>(HexValue(registration).value_or(0)),
               static_cast<uint64_t>(HexValue(code).value_or(0))};
}

void HorseIndexCheck::CheckPair(const fs::path& pair) {
  // The insert is both the test and the mark: a second call for the same pair ends here.
  if (!m_checkedPairs.insert(pair).second) return;
  fs::path idxFile = pair;
  idxFile += ".idx";
  fs::path datFile = pair;
  datFile += ".dat";
  // A pair whose write a killed writer left in its journal is what the journal makes it; the
  // journal is reported on its own.
  if (PathExists(PairJournalFile(pair))) return;
  // Asked apart from the read, because a missing index can be replaced by one made from the .dat,
  // while an unreadable one ends the check of the pair.
  const bool idxThere = Files().LinkInfo(idxFile).kind != PathKind::Missing;
  auto dat = Read(datFile, Mend::Repair);
  std::optional<std::string> idx;
  if (idxThere) {
    idx = Read(idxFile, Mend::Repair);
    if (!idx) return;
  } else {
    if (!dat) return;
    Problem(idxFile, 0,
            "missing: the index of the horses whose runs " + datFile.filename().string() + " holds",
            Mend::Repair);
    idx = IndexFromFirstBlocks(*dat);
  }
  // With an unreadable .dat the index is still walked: there are no blocks, so each chain is
  // reported as pointing past the end.
  if (!dat) dat = std::string();
  if (idx->size() % kIndexEntryBytes != 0) {
    Problem(idxFile, 0, std::to_string(idx->size()) + " bytes, not whole entries of 5",
            Mend::Repair);
  }
  if (dat->size() % kBlockBytes != 0) {
    Problem(datFile, 0, std::to_string(dat->size()) + " bytes, not whole blocks of 256",
            Mend::Repair);
  }
  const size_t blocks = dat->size() / kBlockBytes;
  // Shared by all chains of the pair, so that a block claimed by two of them is noticed, and one
  // claimed by none is counted at the end.
  std::vector<bool> reached(blocks, false);
  std::set<std::string> owners;
  const std::string yearPart = pair.filename().string().substr(2);
  for (size_t at = 0; at + kIndexEntryBytes <= idx->size(); at += kIndexEntryBytes) {
    const std::string_view entry = std::string_view(*idx).substr(at, kIndexEntryBytes);
    const std::string digits = UnpackDecimal(entry.substr(0, 3));
    // High byte first: 01 2C is block 1 * 256 + 44 = 300.
    const size_t first = Byte(entry, 3) * 256u + Byte(entry, 4);
    const size_t number = at / kIndexEntryBytes + 1;
    // Only the first entry of a horse is followed. Walking the same chain again would meet blocks
    // already reached and report a loop that is not there.
    if (!owners.insert(std::string(entry.substr(0, 3))).second) {
      Problem(idxFile, 0,
              "entry " + std::to_string(number) + ": a second entry of horse " + yearPart + digits,
              Mend::Repair);
      continue;
    }
    CheckChain(datFile, *dat, first, entry.substr(0, 3), digits, yearPart, reached);
  }
  size_t unreachable = 0;
  for (size_t b = 0; b < blocks; ++b) unreachable += reached[b] ? 0 : 1;
  if (unreachable != 0) {
    Problem(datFile, 0, std::to_string(unreachable) + " blocks that no chain reaches",
            Mend::Repair);
  }
}

// Follows one horse's chain from block `first`, marking blocks in `reached` and collecting run
// codes. A bad block number, a loop or a foreign owner ends the walk, as nothing after it can be
// trusted to be this horse's; a wrong count or place is reported and the walk goes on. The runs
// found are recorded either way, but the totals are compared only if the chain came to its end.
void HorseIndexCheck::CheckChain(const fs::path& datFile, std::string_view dat, size_t first,
                                 std::string_view owner, const std::string& digits,
                                 const std::string& yearPart, std::vector<bool>& reached) {
  const size_t blocks = dat.size() / kBlockBytes;
  const std::string horse = "horse " + yearPart + digits;
  size_t number = first;
  int runs = -1;
  size_t steps = 0;
  std::vector<std::string> codes;
  size_t entries = 0;  // used run entries, run codes or not
  bool broken = true;
  while (true) {
    // Must come before the lookup in `reached`, which has just one element per whole block.
    if (number >= blocks) {
      Problem(datFile, 0,
              horse + ": the chain points past the end (block " + std::to_string(number) + ")",
              Mend::Repair);
      break;
    }
    // A chain coming back to its own earlier block is caught here too, since its blocks are marked
    // as it goes.
    if (++steps > blocks || reached[number]) {
      Problem(datFile, 0,
              horse + ": the chain runs in a loop or into a block of another chain (block " +
                  std::to_string(number) + ")",
              Mend::Repair);
      break;
    }
    const std::string_view block = dat.substr(number * kBlockBytes, kBlockBytes);
    if (block.substr(0, 3) != owner) {
      Problem(datFile, 0, horse + ": block " + std::to_string(number) + " belongs to another horse",
              Mend::Repair);
      break;
    }
    // Marked only after the owner matched, so a foreign block stays free for the chain it belongs
    // to.
    reached[number] = true;
    // The first block's run count is the measure for the rest of the chain.
    if (runs < 0) runs = Byte(block, 3);
    // The place is kept in one byte and starts at 1, so it wraps: the 256th block carries 0.
    if (Byte(block, 3) != runs || Byte(block, 4) != (steps & 0xFF)) {
      Problem(datFile, 0,
              horse + ": block " + std::to_string(number) +
                  " disagrees on the run count or its place in the chain",
              Mend::Repair);
    }
    // A next number of 0 ends the chain, so block 0 can only ever be the first of a chain.
    const size_t next = Byte(block, 5) * 256u + Byte(block, 6);
    const bool last = next == 0;
    // Blocks before the last are full. If a block held 10 runs, a count of 23 would leave 3 in the
    // last one; a count of 20 gives remainder 0, which means a full last block and not an empty
    // one.
    size_t used = static_cast<size_t>(runs) % kRunsPerBlock;
    if (!last || used == 0) used = kRunsPerBlock;
    for (size_t e = 0; e < used; ++e) {
      const std::string_view run = block.substr(kFirstRun + e * kRunBytes, kRunBytes);
      // The length is given because the literal would otherwise end at its first zero byte. An
      // all-zero entry is not counted, so a gap shows up as a run count that does not agree.
      if (run == std::string_view("\0\0\0\0\0\0", 6)) continue;
      // Counted before the code is judged, so that a bad code is not reported a second time as a
      // wrong count.
      ++entries;
      const std::string code = BytesToHex(run);
      if (!IsRunCode(code)) {
        Problem(datFile, 0,
                horse + ": block " + std::to_string(number) + " holds " + code +
                    ", a run code no runner gives",
                Mend::Repair);
        continue;
      }
      codes.push_back(code);
    }
    if (last) {
      broken = false;
      break;
    }
    number = next;
  }
  const std::string registration = yearPart + digits;
  // The chains of a pair come one after another, so comparing with the last element is enough to
  // add each .dat once.
  if (m_pairFiles.empty() || m_pairFiles.back() != datFile) m_pairFiles.push_back(datFile);
  // The runs read before a break are still what the index points at.
  for (const std::string& code : codes) {
    // Noted before the key is decoded: a code without an 18-character key still counts as indexed,
    // but is not looked up in the results.
    m_indexed.insert(IdOf(registration, code));
    const std::string runKey = ResultsFiles::DecodeRunCode(code);
    if (runKey.size() != 18) continue;
    const bool overseas = (HexDigitValue(code[5]) & 8) != 0;
    m_runs.push_back(IndexedRun{m_pairFiles.size() - 1, registration, runKey, overseas});
  }
  if (broken) return;  // reported
  // The blocks needed are the run count divided by the runs per block, rounded up: at 10 a block,
  // 23 runs need (23 + 9) / 10 = 3.
  if (runs <= 0 || steps != (static_cast<size_t>(runs) + kRunsPerBlock - 1) / kRunsPerBlock ||
      entries != static_cast<size_t>(runs)) {
    Problem(datFile, 0,
            horse + ": " + std::to_string(entries) + " runs in " + std::to_string(steps) +
                " blocks for a run count of " + std::to_string(runs),
            Mend::Repair);
  }
}

void HorseIndexCheck::CheckRunsAgainstResults() {
  // The runner keys of every results file the runs name, found by key as the race card finds
  // them: SU of a JRA meeting, UL of a local track, UF of an overseas year.
  std::map<fs::path::string_type, std::vector<const IndexedRun*>> byFile;
  // Groups the runs by results file, so that each file is read once. FieldInt counts from 1 and
  // substr from 0, so 9 and 8 name the same course characters. A course that is not a number gives
  // -1 and goes to the local or overseas name.
  for (const IndexedRun& run : m_runs) {
    const std::string_view year = std::string_view(run.runKey).substr(0, 4);
    const std::string_view courseCode = std::string_view(run.runKey).substr(8, 2);
    const int course = FieldInt(run.runKey, 9, 2, -1);
    std::optional<fs::path> runners;
    if (!run.overseas && course >= 1 && course <= 10) {
      runners = MeetingFileName(m_dataDir, StoreFile::ResultRunners, year, course,
                                FieldInt(run.runKey, 11, 2));
    } else {
      runners = OtherFileName(m_dataDir,
                              run.overseas ? StoreFile::OverseasRunners : StoreFile::LocalRunners,
                              year, courseCode);
    }
    if (runners) byFile[runners->native()].push_back(&run);
  }
  // One problem per pair and results file: a lost file loses the runs of many horses at once.
  struct Lost {
    size_t count = 0;
    const IndexedRun* first = nullptr;
  };
  std::map<std::pair<size_t, fs::path::string_type>, Lost> lost;
  for (const auto& [name, runs] : byFile) {
    std::unordered_set<std::string> keys;
    // A file that cannot be read leaves `keys` empty, and all runs that name it count as lost.
    if (auto bytes = ReadFileBytesIfReadable(WithDat(fs::path(name)))) {
      for (std::string_view line : SplitLineViews(*bytes)) {
        // The registration ends at byte 40, so a shorter line has no full runner key.
        if (line.size() >= 40) keys.insert(RunnerKey(line));
      }
    }
    for (const IndexedRun* run : runs) {
      if (keys.count(run->runKey + run->registration) != 0) continue;
      Lost& entry = lost[{run->pairFile, name}];
      if (entry.count++ == 0) entry.first = run;
    }
  }
  for (const auto& [files, entry] : lost) {
    Problem(m_pairFiles[files.first], 0,
            std::to_string(entry.count) + " runs without their line in " +
                fs::path(files.second).filename().string() + ".dat (the first: horse " +
                entry.first->registration + ", run " + entry.first->runKey + ")",
            Mend::Setup);
  }
}

// Relies on m_indexed being filled from all pairs; before that, each runner would seem unindexed.
// Missing runs are counted per pair, and the first one is named as an example. A runner whose
// registration gives no pair name is passed over.
void HorseIndexCheck::CheckRunnersIndexed(const ResultsCover& cover, Mend mend) {
  struct Unlisted {
    size_t count = 0;
    const ResultsCover::Runner* first = nullptr;
  };
  std::map<fs::path::string_type, Unlisted> byPair;
  for (const ResultsCover::Runner& runner : cover.runners) {
    if (m_indexed.count(IdOf(runner.registration, runner.runCode)) != 0) continue;
    const auto pair = HorseIndexName(m_dataDir, runner.registration);
    if (!pair) continue;
    Unlisted& entry = byPair[pair->native()];
    if (entry.count++ == 0) entry.first = &runner;
  }
  for (const auto& [pair, entry] : byPair) {
    const ResultsCover::Runner& first = *entry.first;
    Problem(WithDat(fs::path(pair)), 0,
            std::to_string(entry.count) +
                " runs of the results files not indexed (the first: " + "horse " +
                first.registration + ", run " + ResultsFiles::DecodeRunCode(first.runCode) +
                " in " + cover.files[first.file].filename().string() + ")",
            mend);
  }
}

}  // namespace kv
