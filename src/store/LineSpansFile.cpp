/*
 * Writes and reads a cache of where the lines of each store file begin and how long they are, tied
 * to the version of the file they were taken from. The bytes are a header, a table of fixed-size
 * entries, then the spans of all entries one after the other. Open checks only the header and that
 * the table fits; an entry's bounds, sum and spans are checked when it is read. Whatever fails a
 * check is reported as absent.
 */
#include "store/LineSpansFile.h"

#include <bit>
#include <cstring>

#include "platform/LittleEndian.h"
#include "store/StorePaths.h"

namespace kv {
namespace {

constexpr std::string_view kMagic = "KVLINES1";
constexpr size_t kHeaderBytes = 16;  // magic, entry count
constexpr size_t kNameBytes = 16;
// Name, device, inode, size, modification time, offset of the spans, line count (8 bytes), sum.
constexpr size_t kEntryBytes = kNameBytes + 6 * 8 + 8;
// The sum covers the 64 bytes before it, so the name, version, offset and line count are protected
// along with the spans.
constexpr size_t kSummedEntryBytes = kEntryBytes - 8;
constexpr size_t kSpanBytes = 8;

// A card reads a few hundred entries of thousands of spans each: on a little-endian machine the
// stored words are taken as they lie.
uint64_t WordAt(std::string_view bytes, size_t at) {
  if constexpr (std::endian::native == std::endian::little) {
    uint64_t value = 0;
    std::memcpy(&value, bytes.data() + at, sizeof value);
    return value;
  }
  return LittleEndianAt(bytes, at, 8);
}

std::vector<LineSpan> SpansOf(std::string_view bytes, size_t count) {
  std::vector<LineSpan> lines(count);
  static_assert(sizeof(LineSpan) == kSpanBytes);
  if constexpr (std::endian::native == std::endian::little) {
    // An empty vector may hand out a null pointer, which memcpy must not get even for zero bytes.
    if (count > 0) std::memcpy(lines.data(), bytes.data(), count * kSpanBytes);
    return lines;
  }
  for (size_t l = 0; l < count; ++l) {
    lines[l] = {static_cast<uint32_t>(LittleEndianAt(bytes, l * kSpanBytes, 4)),
                static_cast<uint32_t>(LittleEndianAt(bytes, l * kSpanBytes + 4, 4))};
  }
  return lines;
}

// FNV-1a over 64-bit words (the entry and its spans are whole words).
uint64_t Sum(std::string_view entry, std::string_view spans) {
  uint64_t sum = 0xcbf29ce484222325ULL;
  for (std::string_view bytes : {entry, spans}) {
    for (size_t at = 0; at + 8 <= bytes.size(); at += 8) {
      sum ^= WordAt(bytes, at);
      sum *= 0x100000001b3ULL;
    }
  }
  return sum;
}

// Lines in file order, each within the file: what a walk of `size` bytes can give.
bool Plausible(const std::vector<LineSpan>& lines, uint64_t size) {
  uint64_t next = 0;
  for (const LineSpan& line : lines) {
    // The sum is widened to 64 bits because begin + length can pass the 32-bit limit.
    if (line.begin < next || uint64_t{line.begin} + line.length > size) return false;
    // At least one line-end byte lies between two lines: after a line at 0 of length 10, the next
    // may begin at 11 but not at 10.
    next = uint64_t{line.begin} + line.length + 1;
  }
  return true;
}

}  // namespace

std::filesystem::path LineSpansFileOf(const std::filesystem::path& dataDir, std::string_view year) {
  return StoreRoot(dataDir) / "Cache" / ("Lines" + std::string(year) + ".kvl");
}

std::string LineSpansFileBytes(const std::map<std::string, LineSpans>& files) {
  std::string bytes(kMagic);
  size_t count = 0;
  // This has to skip the same names as the loop below, since the first span offset is worked out
  // from the count.
  for (const auto& [name, spans] : files) count += name.size() <= kNameBytes ? 1 : 0;
  AppendLittleEndian(bytes, count, 8);
  std::string body;
  // Offsets count from the start of the file: with two entries the spans start at 16 + 2*72 = 160,
  // and if the first has 3 lines, the second's start at 184.
  uint64_t offset = kHeaderBytes + count * kEntryBytes;
  for (const auto& [name, spans] : files) {
    if (name.size() > kNameBytes) continue;
    std::string lines;
    for (const LineSpan& line : spans.lines) {
      AppendLittleEndian(lines, line.begin, 4);
      AppendLittleEndian(lines, line.length, 4);
    }
    std::string entry = name + std::string(kNameBytes - name.size(), '\0');
    AppendLittleEndian(entry, spans.version.device, 8);
    AppendLittleEndian(entry, spans.version.inode, 8);
    AppendLittleEndian(entry, spans.version.size, 8);
    AppendLittleEndian(entry, static_cast<uint64_t>(spans.version.modifiedNs), 8);
    AppendLittleEndian(entry, offset, 8);
    AppendLittleEndian(entry, spans.lines.size(), 8);
    // Sum runs before the append, so it sees the entry without its own sum, just as EntryAt does.
    AppendLittleEndian(entry, Sum(entry, lines), 8);
    bytes += entry;
    body += lines;
    offset += lines.size();
  }
  return bytes + body;
}

std::optional<LineSpansFile> LineSpansFile::Open(const std::filesystem::path& file) {
  std::optional<MappedFile> mapped = MappedFile::Open(file);
  if (!mapped) return std::nullopt;
  const std::string_view bytes = mapped->Bytes();
  if (bytes.size() < kHeaderBytes || bytes.substr(0, kMagic.size()) != kMagic) return std::nullopt;
  const uint64_t count = LittleEndianAt(bytes, kMagic.size(), 8);
  // Dividing the space left, instead of multiplying the count, keeps a huge damaged count from
  // overflowing past the test.
  if (count > (bytes.size() - kHeaderBytes) / kEntryBytes) return std::nullopt;
  return LineSpansFile(std::move(*mapped));
}

size_t LineSpansFile::Count() const {
  return static_cast<size_t>(LittleEndianAt(m_file.Bytes(), kMagic.size(), 8));
}

std::string_view LineSpansFile::NameAt(size_t i) const {
  std::string_view name = m_file.Bytes().substr(kHeaderBytes + i * kEntryBytes, kNameBytes);
  // A name of the full 16 bytes has no zero after it; find then gives npos and substr keeps the
  // whole field.
  return name.substr(0, name.find('\0'));
}

std::optional<LineSpans> LineSpansFile::EntryAt(size_t i) const {
  const std::string_view bytes = m_file.Bytes();
  const std::string_view entry = bytes.substr(kHeaderBytes + i * kEntryBytes, kEntryBytes);
  const uint64_t offset = LittleEndianAt(entry, kNameBytes + 32, 8);
  const uint64_t count = LittleEndianAt(entry, kNameBytes + 40, 8);
  // The offset is tested first so that the subtraction cannot wrap, and the division keeps a large
  // count from overflowing.
  if (offset > bytes.size() || count > (bytes.size() - offset) / kSpanBytes) return std::nullopt;
  const std::string_view spans = bytes.substr(offset, count * kSpanBytes);
  if (Sum(entry.substr(0, kSummedEntryBytes), spans) !=
      LittleEndianAt(entry, kSummedEntryBytes, 8)) {
    return std::nullopt;
  }
  LineSpans found;
  found.version = {LittleEndianAt(entry, kNameBytes, 8), LittleEndianAt(entry, kNameBytes + 8, 8),
                   LittleEndianAt(entry, kNameBytes + 16, 8),
                   static_cast<int64_t>(LittleEndianAt(entry, kNameBytes + 24, 8))};
  found.lines = SpansOf(spans, count);
  // A matching sum shows only that the bytes are as written; this also makes sure that each span
  // lies within the recorded file size.
  if (!Plausible(found.lines, found.version.size)) return std::nullopt;
  return found;
}

// The first entry with the name decides: if it is damaged or of another version, the search ends
// with nothing. Names are compared first because EntryAt sums all the spans of an entry.
std::optional<std::vector<LineSpan>> LineSpansFile::Find(std::string_view name,
                                                         const FileVersion& version) const {
  const size_t count = Count();
  for (size_t i = 0; i < count; ++i) {
    if (NameAt(i) != name) continue;
    std::optional<LineSpans> entry = EntryAt(i);
    if (!entry || !(entry->version == version)) return std::nullopt;
    return std::move(entry->lines);
  }
  return std::nullopt;
}

std::map<std::string, LineSpans> LineSpansFile::All() const {
  std::map<std::string, LineSpans> all;
  const size_t count = Count();
  for (size_t i = 0; i < count; ++i) {
    // Damaged entries are left out one by one and the rest kept. Versions are not compared here,
    // so an entry may describe a file that has changed since.
    if (std::optional<LineSpans> entry = EntryAt(i)) {
      all.emplace(std::string(NameAt(i)), std::move(*entry));
    }
  }
  return all;
}

}  // namespace kv
