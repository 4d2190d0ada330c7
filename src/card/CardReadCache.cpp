#include "card/CardReadCache.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "platform/FileIo.h"
#include "platform/FileLayer.h"
#include "platform/KvError.h"
#include "store/JvRecord.h"
#include "store/StoreWriter.h"

namespace kv {
namespace {

constexpr size_t kPageWindow = 64 * 1024;

// No sync of the file or its folder: a file cut short by a crash fails its sums, and one that is
// lost is made again by the next reader. One that cannot be written is left as it was.
void WriteSpansFile(const std::filesystem::path& spansFile,
                    const std::map<std::string, LineSpans>& files) {
  MakeFolders(spansFile.parent_path());
  TempFile temp(spansFile.parent_path(), spansFile.filename().string() + ".tmp");
  if (temp.Opened() && temp.Write(LineSpansFileBytes(files)) && temp.Close() &&
      Files().Rename(temp.Path(), spansFile) == 0) {
    temp.Keep();
  }
}

}  // namespace

PageBudget::~PageBudget() = default;

void PageBudget::Walked(const CachedLineFile& file, size_t bytes) {
  if (!file.m_listed) {
    file.m_listed = true;
    m_walked.push_back(&file);
  }
  m_bytes += bytes;
  if (m_bytes < m_limit) return;
  for (const CachedLineFile* walked : m_walked) {
    walked->m_file.ReleasePages(0, walked->m_bytes.size());
    walked->m_listed = false;
    walked->m_touched.assign(walked->m_touched.size(), false);
  }
  m_walked.clear();
  m_bytes = 0;
}

void PageBudget::Forget(const CachedLineFile& file) { std::erase(m_walked, &file); }

CachedLineFile::CachedLineFile(MappedFile file, PageBudget& budget)
    : m_file(std::move(file)), m_bytes(m_file.Bytes()), m_budget(budget) {}

CachedLineFile::~CachedLineFile() {
  if (m_listed) m_budget.Forget(*this);
}

void CachedLineFile::Walk(size_t offset, size_t length) const {
  // Looking at one byte maps the pages around it too (64 KiB or more on current kernels): the
  // budget counts the windows of the file looked at since its pages were last given back.
  const size_t first = offset / kPageWindow;
  const size_t last = (offset + std::max<size_t>(length, 1) - 1) / kPageWindow;
  if (m_touched.empty()) m_touched.resize(m_bytes.size() / kPageWindow + 1);
  size_t added = 0;
  for (size_t window = first; window <= last && window < m_touched.size(); ++window) {
    if (m_touched[window]) continue;
    m_touched[window] = true;
    ++added;
  }
  if (added > 0) m_budget.Walked(*this, added * kPageWindow);
}

std::string_view CachedLineFile::RawLine(size_t index) const {
  return m_bytes.substr(m_lines[index].begin, m_lines[index].length);
}

void CachedLineFile::ScanTo(size_t index) const {
  // Results files run to megabytes; memchr finds line ends far faster than a per-character loop.
  // The nearest CR and the nearest LF are each searched once and reused until passed.
  const char* data = m_bytes.data();
  const size_t size = m_bytes.size();
  auto next = [&](char c, size_t from) {
    const void* found = from < size ? std::memchr(data + from, c, size - from) : nullptr;
    return found ? static_cast<size_t>(static_cast<const char*>(found) - data) : size;
  };
  const size_t scanFrom = m_scanned;
  if (m_scanned == 0 && m_lines.empty()) {
    // Results files hold runner lines of 553 bytes and empty slots; this is about one per slot.
    m_lines.reserve(size / 256 + 16);
    m_nextCr = next('\r', 0);
    m_nextLf = next('\n', 0);
  }
  while (m_lines.size() <= index && m_scanned < size) {
    if (m_nextCr < m_scanned) m_nextCr = next('\r', m_scanned);
    if (m_nextLf < m_scanned) m_nextLf = next('\n', m_scanned);
    const size_t end = std::min(m_nextCr, m_nextLf);
    m_lines.push_back({static_cast<uint32_t>(m_scanned), static_cast<uint32_t>(end - m_scanned)});
    m_scanned = (end == m_nextCr && m_nextLf == m_nextCr + 1) ? m_nextLf + 1 : end + 1;
  }
  if (m_scanned > scanFrom) Walk(scanFrom, m_scanned - scanFrom);
}

void CachedLineFile::TakeSpans(std::vector<LineSpan> lines) {
  m_lines = std::move(lines);
  m_scanned = m_bytes.size();
}

std::vector<LineSpan> CachedLineFile::AllSpans() const {
  ScanTo(SIZE_MAX - 1);
  return m_lines;
}

bool CachedLineFile::HasLine(size_t index) const {
  ScanTo(index);
  return index < m_lines.size();
}

std::string_view CachedLineFile::Line(size_t index) const {
  if (!HasLine(index)) return {};
  const std::string_view line = RawLine(index);
  Walk(m_lines[index].begin, line.size());
  return line;
}

std::string_view CachedLineFile::Find(KeyIndex& index, bool& built, std::string_view key,
                                      bool runKey) const {
  if (!built) {
    ScanTo(SIZE_MAX - 1);
    index.reserve(m_lines.size());
    for (size_t i = 0; i < m_lines.size(); ++i) {
      std::string_view line = RawLine(i);
      if (line.empty()) continue;
      index.try_emplace(runKey ? RunKey(line) : RaceKey(line), static_cast<uint32_t>(i));
    }
    built = true;
  }
  auto found = index.find(std::string(key));
  return found == index.end() ? std::string_view() : Line(found->second);
}

std::string_view CachedLineFile::FindByRaceKey(std::string_view raceKey) const {
  return Find(m_raceKeys, m_raceKeysBuilt, raceKey, false);
}

std::string_view CachedLineFile::FindByRunKey(std::string_view runKey) const {
  return Find(m_runKeys, m_runKeysBuilt, runKey, true);
}

template <typename Content, typename Make>
const Content* CardReadCache::Current(Entry<Content>& entry, const std::filesystem::path& file,
                                      Make make) {
  if (entry.checkedIn == m_generation) return entry.content.get();
  const std::optional<FileVersion> version = VersionOf(file);
  if (!version || !entry.content || !(entry.content->Version() == *version)) {
    entry.content.reset();
    std::optional<MappedFile> mapped = version ? MappedFile::Open(file) : std::nullopt;
    if (version) ++m_filesRead;
    // Line offsets are 32-bit; no store file comes near that.
    if (mapped && mapped->Bytes().size() <= UINT32_MAX) entry.content = make(std::move(*mapped));
  }
  // Only now: a file that failed to index (a damaged position file) fails again on the next use.
  entry.checkedIn = m_generation;
  return entry.content.get();
}

const CachedLineFile* CardReadCache::File(const std::filesystem::path& file) {
  return File(file, {});
}

const CachedLineFile* CardReadCache::File(const std::filesystem::path& file,
                                          const std::filesystem::path& spansFile) {
  return Current(m_files[file.string()], file,
                 [&](MappedFile mapped) { return MakeFile(std::move(mapped), file, spansFile); });
}

std::shared_ptr<const CachedLineFile> CardReadCache::MakeFile(
    MappedFile mapped, const std::filesystem::path& file, const std::filesystem::path& spansFile) {
  auto lines = std::make_shared<CachedLineFile>(std::move(mapped), m_budget);
  if (spansFile.empty()) return lines;
  SpansYear& year = m_spans[spansFile];
  if (!year.opened) {
    year.file = LineSpansFile::Open(spansFile);
    year.opened = true;
  }
  const std::string name = file.filename().string();
  std::optional<std::vector<LineSpan>> spans;
  if (year.file) spans = year.file->Find(name, lines->Version());
  if (spans) {
    lines->TakeSpans(std::move(*spans));
  } else {
    year.walked[name] = lines;
  }
  return lines;
}

void CardReadCache::KeepLineSpans() {
  for (auto& [spansFile, year] : m_spans) {
    std::map<std::string, LineSpans> walked;
    for (const auto& [name, file] : year.walked) {
      if (const auto lines = file.lock()) walked[name] = {lines->Version(), lines->AllSpans()};
    }
    year.walked.clear();
    if (walked.empty()) continue;
    std::map<std::string, LineSpans> all;
    if (year.file) all = year.file->All();
    for (auto& [name, spans] : walked) all[name] = std::move(spans);
    year.opened = false;
    WriteSpansFile(spansFile, all);
  }
}

const PositionFileIndex* CardReadCache::Positions(const std::filesystem::path& file) {
  if (m_positionsPath != file.string()) {
    m_positions = {};
    m_positionsPath = file.string();
  }
  return Current(m_positions, file, [&](MappedFile mapped) {
    auto races = std::make_shared<const PositionFileIndex>(std::move(mapped), file);
    // The index file was missing, damaged or stale: made again for the next reader when no other
    // program writes the store (file is Data/position.dat of the data folder). A failed write
    // costs only the next reader's walk.
    if (races->IndexFileWanted()) {
      try {
        if (const auto writer =
                StoreWriterIfFree(file.parent_path().parent_path(), "position index")) {
          races->WriteIndexFile();
        }
      } catch (const KvError&) {
      }
    }
    return races;
  });
}

size_t CardReadCache::BytesHeld() const {
  size_t total = 0;
  for (const auto& [name, entry] : m_files) {
    if (entry.content) total += entry.content->ByteCount();
  }
  return total;
}

}  // namespace kv
