#include "check/HorseIndexCheck.h"

#include <map>
#include <string>
#include <system_error>

#include "platform/FileIo.h"
#include "store/JvRecord.h"
#include "store/LineFile.h"
#include "store/PatchJournal.h"
#include "store/ResultsFiles.h"
#include "store/StoreEncoding.h"
#include "store/StorePaths.h"

namespace kv {

namespace fs = std::filesystem;
namespace {

constexpr size_t kBlockBytes = 256;
constexpr size_t kIndexEntryBytes = 5;
constexpr size_t kRunsPerBlock = 41;
constexpr size_t kRunBytes = 6;
constexpr size_t kFirstRun = 7;

}  // namespace

void HorseIndexCheck::CheckPair(const fs::path& pair) {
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

void HorseIndexCheck::CheckChain(const fs::path& datFile, std::string_view dat, size_t first,
                                 std::string_view owner, const std::string& digits,
                                 const std::string& yearPart, std::vector<bool>& reached) {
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

void HorseIndexCheck::CheckRunsAgainstResults() {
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

}  // namespace kv
