#include "store/PatchJournal.h"

#include <algorithm>
#include <map>
#include <memory>
#include <optional>

#include "platform/FileIo.h"
#include "platform/FileLayer.h"
#include "platform/KvError.h"

namespace kv {
namespace {

constexpr std::string_view kMagic = "KVJ1";
constexpr std::string_view kEnd = "END!";

// Writes the highest byte first: 300 in 2 bytes becomes 01 2C. Bits above the given width are
// dropped.
void PutNumber(std::string& out, uint64_t value, int bytes) {
  for (int i = bytes - 1; i >= 0; --i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

// Takes the number off the front of `in`; when too few bytes are left it returns nullopt and
// leaves `in` as it was.
std::optional<uint64_t> TakeNumber(std::string_view& in, int bytes) {
  if (in.size() < static_cast<size_t>(bytes)) return std::nullopt;
  uint64_t value = 0;
  // The cast matters where char is signed: a byte of 0x80 or more would otherwise extend its sign
  // over the higher bits.
  for (int i = 0; i < bytes; ++i) value = (value << 8) | static_cast<uint8_t>(in[i]);
  in.remove_prefix(static_cast<size_t>(bytes));
  return value;
}

uint64_t Fnv1a(std::string_view bytes) {
  uint64_t sum = 0xcbf29ce484222325ULL;
  for (char c : bytes) {
    sum ^= static_cast<uint8_t>(c);
    sum *= 0x100000001b3ULL;
  }
  return sum;
}

// Owns nothing: the patches or the journal bytes it points into must outlive it.
struct PatchView {
  std::string_view name;
  uint64_t offset;
  std::string_view bytes;
};

KvError CannotCreate(const std::filesystem::path& file, int error) {
  return KvError("Cannot create " + file.string() + " (" + ErrorText(error != 0 ? error : EIO) +
                 ")");
}

// A journal never leads elsewhere: a killed writer's patches land inside the pair's two files or
// right after their ends (new blocks, new index entries), one after the other. A patch to another
// file, or one that would leave a gap (a sum that fits but an offset of 2^40 makes a sparse file of
// a terabyte), is not what a writer of ours wrote: the journal is dropped as a whole.
bool InsidePair(const std::filesystem::path& journal, const std::vector<PatchView>& patches) {
  const std::string stem = journal.stem().string();
  std::map<std::string, uint64_t, std::less<>> sizes;
  for (const char* extension : {".dat", ".idx"}) {
    const PathInfo info = Files().Info(journal.parent_path() / (stem + extension));
    sizes[stem + extension] = info.kind == PathKind::File ? info.size : 0;
  }
  for (const PatchView& patch : patches) {
    const auto size = sizes.find(patch.name);
    if (size == sizes.end() || patch.offset > size->second) return false;
    size->second = std::max<uint64_t>(size->second, patch.offset + patch.bytes.size());
  }
  return true;
}

// Writes the patches in order, each file opened once for a run of patches to it, and syncs every
// file it wrote (and the folder, when it made a file): only then may the journal go.
void WritePatches(const std::filesystem::path& folder, const std::vector<PatchView>& patches) {
  std::unique_ptr<FileBlocks> out;
  std::string_view openName;
  std::filesystem::path file;
  bool made = false;
  auto closeOut = [&] {
    if (out && !(out->Sync() && out->Close())) throw CannotCreate(file, out->Error());
    out.reset();
  };
  for (const PatchView& patch : patches) {
    if (!out || patch.name != openName) {
      closeOut();
      file = folder / std::string(patch.name);
      made = made || !PathExists(file);
      out = std::make_unique<FileBlocks>(file, FileBlocks::Mode::Create);
      openName = patch.name;
    }
    if (!out->Opened() || !out->WriteAt(patch.offset, patch.bytes)) {
      throw CannotCreate(file, out->Error());
    }
  }
  closeOut();
  if (made) {
    if (const int error = SyncFolder(folder); error != 0) throw CannotCreate(folder, error);
  }
}

}  // namespace

void PatchJournal::Add(const std::filesystem::path& file, uint64_t offset, std::string_view bytes) {
  // Just the file name is kept; the folder comes from the journal's path in Apply.
  if (!bytes.empty())
    m_patches.push_back(Patch{file.filename().string(), offset, std::string(bytes)});
}

void PatchJournal::Apply(const std::filesystem::path& journal) {
  if (m_patches.empty()) return;
  std::string bytes(kMagic);
  for (const Patch& patch : m_patches) {
    PutNumber(bytes, patch.name.size(), 2);
    bytes += patch.name;
    PutNumber(bytes, patch.offset, 8);
    PutNumber(bytes, patch.bytes.size(), 4);
    bytes += patch.bytes;
  }
  bytes += kEnd;
  // The sum is computed before PutNumber appends to `bytes`, so it covers everything from the
  // magic to the end mark but not itself.
  PutNumber(bytes, Fnv1a(bytes), 8);
  WriteFileAtomically(journal, bytes);
  std::vector<PatchView> views;
  views.reserve(m_patches.size());
  for (const Patch& patch : m_patches) views.push_back({patch.name, patch.offset, patch.bytes});
  WritePatches(journal.parent_path(), views);
  // Reached only when every write and close succeeded. After an exception both the journal and
  // `m_patches` are still there.
  RemoveFile(journal);
  m_patches.clear();
}

namespace {

// The patches of a journal that reads whole and fits its pair (`bytes` its content); nullopt for
// one that is dropped.
std::optional<std::vector<PatchView>> JournalPatches(const std::filesystem::path& journal,
                                                     std::string_view bytes) {
  if (bytes.size() < kMagic.size() + kEnd.size() + 8 || bytes.substr(0, kMagic.size()) != kMagic) {
    return std::nullopt;
  }
  std::string_view body = bytes;
  std::string_view sumBytes = body.substr(body.size() - 8);
  body.remove_suffix(8);
  if (TakeNumber(sumBytes, 8) != Fnv1a(body) || body.substr(body.size() - kEnd.size()) != kEnd) {
    return std::nullopt;
  }
  body.remove_suffix(kEnd.size());
  body.remove_prefix(kMagic.size());
  std::vector<PatchView> patches;
  while (!body.empty()) {
    auto nameLength = TakeNumber(body, 2);
    if (!nameLength || body.size() < *nameLength) return std::nullopt;
    std::string_view name = body.substr(0, *nameLength);
    body.remove_prefix(*nameLength);
    auto offset = TakeNumber(body, 8);
    auto length = offset ? TakeNumber(body, 4) : std::nullopt;
    if (!length || body.size() < *length) return std::nullopt;
    patches.push_back({name, *offset, body.substr(0, *length)});
    body.remove_prefix(*length);
  }
  if (!InsidePair(journal, patches)) return std::nullopt;
  return patches;
}

}  // namespace

JournalReplay ReplayJournal(const std::filesystem::path& journal) {
  const std::optional<std::string> bytes = ReadFileBytes(journal);
  if (!bytes) return JournalReplay::Dropped;
  const std::optional<std::vector<PatchView>> patches = JournalPatches(journal, *bytes);
  if (patches) WritePatches(journal.parent_path(), *patches);
  RemoveFile(journal);
  return patches ? JournalReplay::Applied : JournalReplay::Dropped;
}

bool JournalWouldApply(const std::filesystem::path& journal) {
  const std::optional<std::string> bytes = ReadFileBytesIfReadable(journal);
  return bytes && JournalPatches(journal, *bytes).has_value();
}

std::filesystem::path PairJournalFile(const std::filesystem::path& pairName) {
  std::filesystem::path journal = pairName;
  // Appends to the name itself; `/=` would add a folder level, and replacing the extension would
  // cut a name that contains a dot.
  journal += ".jnl";
  return journal;
}

}  // namespace kv
