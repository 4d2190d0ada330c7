/*
 * Keeps, for each horse, a chain of fixed-size blocks of run codes in a .dat file, found through a
 * .idx file that maps the packed horse number to its first block. HorseIndexPair loads the index
 * whole but fetches .dat blocks as they are needed. AddRun and AddCheckedRun follow the chain and
 * change blocks in memory, and Save writes the collected changes through a journal. Old blocks,
 * loaded singly or as a whole, and new blocks not yet written share one numbering, which BlockAt
 * resolves. NumberTable is the hash table behind both lookups.
 */
#include "store/HorseIndex.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/FileIo.h"
#include "platform/FileLayer.h"
#include "platform/KvError.h"
#include "store/JvRecord.h"
#include "store/PatchJournal.h"
#include "store/ResultsFiles.h"
#include "store/StoreBatch.h"
#include "store/StoreEncoding.h"

namespace kv {
namespace {

using namespace horse_index_layout;
// Links and index entries store a block number in two bytes, so a .dat can hold 65536 blocks,
// numbered from 0.
constexpr uint32_t kLastBlockNumber = 0xFFFF;
// A .dat up to this size is read whole the first time one of its blocks is needed ...
constexpr size_t kWholeReadBytes = 64 * 1024;
constexpr uint32_t kWholeReadShare = 4;  // ... or once this share of its blocks was read singly
constexpr uint32_t kLargestGap = 8;      // unchanged blocks written along to join two patches
constexpr uint32_t kChunkBlocks = 64;    // blocks read one by one are kept in chunks of this many

uint8_t ByteAt(const char* bytes, size_t at) { return static_cast<uint8_t>(bytes[at]); }

// Reads three bytes as one number, high byte first. Horse 123456 is stored as 12 34 56 and becomes
// 0x123456, the key used throughout for the owner of a block.
uint32_t Packed(const char* bytes) {
  return (static_cast<uint32_t>(ByteAt(bytes, 0)) << 16) |
         (static_cast<uint32_t>(ByteAt(bytes, 1)) << 8) | ByteAt(bytes, 2);
}

// 0 ends a chain. That leaves block 0 usable as a first block, since a linked block is appended
// after at least one other and so has a number of 1 or more.
uint32_t NextBlock(const char* block) {
  return (static_cast<uint32_t>(ByteAt(block, 5)) << 8) | ByteAt(block, 6);
}

void SetNextBlock(char* block, uint32_t next) {
  block[5] = static_cast<char>((next >> 8) & 0xFF);
  block[6] = static_cast<char>(next & 0xFF);
}

// Entries a block holds: 41, or for the last block of a chain the run count mod 41 (41 when 0).
size_t EntriesIn(const char* block, bool last) {
  // The count in byte 3 is that of the whole chain, not of this block. With 50 runs the first
  // block holds 41 and the last 50 % 41 = 9; with 82 the remainder is 0 and the last block is
  // full.
  size_t count = ByteAt(block, 3) % kRunsPerBlock;
  return last && count != 0 ? count : kRunsPerBlock;
}

// Six zero bytes mean an unused place, so a run code of zeros could not be told from one.
bool IsFreeRun(const char* run) {
  for (size_t i = 0; i < kRunBytes; ++i) {
    if (run[i] != '\0') return false;
  }
  return true;
}

// `packed` must be 3 bytes and `runCode` kRunBytes long, or replace would change the length of the
// block. The link stays 0 from the fill, which makes the block the end of its chain.
std::string NewBlock(const std::string& packed, uint8_t runCount, uint8_t sequence,
                     const std::string& runCode) {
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

HorseIndex::HorseIndex(std::filesystem::path dataDir, StoreReport* report)
    : m_dataDir(std::move(dataDir)), m_report(report) {}

bool HorseIndex::AddHorseRun(std::string_view record, const std::filesystem::path& pairName) {
  StoreBatch batch(m_dataDir, m_report);
  bool filed = batch.AddHorseRun(record, pairName);
  batch.Flush();
  return filed;
}

void HorseIndex::ReadHorseIndex(std::vector<std::string>& entries,
                                const std::filesystem::path& pairName) const {
  entries.clear();
  std::filesystem::path idx = pairName;
  idx += ".idx";
  auto bytes = ReadFileBytes(idx);
  if (!bytes) return;
  // Bytes 12 34 56 00 12 become "123456=0012": the block number stays hexadecimal. A tail shorter
  // than an entry is ignored.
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
  std::string stem = pairName.filename().string();
  // "UR2015" gives "2015". With a name of another shape the year part stays empty, and
  // AddCheckedRun refuses its records because four digits cannot equal it.
  if (stem.size() == 6 && stem.compare(0, 2, "UR") == 0) m_yearPart = stem.substr(2);
  auto idx = ReadFileBytes(m_idxFile);
  m_idxExisted = idx.has_value();
  if (idx) m_idx = std::move(*idx);
  m_idxLoaded = m_idx.size();
  // Leaves room for 64 more horses before the table has to grow.
  m_firstBlock.Reserve(m_idx.size() / kIndexEntryBytes + 64);
  for (size_t at = 0; at + kIndexEntryBytes <= m_idx.size(); at += kIndexEntryBytes) {
    const char* entry = m_idx.data() + at;
    uint32_t block = (static_cast<uint32_t>(ByteAt(entry, 3)) << 8) | ByteAt(entry, 4);
    // Insert keeps the value it already has, so the first of two entries for a horse is the one
    // that counts.
    m_firstBlock.Insert(Packed(entry), block);
  }
  // Only a missing .dat is a new one; one that is there but cannot be looked at or is no plain file
  // must not be replaced by the new blocks alone.
  const PathInfo status = Files().Info(m_datFile);
  m_datExisted = status.kind != PathKind::Missing || status.error != 0;
  if (m_datExisted && status.kind != PathKind::File) {
    throw KvError("Cannot read " + m_datFile.string() + " (" +
                  (status.error != 0 ? ErrorText(status.error) : std::string("not a plain file")) +
                  ")");
  }
  // A partial block at the end is not counted; the next new block is written over it.
  m_datBlocks = static_cast<uint32_t>(status.size / kBlockBytes);
}

HorseIndexPair::~HorseIndexPair() = default;

// The caller checks `number` against BlockCount() first. The pointer holds only until the next
// BlockAt or AppendBlock: the first may switch to the whole file and drop the singly loaded
// blocks, the second may move the new ones.
char* HorseIndexPair::BlockAt(uint32_t number) {
  if (number >= m_datBlocks) {
    return m_newBlocks.data() + static_cast<size_t>(number - m_datBlocks) * kBlockBytes;
  }
  if (m_wholeRead) return m_whole.data() + static_cast<size_t>(number) * kBlockBytes;
  if (const uint32_t* place = m_loadedAt.Find(number)) return LoadedBlock(*place);
  // A small file, or one of which many blocks are needed, is cheaper read at once than block by
  // block; a large one that a job touches in a few places is not.
  if (static_cast<size_t>(m_datBlocks) * kBlockBytes <= kWholeReadBytes ||
      m_loadedCount >= m_datBlocks / kWholeReadShare) {
    // In a large .dat of 1000 blocks, this happens at the first miss after 250 single reads.
    ReadWhole();
    return m_whole.data() + static_cast<size_t>(number) * kBlockBytes;
  }
  if (!m_datIn) m_datIn = std::make_unique<FileBlocks>(m_datFile, FileBlocks::Mode::Read);
  // The place counts as taken only when m_loadedCount goes up below, so a failed read leaves it
  // for the next attempt.
  uint32_t place = NewLoadedPlace();
  char* block = LoadedBlock(place);
  if (!m_datIn->ReadAt(static_cast<uint64_t>(number) * kBlockBytes, block, kBlockBytes)) {
    throw KvError("Cannot read " + m_datFile.string() + " (" + ErrorText(m_datIn->Error()) + ")");
  }
  m_loadedAt.Insert(number, place);
  ++m_loadedCount;
  return block;
}

void HorseIndexPair::ReadWhole() {
  size_t fileBytes = static_cast<size_t>(m_datBlocks) * kBlockBytes;
  auto bytes = ReadFileBytes(m_datFile);
  if (!bytes || bytes->size() < fileBytes) {
    throw KvError("Cannot read " + m_datFile.string() + " (" +
                  (bytes ? std::string("shorter than when it was opened") : ErrorText(ENOENT)) +
                  ")");
  }
  m_whole = std::move(*bytes);
  // Cuts off whatever lies past the blocks counted at opening, because numbers from m_datBlocks on
  // belong to m_newBlocks.
  m_whole.resize(fileBytes);
  // Blocks read one by one before may have changed since: they are what counts.
  m_loadedAt.ForEach([&](uint32_t number, uint32_t place) {
    std::copy_n(LoadedBlock(place), kBlockBytes,
                m_whole.data() + static_cast<size_t>(number) * kBlockBytes);
  });
  // Emptied only after the copy above, which still reads from the chunks. From here on BlockAt
  // answers from m_whole.
  m_loadedAt = NumberTable();
  m_loadedChunks.clear();
  m_loadedCount = 0;
  m_wholeRead = true;
  m_datIn.reset();
}

// Place 70 is block 6 of chunk 1. As chunks are allocated separately, adding one does not move
// blocks loaded earlier.
char* HorseIndexPair::LoadedBlock(uint32_t place) {
  return m_loadedChunks[place / kChunkBlocks].get() +
         static_cast<size_t>(place % kChunkBlocks) * kBlockBytes;
}

// The place after the last one taken; its chunk exists from here on.
uint32_t HorseIndexPair::NewLoadedPlace() {
  // Place 64 finds 64 / 64 = 1 equal to the one chunk present and adds a second. The memory is not
  // initialised, so the caller has to fill the block before it is read.
  if (m_loadedCount / kChunkBlocks == m_loadedChunks.size()) {
    m_loadedChunks.push_back(std::make_unique_for_overwrite<char[]>(kChunkBlocks * kBlockBytes));
  }
  return m_loadedCount;
}

void HorseIndexPair::MarkChanged(uint32_t number) {
  // New blocks are left out because Save writes them as one piece. Repeated numbers are accepted
  // and removed there.
  if (number < m_datBlocks) m_changed.push_back(number);
}

// The block gets the number BlockCount() had before the call, so callers take that number first.
void HorseIndexPair::AppendBlock(const std::string& block) {
  m_newBlocks += block;
  ++m_newBlockCount;
}

void HorseIndexPair::Chain(uint32_t first, uint32_t owner, std::vector<uint32_t>& chain) {
  if (const char* why = FollowChain(first, owner, chain)) {
    throw KvError(m_datFile.string() + ": the run list of horse " + SixDigits(owner) + " " + why);
  }
}

const char* HorseIndexPair::FollowChain(uint32_t first, uint32_t owner,
                                        std::vector<uint32_t>& chain) {
  chain.clear();
  uint32_t number = first;
  while (true) {
    // The range test must come before BlockAt, which does not check. The search of the numbers
    // already visited ends a chain that links back to itself. On failure `chain` keeps the part
    // followed so far.
    if (number >= BlockCount()) return "points past the end of the file";
    if (std::find(chain.begin(), chain.end(), number) != chain.end()) return "runs in a loop";
    const char* block = BlockAt(number);
    if (Packed(block) != owner) return "leads into another horse's block";
    chain.push_back(number);
    number = NextBlock(block);
    if (number == 0) return nullptr;
  }
}

std::vector<std::string> HorseIndexPair::ChainCodes(const std::vector<uint32_t>& chain) {
  std::vector<std::string> codes;
  for (size_t i = 0; i < chain.size(); ++i) {
    const char* block = BlockAt(chain[i]);
    // Only the last block may be partly filled; the ones before it are read in full.
    size_t count = EntriesIn(block, i + 1 == chain.size());
    for (size_t e = 0; e < count; ++e) {
      const char* run = block + kFirstRun + e * kRunBytes;
      if (!IsFreeRun(run)) codes.push_back(BytesToHex(std::string_view(run, kRunBytes)));
    }
  }
  return codes;
}

bool HorseIndexPair::ChainHolds(const std::vector<uint32_t>& chain, const char* runBytes) {
  for (size_t i = 0; i < chain.size(); ++i) {
    const char* block = BlockAt(chain[i]);
    size_t count = EntriesIn(block, i + 1 == chain.size());
    for (size_t e = 0; e < count; ++e) {
      const char* run = block + kFirstRun + e * kRunBytes;
      // The second test keeps a search for zero bytes from matching an unused place.
      if (std::memcmp(run, runBytes, kRunBytes) == 0 && !IsFreeRun(run)) return true;
    }
  }
  return false;
}

// Returns a reason only for a broken chain. A malformed number, an unknown horse and an index
// entry that leads to another horse's block all give nullptr with `runs` empty. Whenever a reason
// is returned, `owner` has been set, so Runs can name the horse in its message.
const char* HorseIndexPair::CollectRuns(std::string_view sixDigits, std::vector<std::string>& runs,
                                        uint32_t& owner) {
  runs.clear();
  auto packed = PackDecimal(sixDigits);
  if (!packed || packed->size() != 3) return nullptr;
  owner = Packed(packed->data());
  const uint32_t* first = m_firstBlock.Find(owner);
  if (first == nullptr) return nullptr;
  if (*first < BlockCount() && Packed(BlockAt(*first)) != owner) return nullptr;
  std::vector<uint32_t> chain;
  if (const char* why = FollowChain(*first, owner, chain)) return why;
  runs = ChainCodes(chain);
  return nullptr;
}

std::vector<std::string> HorseIndexPair::Runs(std::string_view sixDigits) {
  std::vector<std::string> runs;
  uint32_t owner = 0;
  if (const char* why = CollectRuns(sixDigits, runs, owner)) {
    throw KvError(m_datFile.string() + ": the run list of horse " + SixDigits(owner) + " " + why);
  }
  return runs;
}

// False means that the chain is broken, and `runs` is then empty; true with empty `runs` means
// that nothing is indexed. A block that cannot be read still throws.
bool HorseIndexPair::RunsOfWholeChain(std::string_view sixDigits, std::vector<std::string>& runs) {
  uint32_t owner = 0;
  return CollectRuns(sixDigits, runs, owner) == nullptr;
}

std::string HorseRunBytes(std::string_view record, std::string& whyNot) {
  whyNot.clear();
  if (record.size() < RecordLength(RecordKind::SE)) {
    whyNot = "shorter than 555 bytes";
    return {};
  }
  std::string_view registration = RegistrationNumber(record);
  if (!AllDigits(registration) || registration.size() != 10) {
    whyNot = "registration number \"" + std::string(registration) + "\" is not 10 digits";
    return {};
  }
  const std::string code = ResultsFiles::MakeRunCode(record, &whyNot);
  if (!whyNot.empty()) return {};
  // Twelve upper-case hexadecimal digits, as MakeRunCode makes them.
  std::string bytes(kRunBytes, '\0');
  for (size_t i = 0; i < kRunBytes; ++i) {
    // Two digits make a byte: "A3" becomes 10 * 16 + 3 = 163.
    bytes[i] = static_cast<char>(HexDigitValue(code[2 * i]) * 16 + HexDigitValue(code[2 * i + 1]));
  }
  return bytes;
}

bool HorseIndexPair::AddRun(std::string_view record, std::string& whyNot) {
  const std::string runBytes = HorseRunBytes(record, whyNot);
  if (!whyNot.empty()) return false;
  // Split in two so that a caller already holding the bytes from HorseRunBytes can go straight to
  // the second step.
  return AddCheckedRun(record, runBytes, whyNot);
}

// Expects a record that HorseRunBytes accepted along with the bytes it gave. False with an empty
// `whyNot` means that the run was there already. The refusals come before the first change, so a
// refused run leaves blocks and index as they were.
bool HorseIndexPair::AddCheckedRun(std::string_view record, const std::string& runBytes,
                                   std::string& whyNot) {
  whyNot.clear();
  std::string_view registration = RegistrationNumber(record);
  if (registration.substr(0, 4) != m_yearPart) {
    whyNot = "registration number does not belong to " + m_idxFile.filename().string();
    return false;
  }
  // Six digits (checked by HorseRunBytes) packed two to a byte.
  std::string packed(3, '\0');
  for (size_t i = 0; i < 3; ++i) {
    // The digits '4' and '7' become 4 * 16 + 7 = 0x47, the same packing the index and the blocks
    // use.
    packed[i] =
        static_cast<char>((registration[4 + 2 * i] - '0') * 16 + (registration[5 + 2 * i] - '0'));
  }
  uint32_t owner = Packed(packed.data());
  auto noBlockLeft = [&] {
    whyNot = m_datFile.filename().string() + " has no block number left";
    return false;
  };

  const uint32_t* found = m_firstBlock.Find(owner);
  if (found == nullptr) {
    uint32_t number = BlockCount();
    // Block 65535 can still be given out; at a count of 65536 the number would no longer fit its
    // two bytes.
    if (number > kLastBlockNumber) return noBlockLeft();
    AppendBlock(NewBlock(packed, 1, 1, runBytes));
    // The entry goes at the end whatever the horse's number, so the index is in order of arrival
    // and Save can write just its tail. The table is updated too, so the next run of this horse
    // finds the block before any save.
    m_idx += packed;
    m_idx += static_cast<char>(number >> 8);
    m_idx += static_cast<char>(number & 0xFF);
    m_firstBlock.Insert(owner, number);
    return true;
  }

  uint32_t first = *found;
  if (first < BlockCount() && Packed(BlockAt(first)) != owner) {
    whyNot = "the index entry points at another horse's block";
    return false;
  }
  std::vector<uint32_t>& chain = m_chain;
  Chain(first, owner, chain);
  if (ChainHolds(chain, runBytes.data())) return false;  // indexed

  for (uint32_t number : chain) {
    // The count is one byte, and adding 1 to 255 would wrap it to 0. Tested over the whole chain
    // before anything is changed.
    if (ByteAt(BlockAt(number), 3) == 0xFF) {
      whyNot = "the horse already has 255 indexed runs";
      return false;
    }
  }
  uint32_t lastNumber = chain.back();
  char* last = BlockAt(lastNumber);
  // The remainder is also the position of the next free place: with 50 runs, places 0 to 8 are
  // taken and the new run goes to 9. With 41 or 82 it is 0, and a new block is needed.
  size_t used = ByteAt(last, 3) % kRunsPerBlock;
  if (used != 0) {
    char* run = last + kFirstRun + used * kRunBytes;
    if (!IsFreeRun(run)) {
      whyNot = "the free run entry of the horse's last block is not free";
      return false;
    }
    std::copy(runBytes.begin(), runBytes.end(), run);
  } else {
    uint32_t number = BlockCount();
    if (number > kLastBlockNumber) return noBlockLeft();
    // The new block starts with the old count because the loop below raises it along with the
    // others.
    std::string block =
        NewBlock(packed, ByteAt(last, 3), static_cast<uint8_t>(ByteAt(last, 4) + 1), runBytes);
    SetNextBlock(last, number);
    AppendBlock(block);  // `last` may move with it: not used below
    chain.push_back(number);
  }
  MarkChanged(lastNumber);
  // Every block of the chain carries the total, so all of them change. The 42nd run leaves 42 in
  // both blocks, and 42 % 41 = 1 entry is read from the last.
  for (uint32_t number : chain) {
    char* block = BlockAt(number);
    block[3] = static_cast<char>(ByteAt(block, 3) + 1);
    MarkChanged(number);
  }
  return true;
}

void HorseIndexPair::Save() {
  bool datChanged = !m_changed.empty() || m_newBlockCount != 0;
  // The grouping below needs ascending numbers without repeats; a block is marked again for each
  // run added to its chain.
  std::sort(m_changed.begin(), m_changed.end());
  m_changed.erase(std::unique(m_changed.begin(), m_changed.end()), m_changed.end());
  // New blocks before the blocks that link to them, index entries last; all through the pair's
  // journal, so that a writer killed between two of these writes is finished by the next one and
  // no block is left that no chain or entry reaches.
  PatchJournal journal;
  if (datChanged) {
    journal.Add(m_datFile, static_cast<uint64_t>(m_datBlocks) * kBlockBytes, m_newBlocks);
    for (auto it = m_changed.begin(); it != m_changed.end();) {
      // Changed blocks close to each other go out in one write, with the blocks between them.
      uint32_t start = *it;
      uint32_t stop = start;
      auto next = std::next(it);
      // With the whole file in memory, changed blocks 10, 13 and 30 give two writes: 10 to 13,
      // since 3 is within the limit, and 30 alone. Otherwise only direct neighbours are joined, as
      // a block between them may not have been loaded.
      while (next != m_changed.end() && *next - stop <= kLargestGap &&
             (m_wholeRead || *next == stop + 1)) {
        stop = *next;
        ++next;
      }
      const uint64_t offset = static_cast<uint64_t>(start) * kBlockBytes;
      // Here the range lies in one piece in m_whole. Singly loaded blocks can sit in different
      // chunks, so they are added one at a time.
      if (m_wholeRead) {
        journal.Add(
            m_datFile, offset,
            std::string_view(BlockAt(start), static_cast<size_t>(stop - start + 1) * kBlockBytes));
      } else {
        for (uint32_t b = start; b <= stop; ++b) {
          journal.Add(m_datFile, static_cast<uint64_t>(b) * kBlockBytes,
                      std::string_view(BlockAt(b), kBlockBytes));
        }
      }
      it = next;
    }
  }
  // The index changes only by growing, so the bytes past the loaded size are the whole difference.
  if (m_idx.size() != m_idxLoaded) {
    journal.Add(m_idxFile, m_idxLoaded, std::string_view(m_idx).substr(m_idxLoaded));
  }
  // The bookkeeping below follows the writing, so an exception here leaves the changes still
  // listed as unsaved.
  journal.Apply(PairJournalFile(m_idxFile.parent_path() / m_idxFile.stem()));
  // Takes the new blocks over as old ones, so their numbers go on working without a read. With no
  // old blocks, the new ones are the whole file.
  if (m_wholeRead || m_datBlocks == 0) {
    m_whole += m_newBlocks;
    m_wholeRead = true;
  } else {
    for (uint32_t i = 0; i < m_newBlockCount; ++i) {
      uint32_t place = NewLoadedPlace();
      std::copy_n(m_newBlocks.data() + static_cast<size_t>(i) * kBlockBytes, kBlockBytes,
                  LoadedBlock(place));
      // Uses the old m_datBlocks as the base, so it has to run before the addition below.
      m_loadedAt.Insert(m_datBlocks + i, place);
      ++m_loadedCount;
    }
  }
  m_datBlocks += m_newBlockCount;
  m_newBlocks.clear();
  m_newBlockCount = 0;
  m_changed.clear();
  m_datExisted = m_datExisted || datChanged;
  // Compares with the old loaded size and must come before that is updated.
  m_idxExisted = m_idxExisted || m_idx.size() != m_idxLoaded;
  m_idxLoaded = m_idx.size();
  // Dropped so that the next single read opens the file again as it is after this save.
  m_datIn.reset();
}

void HorseIndexPair::NumberTable::Reserve(size_t count) {
  // The size is a power of two of at least twice `count`: 100 keys get 256 places. Start needs the
  // power of two for its mask, and the spare half keeps probe runs short.
  size_t size = 16;
  while (size < 2 * count) size *= 2;
  // The table does not shrink. As a larger size also has room for the keys moved over, Insert does
  // not call back into Reserve from the loop below.
  if (size <= m_keys.size()) return;
  std::vector<uint32_t> oldKeys = std::move(m_keys);
  std::vector<uint32_t> oldValues = std::move(m_values);
  m_keys.assign(size, 0);
  m_values.assign(size, 0);
  m_used = 0;
  for (size_t i = 0; i < oldKeys.size(); ++i) {
    if (oldKeys[i] != 0) Insert(oldKeys[i] - 1, oldValues[i]);
  }
}

size_t HorseIndexPair::NumberTable::Start(uint32_t key) const {
  // The product wraps at 32 bits, which is well defined for unsigned numbers. The mask does the
  // work of a remainder by the table size.
  return static_cast<size_t>((key * 0x9E3779B1u) >> 8) & (m_keys.size() - 1);
}

void HorseIndexPair::NumberTable::Insert(uint32_t key, uint32_t value) {
  // Growing before the probe guarantees an empty place, without which the loop might not end. It
  // also moves the values, so a pointer from Find must not be used after an Insert.
  if (2 * (m_used + 1) > m_keys.size()) Reserve(m_used + 1);
  for (size_t at = Start(key);; at = (at + 1) & (m_keys.size() - 1)) {
    if (m_keys[at] == 0) {
      // Keys are stored plus one, because 0 marks an empty place and both block 0 and horse 000000
      // are valid keys.
      m_keys[at] = key + 1;
      m_values[at] = value;
      ++m_used;
      return;
    }
    if (m_keys[at] == key + 1) return;
  }
}

const uint32_t* HorseIndexPair::NumberTable::Find(uint32_t key) const {
  // Start would compute its mask from a size of 0. In a table with places, at least half are
  // empty, so the probe stops at a match or a gap.
  if (m_keys.empty()) return nullptr;
  for (size_t at = Start(key);; at = (at + 1) & (m_keys.size() - 1)) {
    if (m_keys[at] == 0) return nullptr;
    if (m_keys[at] == key + 1) return &m_values[at];
  }
}

}  // namespace kv
