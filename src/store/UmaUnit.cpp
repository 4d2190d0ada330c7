/*
 * Keeps a chain of 256-byte blocks with six-byte run codes for each horse, and an index that leads
 * from the horse's packed digits to its first block. HorseIndexPair loads the index at
 * construction and fetches blocks through BlockAt; Runs and AddRun have Chain check a whole chain
 * before they use it. AddRun changes memory only, so nothing reaches the disk until Save. TkvUma
 * files a single run through a StoreBatch and lists an index straight from its file.
 */
#include "store/UmaUnit.h"

#include <algorithm>
#include <set>

#include "platform/FileIo.h"
#include "platform/KvError.h"
#include "store/JvRecord.h"
#include "store/SeisekiUnit.h"
#include "store/StoreBatch.h"
#include "store/StoreEncoding.h"

namespace kv {
namespace {

constexpr size_t kBlockBytes = 256;
constexpr size_t kIndexEntryBytes = 5;
constexpr size_t kRunsPerBlock = 41;
constexpr size_t kRunBytes = 6;
// The header takes 3 bytes of packed digits, 1 of run count, 1 of sequence and 2 of next block.
// The 41 entries of 6 bytes then end at 7 + 246 = 253; a new block leaves the last three bytes
// zero.
constexpr size_t kFirstRun = 7;
constexpr uint32_t kLastBlockNumber = 0xFFFF;
constexpr size_t kWholeReadBytes = 1 << 20;
constexpr uint32_t kLargestGap = 8;  // unchanged blocks written along to join two patches

uint8_t ByteAt(const std::string& bytes, size_t at) { return static_cast<uint8_t>(bytes[at]); }

uint32_t Packed(const std::string& bytes, size_t at) {
  return (static_cast<uint32_t>(ByteAt(bytes, at)) << 16) |
         (static_cast<uint32_t>(ByteAt(bytes, at + 1)) << 8) | ByteAt(bytes, at + 2);
}

// Zero ends the chain, so block 0 can be a horse's first block but not a later one.
uint32_t NextBlock(const std::string& block) {
  return (static_cast<uint32_t>(ByteAt(block, 5)) << 8) | ByteAt(block, 6);
}

void SetNextBlock(std::string& block, uint32_t next) {
  block[5] = static_cast<char>((next >> 8) & 0xFF);
  block[6] = static_cast<char>(next & 0xFF);
}

// Entries a block holds: 41, or for the last block of a chain the run count mod 41 (41 when 0).
size_t EntriesIn(const std::string& block, bool last) {
  // The count byte covers the whole chain, not this block. With 83 runs, 83 % 41 = 1 and the third
  // block holds one entry; with 82 the remainder is 0 and the second block is full.
  size_t count = ByteAt(block, 3) % kRunsPerBlock;
  return last && count != 0 ? count : kRunsPerBlock;
}

std::string NewBlock(const std::string& packed, uint8_t runCount, uint8_t sequence,
                     const std::string& runCode) {
  // `packed` must be 3 bytes and `runCode` 6, or replace() would change the block's length. The
  // next-block bytes stay zero, which ends the chain here.
  std::string block(kBlockBytes, '\0');
  block.replace(0, 3, packed);
  block[3] = static_cast<char>(runCount);
  block[4] = static_cast<char>(sequence);
  block.replace(kFirstRun, kRunBytes, runCode);
  return block;
}

std::string SixDigits(uint32_t packed) {
  std::string bytes{static_cast<char>(packed >> 16), static_cast<char>((packed >> 8) & 0xFF),
                    static_cast<char>(packed & 0xFF)};
  return UnpackDecimal(bytes);
}

}  // namespace

TkvUma::TkvUma(std::filesystem::path dataDir, StoreReport* report)
    : m_dataDir(std::move(dataDir)), m_report(report) {}

bool TkvUma::AddHorseRun(std::string_view record, const std::filesystem::path& pairName) {
  StoreBatch batch(m_dataDir, m_report);
  bool filed = batch.AddHorseRun(record, pairName);
  batch.Flush();
  return filed;
}

void TkvUma::ReadHorseIndex(std::vector<std::string>& entries,
                            const std::filesystem::path& pairName) const {
  entries.clear();
  std::filesystem::path idx = pairName;
  idx += ".idx";
  auto bytes = ReadFileBytes(idx);
  if (!bytes) return;
  for (size_t at = 0; at + kIndexEntryBytes <= bytes->size(); at += kIndexEntryBytes) {
    std::string_view entry = std::string_view(*bytes).substr(at, kIndexEntryBytes);
    entries.push_back(UnpackDecimal(entry.substr(0, 3)) + "=" + BytesToHex(entry.substr(3, 2)));
  }
}

HorseIndexPair::HorseIndexPair(std::filesystem::path pairName) {
  m_idxFile = pairName;
  m_idxFile += ".idx";
  m_datFile = pairName;
  m_datFile += ".dat";
  auto idx = ReadFileBytes(m_idxFile);
  m_idxExisted = idx.has_value();
  if (idx) m_idx = std::move(*idx);
  m_idxLoaded = m_idx.size();
  for (size_t at = 0; at + kIndexEntryBytes <= m_idx.size(); at += kIndexEntryBytes) {
    uint32_t block = (static_cast<uint32_t>(ByteAt(m_idx, at + 3)) << 8) | ByteAt(m_idx, at + 4);
    m_firstBlock.emplace(Packed(m_idx, at), block);
  }
  std::error_code error;
  auto size = std::filesystem::file_size(m_datFile, error);
  m_datExisted = !error;
  // The division drops an incomplete block at the end: 600 bytes count as 2 blocks, and Save then
  // writes new blocks from byte 512 on.
  m_datBlocks = error ? 0 : static_cast<uint32_t>(size / kBlockBytes);
}

HorseIndexPair::Block& HorseIndexPair::BlockAt(uint32_t number) {
  // Numbers from m_datBlocks on are blocks not saved yet. A reference to one lasts only until
  // m_newBlocks grows, while references into the m_loaded map survive further reads.
  if (number >= m_datBlocks) return m_newBlocks.at(number - m_datBlocks);
  auto found = m_loaded.find(number);
  if (found != m_loaded.end()) return found->second;
  if (!m_wholeRead && static_cast<size_t>(m_datBlocks) * kBlockBytes <= kWholeReadBytes) {
    // A small file is cheaper read at once than block by block.
    m_wholeRead = true;
    auto bytes = ReadFileBytes(m_datFile);
    if (!bytes || bytes->size() < static_cast<size_t>(m_datBlocks) * kBlockBytes) {
      throw KvError("Cannot open " + m_datFile.string());
    }
    for (uint32_t b = 0; b < m_datBlocks; ++b) {
      m_loaded.emplace(b, bytes->substr(static_cast<size_t>(b) * kBlockBytes, kBlockBytes));
    }
    return m_loaded.at(number);
  }
  if (!m_datIn.is_open()) {
    m_datIn.clear();
    m_datIn.open(m_datFile, std::ios::binary);
  }
  Block block(kBlockBytes, '\0');
  m_datIn.seekg(static_cast<std::streamoff>(number) * static_cast<std::streamoff>(kBlockBytes));
  m_datIn.read(block.data(), static_cast<std::streamsize>(kBlockBytes));
  if (!m_datIn) throw KvError("Cannot open " + m_datFile.string());
  return m_loaded.emplace(number, std::move(block)).first->second;
}

std::vector<uint32_t> HorseIndexPair::Chain(uint32_t first, uint32_t owner) {
  std::vector<uint32_t> chain;
  std::set<uint32_t> seen;
  uint32_t number = first;
  auto broken = [&](const std::string& what) {
    return KvError(m_datFile.string() + ": the run list of horse " + SixDigits(owner) + " " + what);
  };
  while (true) {
    // The range is checked before BlockAt is asked, the `seen` set stops a loop, and the owner
    // check keeps another horse's runs out. Callers get a complete chain or an exception.
    if (number >= BlockCount()) throw broken("points past the end of the file");
    if (!seen.insert(number).second) throw broken("runs in a loop");
    const Block& block = BlockAt(number);
    if (Packed(block, 0) != owner) throw broken("leads into another horse's block");
    chain.push_back(number);
    number = NextBlock(block);
    if (number == 0) return chain;
  }
}

std::vector<std::string> HorseIndexPair::ChainCodes(const std::vector<uint32_t>& chain) {
  std::vector<std::string> codes;
  for (size_t i = 0; i < chain.size(); ++i) {
    const Block& block = BlockAt(chain[i]);
    size_t count = EntriesIn(block, i + 1 == chain.size());
    for (size_t e = 0; e < count; ++e) {
      std::string_view run = std::string_view(block).substr(kFirstRun + e * kRunBytes, kRunBytes);
      // An all-zero entry is an empty slot, so there can be fewer codes than the count byte says.
      if (run.find_first_not_of('\0') == std::string_view::npos) continue;
      codes.push_back(BytesToHex(run));
    }
  }
  return codes;
}

std::vector<std::string> HorseIndexPair::Runs(std::string_view sixDigits) {
  auto packed = PackDecimal(sixDigits);
  if (!packed || packed->size() != 3) return {};
  uint32_t owner = Packed(*packed, 0);
  auto found = m_firstBlock.find(owner);
  if (found == m_firstBlock.end()) return {};
  // A foreign first block gives an empty list, whereas a foreign block further along makes Chain
  // throw. A number past the end is left for Chain to report.
  if (found->second < BlockCount() && Packed(BlockAt(found->second), 0) != owner) return {};
  return ChainCodes(Chain(found->second, owner));
}

bool HorseIndexPair::AddRun(std::string_view record, std::string& whyNot) {
  // Refusals come before the first change, so a refused record leaves the pair as it was.
  whyNot.clear();
  if (record.size() < RecordLength(RecordKind::SE)) {
    whyNot = "shorter than 555 bytes";
    return false;
  }
  std::string_view registration = RegistrationNumber(record);
  if (!AllDigits(registration) || registration.size() != 10) {
    whyNot = "registration number is not 10 digits";
    return false;
  }
  // The first four digits choose the file and only the other six are stored: 2015104321 belongs in
  // UR2015 under 104321. In another pair those six digits would mean a different horse.
  if (m_idxFile.stem().string() != "UR" + std::string(registration.substr(0, 4))) {
    whyNot = "registration number does not belong to " + m_idxFile.filename().string();
    return false;
  }
  std::string code = TkvSei::MakeRunCode(record, &whyNot);
  if (code.empty()) return false;
  std::string runBytes = *HexToBytes(code);
  std::string packed = *PackDecimal(registration.substr(4));
  uint32_t owner = Packed(packed, 0);

  auto found = m_firstBlock.find(owner);
  if (found == m_firstBlock.end()) {
    uint32_t number = BlockCount();
    if (number > kLastBlockNumber) {
      whyNot = m_datFile.filename().string() + " has no block number left";
      return false;
    }
    m_newBlocks.push_back(NewBlock(packed, 1, 1, runBytes));
    m_idx += packed;
    m_idx += static_cast<char>(number >> 8);
    m_idx += static_cast<char>(number & 0xFF);
    m_firstBlock.emplace(owner, number);
    return true;
  }

  uint32_t first = found->second;
  if (first < BlockCount() && Packed(BlockAt(first), 0) != owner) {
    whyNot = "the index entry points at another horse's block";
    return false;
  }
  std::vector<uint32_t> chain = Chain(first, owner);
  std::vector<std::string> codes = ChainCodes(chain);
  if (std::find(codes.begin(), codes.end(), code) != codes.end()) return false;  // indexed

  // The count is one byte, so 255 + 1 would wrap to 0. The whole chain is checked first because
  // the count of every block in it is raised below.
  for (uint32_t number : chain) {
    if (ByteAt(BlockAt(number), 3) == 0xFF) {
      whyNot = "the horse already has 255 indexed runs";
      return false;
    }
  }
  uint32_t lastNumber = chain.back();
  Block& last = BlockAt(lastNumber);
  // Entries used in the last block, 0 when it is full. With 42 runs the new code goes to byte 7 +
  // 6 = 13; with 82 a third block is needed.
  size_t used = ByteAt(last, 3) % kRunsPerBlock;
  if (used != 0) {
    size_t at = kFirstRun + used * kRunBytes;
    if (last.compare(at, kRunBytes, std::string(kRunBytes, '\0')) != 0) {
      whyNot = "the free run entry of the horse's last block is not free";
      return false;
    }
    last.replace(at, kRunBytes, runBytes);
  } else {
    uint32_t number = BlockCount();
    if (number > kLastBlockNumber) {
      whyNot = m_datFile.filename().string() + " has no block number left";
      return false;
    }
    // The new block starts with the old count because the loop below raises it with the others:
    // from 41 runs, both blocks end at 42.
    Block block =
        NewBlock(packed, ByteAt(last, 3), static_cast<uint8_t>(ByteAt(last, 4) + 1), runBytes);
    SetNextBlock(last, number);
    m_newBlocks.push_back(std::move(block));  // `last` may move with it: not used below
    chain.push_back(number);
  }
  // Each block repeats the chain's total, so one added run changes them all. Only blocks already
  // in the file are marked dirty, as Save writes new ones whole anyway.
  for (uint32_t number : chain) {
    Block& block = BlockAt(number);
    block[3] = static_cast<char>(ByteAt(block, 3) + 1);
    if (number < m_datBlocks) m_dirty[number] = true;
  }
  if (lastNumber < m_datBlocks) m_dirty[lastNumber] = true;
  return true;
}

void HorseIndexPair::Save() {
  bool datChanged = !m_dirty.empty() || !m_newBlocks.empty();
  if (datChanged && !m_datExisted) {
    std::string bytes;
    for (const auto& block : m_newBlocks) bytes += block;
    WriteFileAtomically(m_datFile, bytes);
  } else if (datChanged) {
    // Blocks are patched in place and new ones appended; a crash between them leaves at worst an
    // unlinked block at the end, which no chain reaches.
    std::fstream out(m_datFile, std::ios::in | std::ios::out | std::ios::binary);
    auto seek = [&](uint32_t number) {
      out.seekp(static_cast<std::streamoff>(number) * static_cast<std::streamoff>(kBlockBytes));
    };
    std::string appended;
    appended.reserve(m_newBlocks.size() * kBlockBytes);
    for (const auto& block : m_newBlocks) appended += block;
    seek(m_datBlocks);
    out.write(appended.data(), static_cast<std::streamsize>(appended.size()));
    for (auto it = m_dirty.begin(); it != m_dirty.end();) {
      uint32_t start = it->first;
      uint32_t stop = start;
      auto next = std::next(it);
      // Joins nearby changed blocks into one write. After block 3, block 11 still joins and 12
      // does not; `stop` then moves on, so a run can keep growing. The blocks between are
      // rewritten from memory and must therefore be loaded.
      while (next != m_dirty.end() && next->first - stop <= kLargestGap) {
        bool gapLoaded = true;
        for (uint32_t b = stop + 1; b < next->first && gapLoaded; ++b) {
          gapLoaded = m_loaded.count(b) != 0;
        }
        if (!gapLoaded) break;
        stop = next->first;
        ++next;
      }
      std::string run;
      run.reserve(static_cast<size_t>(stop - start + 1) * kBlockBytes);
      for (uint32_t b = start; b <= stop; ++b) run += m_loaded.at(b);
      seek(start);
      out.write(run.data(), static_cast<std::streamsize>(run.size()));
      it = next;
    }
    out.flush();
    if (!out) throw KvError("Cannot create " + m_datFile.string());
  }
  // The index follows the data, so a new entry is written only after the block it names.
  if (m_idx.size() != m_idxLoaded) {
    if (m_idxExisted) {
      AppendToFile(m_idxFile, std::string_view(m_idx).substr(m_idxLoaded));
    } else {
      WriteFileAtomically(m_idxFile, m_idx);
    }
  }
  // Saved blocks keep their numbers and move to m_loaded, so the pair stays usable after Save.
  for (size_t i = 0; i < m_newBlocks.size(); ++i) {
    m_loaded.emplace(m_datBlocks + static_cast<uint32_t>(i), std::move(m_newBlocks[i]));
  }
  m_datBlocks += static_cast<uint32_t>(m_newBlocks.size());
  m_newBlocks.clear();
  m_dirty.clear();
  m_datExisted = m_datExisted || datChanged;
  // Must precede the update of m_idxLoaded, which would make the two sizes equal.
  m_idxExisted = m_idxExisted || m_idx.size() != m_idxLoaded;
  m_idxLoaded = m_idx.size();
  // The next read opens the file again instead of using bytes buffered before this save.
  m_datIn.close();
}

}  // namespace kv
